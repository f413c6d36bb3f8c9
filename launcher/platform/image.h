// Pictures of the launcher: PNG bytes decoded with stb_image into 32-bit ARGB pixels and
// cut into equal frames, with the handle point that lands on the drawing position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Timage {
  int w = 0, h = 0;              // the whole picture
  int frameW = 0, frameH = 0;    // one frame; frames run left to right, then top to bottom
  int handleX = 0, handleY = 0;  // the frame's point that is placed on the drawing position
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row from the top

  int frameCount() const;
  uint32_t pixel(int x, int y) const { return pixels[size_t(y) * size_t(w) + size_t(x)]; }
  // Top-left corner of a frame inside the picture (frames beyond the last wrap to 0).
  void frameOrigin(int frame, int& x, int& y) const;
};

// Decodes PNG bytes into ARGB pixels; false when the bytes are not a readable PNG.
bool decodePng(const unsigned char* data, size_t size, std::vector<uint32_t>& pixels, int& w,
               int& h);

// Loads an embedded picture cut into frames of frameW x frameH (0 means the whole picture).
std::unique_ptr<Timage> loadImage(const std::string& embeddedName, int frameW = 0, int frameH = 0);

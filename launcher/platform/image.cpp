// PNG decoding through stb_image.
#include "platform/image.h"

#include <stb_image.h>

#include <climits>

#include "platform/embedded.h"

int Timage::frameCount() const {
  if (frameW <= 0 || frameH <= 0) return 0;
  // Counts only whole frames; a 200 by 64 picture with 64-pixel frames has 3 frames, and the last
  // 8 columns are never shown.
  return (w / frameW) * (h / frameH);
}

void Timage::frameOrigin(int frame, int& x, int& y) const {
  int count = frameCount();
  if (frame < 0 || frame >= count) frame = 0;
  int perRow = frameW > 0 ? w / frameW : 1;
  x = (frame % perRow) * frameW;
  y = (frame / perRow) * frameH;
}

bool decodePng(const unsigned char* data, size_t size, std::vector<uint32_t>& pixels, int& w,
               int& h) {
  if (!data || size == 0 || size > size_t(INT_MAX)) return false;
  int width = 0, height = 0, channels = 0;
  // Asking for 4 channels makes stb_image return RGBA whatever the file stores.
  stbi_uc* rgba = stbi_load_from_memory(data, int(size), &width, &height, &channels, 4);
  if (!rgba) return false;
  std::vector<uint32_t> decoded(size_t(width) * size_t(height));
  for (size_t i = 0; i < decoded.size(); ++i) {
    const stbi_uc* p = rgba + 4 * i;  // bytes R, G, B, A
    // Repacks into 0xAARRGGBB; on a little-endian machine these words lie in memory as B, G, R, A,
    // which is what the GL painter uploads as GL_BGRA.
    decoded[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
  stbi_image_free(rgba);
  // The outputs are only written after a successful decode, so a failure leaves the caller's
  // pixels, w and h untouched.
  pixels.swap(decoded);
  w = width;
  h = height;
  return true;
}

std::unique_ptr<Timage> loadImage(const std::string& embeddedName, int frameW, int frameH) {
  const EmbeddedFile* file = findEmbedded(embeddedName);
  if (!file) return nullptr;
  auto image = std::make_unique<Timage>();
  if (!decodePng(file->data, file->size, image->pixels, image->w, image->h)) return nullptr;
  // A frame size of 0 or less makes the whole picture a single frame.
  image->frameW = frameW > 0 ? frameW : image->w;
  image->frameH = frameH > 0 ? frameH : image->h;
  return image;
}

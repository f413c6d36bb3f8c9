// A painter that composes the frame in memory, for backends that show finished pixels
// (the Win32 one hands them to GDI): frames and glyphs tinted by the current colour and
// blended by its alpha over an opaque picture, as the OpenGL painter does.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/painter.h"

class SoftPainter : public Painter {
 public:
  SoftPainter(int width, int height);

  void setColor(int r, int g, int b, int a) override;
  void setScale(float scale) override { scale_ = scale; }
  void drawImage(const Timage& image, int frame, float x, float y) override;
  void drawText(const std::string& text, float x, float y) override;

  void clear();  // opaque black
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint32_t>& pixels() const { return pixels_; }  // 0xFFRRGGBB, rows from the top

 private:
  void blend(int x, int y, uint32_t r, uint32_t g, uint32_t b, uint32_t a);
  void drawGlyph(const Tglyph& glyph, int left, int top);

  int width_, height_;
  std::vector<uint32_t> pixels_;
  uint32_t r_ = 255, g_ = 255, b_ = 255, a_ = 255;
  float scale_ = 1.0f;
};

// Compositing in 8-bit integers: source over destination by the source's alpha, with
// pictures and glyphs sampled at the nearest texel (positions land on whole pixels).
#include "platform/soft_painter.h"

#include <algorithm>
#include <cmath>

namespace {
// Clamps any int to a byte, so setColor accepts out-of-range values: 300 becomes 255 and -5
// becomes 0.
uint32_t channel(int value) {
  return uint32_t(std::clamp(value, 0, 255));
}

// Adding 128 rounds, and adding t >> 8 makes the shift act as a division by 255. For 255 * 255: t
// = 65153, plus 254 is 65407, and >> 8 gives 255. For 128 * 128: t = 16512, plus 64 is 16576,
// giving 64. The largest product, 255 * 255, fits easily in 32 bits.
uint32_t times(uint32_t a, uint32_t b) {  // a * b / 255, rounded
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}
}  // namespace

SoftPainter::SoftPainter(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  // Negative sizes are clamped to 0 and give an empty buffer. Every pixel starts opaque black, the
  // same value clear() restores.
  pixels_.assign(size_t(width_) * size_t(height_), 0xFF000000u);
}

void SoftPainter::setColor(int r, int g, int b, int a) {
  r_ = channel(r);
  g_ = channel(g);
  b_ = channel(b);
  a_ = channel(a);
}

void SoftPainter::clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0xFF000000u);
}

void SoftPainter::blend(int x, int y, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  // Clipping happens here for every pixel, so drawGlyph can hand over glyphs that lie partly
  // outside the buffer.
  if (a == 0 || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint32_t& dst = pixels_[size_t(y) * size_t(width_) + size_t(x)];
  // The destination keeps the share the source leaves. For a = 255 the source replaces it; for a =
  // 128 the destination keeps 127/255.
  uint32_t keep = 255 - a;
  uint32_t outR = times(r, a) + times((dst >> 16) & 0xFF, keep);
  uint32_t outG = times(g, a) + times((dst >> 8) & 0xFF, keep);
  uint32_t outB = times(b, a) + times(dst & 0xFF, keep);
  // The two products are rounded separately, and min keeps each channel's sum within a byte. The
  // alpha byte is always written as FF, so the buffer stays opaque.
  dst = 0xFF000000u | std::min(outR, 255u) << 16 | std::min(outG, 255u) << 8 | std::min(outB, 255u);
}

void SoftPainter::drawImage(const Timage& image, int frame, float x, float y) {
  // This guard also keeps the divisions by scale_ below away from zero and negative values.
  if (image.w <= 0 || image.h <= 0 || image.frameW <= 0 || image.frameH <= 0 || scale_ <= 0) {
    return;
  }
  int fx = 0, fy = 0;
  // fx and fy are added to every texel position below, so the frame is read from that origin
  // inside the image.
  image.frameOrigin(frame, fx, fy);
  // The handle point is scaled with the picture. For handleX 10, scale 2 and x 100, left is 80.
  int left = int(std::lround(x - float(image.handleX) * scale_));
  int top = int(std::lround(y - float(image.handleY) * scale_));
  int w = int(std::lround(float(image.frameW) * scale_));
  int h = int(std::lround(float(image.frameH) * scale_));
  // Rows and columns start past any part that lies off the top or left edge, and stop at the
  // bottom or right edge. For top = -3, drawing begins at row 3. The texel is the pixel's centre
  // divided by the scale: at scale 2, row 5 reads (5.5) / 2 = 2.75, which is frame row 2. min
  // guards against the rounded height reaching past the frame.
  for (int row = std::max(0, -top); row < h && top + row < height_; ++row) {
    int ty = fy + std::min(image.frameH - 1, int((float(row) + 0.5f) / scale_));
    for (int col = std::max(0, -left); col < w && left + col < width_; ++col) {
      int tx = fx + std::min(image.frameW - 1, int((float(col) + 0.5f) / scale_));
      uint32_t texel = image.pixel(tx, ty);
      // Each texel channel is tinted by the current colour, and its alpha is multiplied by the
      // current alpha.
      blend(left + col, top + row, times((texel >> 16) & 0xFF, r_), times((texel >> 8) & 0xFF, g_),
            times(texel & 0xFF, b_), times(texel >> 24, a_));
    }
  }
}

void SoftPainter::drawGlyph(const Tglyph& glyph, int left, int top) {
  for (int row = 0; row < glyph.h; ++row) {
    for (int col = 0; col < glyph.w; ++col) {
      uint32_t coverage = glyph.coverage[size_t(row) * size_t(glyph.w) + size_t(col)];
      // The glyph's coverage works as alpha, weakened by the current alpha. The colour is the
      // current colour alone.
      blend(left + col, top + row, r_, g_, b_, times(coverage, a_));
    }
  }
}

void SoftPainter::drawText(const std::string& text, float x, float y) {
  if (!font_) return;
  int pen = int(std::lround(x));
  // y is the top of the line, so the baseline sits one ascent below it, and glyph.top is measured
  // upward from the baseline.
  int baseline = int(std::lround(y)) + font_->ascent();
  for (uint32_t codepoint : decodeText(text)) {
    const Tglyph& glyph = font_->glyph(codepoint);
    drawGlyph(glyph, pen + glyph.left, baseline - glyph.top);
    // The pen moves by each glyph's own advance; no pairs of glyphs adjust the spacing.
    pen += glyph.advance;
  }
}

// The launcher's menu font: an embedded OpenType font rasterised with stb_truetype at one
// pixel size with smoothing (8-bit coverage). Measuring needs no window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Tglyph {
  int w = 0, h = 0;               // coverage bitmap size
  int left = 0, top = 0;          // bitmap offset from the pen: right, and up from the baseline
  int advance = 0;                // pen movement in pixels
  std::vector<uint8_t> coverage;  // w * h bytes, row by row
};

class Tfont {
 public:
  // Loads an embedded font at a pixel size; none when it is missing or unreadable.
  static std::unique_ptr<Tfont> Create(const std::string& embeddedName, int pixelSize);
  ~Tfont();
  Tfont(const Tfont&) = delete;
  Tfont& operator=(const Tfont&) = delete;

  int textWidth(const std::string& text) const;
  int lineHeight() const { return lineHeight_; }
  int ascent() const { return ascent_; }
  const Tglyph& glyph(uint32_t codepoint) const;  // rasterised once, then cached

 private:
  Tfont() = default;
  struct Faces;
  std::unique_ptr<Faces> face_;
  int lineHeight_ = 0;
  int ascent_ = 0;
  mutable std::unordered_map<uint32_t, Tglyph> cache_;
};

// Text bytes to code points: UTF-8, with any byte that is not part of a valid sequence
// taken as Latin-1 (so old single-byte files still show their letters).
std::vector<uint32_t> decodeText(const std::string& text);

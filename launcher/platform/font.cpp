// Rasterising of the embedded menu font with stb_truetype. The font is the program's own
// (stb_truetype trusts its input), and its metrics are rounded as FreeType rounds them.
#include "platform/font.h"

#include <stb_truetype.h>

#include <climits>
#include <cmath>

#include "platform/embedded.h"

// Holds the stb_truetype state away from the header; ~Tfont is defaulted in this file because
// unique_ptr needs Faces to be complete where it is destroyed.
struct Tfont::Faces {
  stbtt_fontinfo info{};
  float scale = 0;  // font units to pixels: the em is pixelSize pixels
};

std::unique_ptr<Tfont> Tfont::Create(const std::string& embeddedName, int pixelSize) {
  const EmbeddedFile* file = findEmbedded(embeddedName);
  if (!file || pixelSize <= 0 || file->size > size_t(INT_MAX)) return nullptr;
  // Index 0 is the first font in the file; a negative offset means the data holds no font.
  int offset = stbtt_GetFontOffsetForIndex(file->data, 0);
  if (offset < 0) return nullptr;
  std::unique_ptr<Tfont> font(new Tfont());
  font->face_ = std::make_unique<Faces>();
  Faces& face = *font->face_;
  if (!stbtt_InitFont(&face.info, file->data, offset)) return nullptr;
  // Sizes the em square to pixelSize, unlike stbtt_ScaleForPixelHeight, which would fit ascent
  // minus descent into it.
  face.scale = stbtt_ScaleForMappingEmToPixels(&face.info, float(pixelSize));
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&face.info, &ascent, &descent, &lineGap);
  // The ascent is rounded up and the line height to the nearest pixel; an ascent of 1854 units at
  // scale 0.01 gives 19.
  font->ascent_ = int(std::ceil(float(ascent) * face.scale));
  font->lineHeight_ = int(std::lround(float(ascent - descent + lineGap) * face.scale));
  return font;
}

Tfont::~Tfont() = default;

const Tglyph& Tfont::glyph(uint32_t codepoint) const {
  auto found = cache_.find(codepoint);
  if (found != cache_.end()) return found->second;
  // operator[] inserts a zero-size glyph before it is filled, so blanks stay cached too; the
  // returned reference stays valid when later inserts rehash the map.
  Tglyph& glyph = cache_[codepoint];
  const stbtt_fontinfo& info = face_->info;
  float scale = face_->scale;
  // Values beyond the Unicode range map to glyph 0, the font's missing-glyph shape.
  int index = codepoint <= 0x10FFFF ? stbtt_FindGlyphIndex(&info, int(codepoint)) : 0;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
  glyph.advance = int(std::lround(float(advance) * scale));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // y grows downwards from the baseline
  stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
  // A glyph without ink, such as a space, keeps its advance but has no bitmap.
  if (x1 <= x0 || y1 <= y0) return glyph;  // a blank
  glyph.w = x1 - x0;
  glyph.h = y1 - y0;
  glyph.left = x0;
  // stb's y grows downwards, so y0 = -12 becomes top = 12 pixels above the baseline.
  glyph.top = -y0;
  glyph.coverage.resize(size_t(glyph.w) * size_t(glyph.h));
  // The row stride equals w because the coverage rows are packed with no padding.
  stbtt_MakeGlyphBitmap(&info, glyph.coverage.data(), glyph.w, glyph.h, glyph.w, scale, scale,
                        index);
  return glyph;
}

int Tfont::textWidth(const std::string& text) const {
  int width = 0;
  for (uint32_t codepoint : decodeText(text)) width += glyph(codepoint).advance;
  return width;
}

// Length of the valid UTF-8 sequence starting at text[i], or 0 when there is none.
static int utf8Sequence(const std::string& text, size_t i, uint32_t& codepoint) {
  unsigned char lead = static_cast<unsigned char>(text[i]);
  // Continuation bytes 0x80 to 0xBF and the overlong leads 0xC0 and 0xC1 get length 0.
  int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  // Leads 0xF5 and above would otherwise pass the >= 0xE0 test as three-byte leads.
  if (lead >= 0xF5) length = 0;
  if (length == 0 || i + size_t(length) > text.size()) return 0;
  // The mask keeps the lead's payload bits: 0x1F for length 2, 0x0F for 3, 0x07 for 4.
  codepoint = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
    if ((next & 0xC0) != 0x80) return 0;
    codepoint = (codepoint << 6) | (next & 0x3F);
  }
  static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Overlong forms are refused; E0 80 80 decodes to 0, below the three-byte minimum 0x800.
  if (codepoint < kSmallest[length] || codepoint > 0x10FFFF) return 0;
  if (codepoint >= 0xD800 && codepoint <= 0xDFFF) return 0;
  return length;
}

std::vector<uint32_t> decodeText(const std::string& text) {
  std::vector<uint32_t> codepoints;
  codepoints.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    uint32_t codepoint = byte;
    int length = byte < 0x80 ? 1 : utf8Sequence(text, i, codepoint);
    if (length == 0) {
      // A byte that starts no valid sequence stands for itself, so a lone 0xE9 before ASCII
      // becomes U+00E9 and decoding moves on by one byte.
      codepoint = byte;  // Latin-1
      length = 1;
    }
    codepoints.push_back(codepoint);
    i += size_t(length);
  }
  return codepoints;
}

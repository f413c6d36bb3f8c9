// FreeType rasterising of the embedded menu font.
#include "platform/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/embedded.h"

struct Tfont::Faces {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Faces() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

std::unique_ptr<Tfont> Tfont::Create(const std::string& embeddedName, int pixelSize) {
  const EmbeddedFile* file = findEmbedded(embeddedName);
  if (!file || pixelSize <= 0) return nullptr;
  std::unique_ptr<Tfont> font(new Tfont());
  font->ft_ = std::make_unique<Faces>();
  Faces& ft = *font->ft_;
  if (FT_Init_FreeType(&ft.library)) return nullptr;
  if (FT_New_Memory_Face(ft.library, file->data, FT_Long(file->size), 0, &ft.face)) return nullptr;
  if (FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(pixelSize))) return nullptr;
  const FT_Size_Metrics& metrics = ft.face->size->metrics;
  font->ascent_ = int((metrics.ascender + 63) >> 6);
  font->lineHeight_ = int((metrics.height + 63) >> 6);
  return font;
}

Tfont::~Tfont() = default;

const Tglyph& Tfont::glyph(uint32_t codepoint) const {
  auto found = cache_.find(codepoint);
  if (found != cache_.end()) return found->second;
  Tglyph& glyph = cache_[codepoint];
  FT_Face face = ft_->face;
  FT_UInt index = FT_Get_Char_Index(face, codepoint);
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) ||
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
    return glyph;
  }
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  glyph.w = int(bitmap.width);
  glyph.h = int(bitmap.rows);
  glyph.left = face->glyph->bitmap_left;
  glyph.top = face->glyph->bitmap_top;
  glyph.advance = int((face->glyph->advance.x + 32) >> 6);
  glyph.coverage.resize(size_t(glyph.w) * size_t(glyph.h));
  for (int row = 0; row < glyph.h; ++row) {
    const unsigned char* src = bitmap.buffer + row * bitmap.pitch;
    std::copy(src, src + glyph.w, glyph.coverage.begin() + size_t(row) * size_t(glyph.w));
  }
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
  int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (lead >= 0xF5) length = 0;
  if (length == 0 || i + size_t(length) > text.size()) return 0;
  codepoint = lead & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
    if ((next & 0xC0) != 0x80) return 0;
    codepoint = (codepoint << 6) | (next & 0x3F);
  }
  static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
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
      codepoint = byte;  // Latin-1
      length = 1;
    }
    codepoints.push_back(codepoint);
    i += size_t(length);
  }
  return codepoints;
}

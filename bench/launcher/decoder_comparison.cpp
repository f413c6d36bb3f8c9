// How far the launcher's decoders (stb_image, stb_truetype) are from the other decoders a
// platform offers: on Linux libpng and FreeType (hinted, as the launcher used it, and
// unhinted); on Windows GDI's rasteriser of the same font (AddFontMemResourceEx). Prints
// per font size the mean and largest coverage difference over inked pixels, differing
// advances, and differing bytes per picture. Not a test: the figures behind the choice.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/embedded.h"
#include "platform/font.h"
#include "platform/image.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#endif

namespace {
// The font every rasteriser here draws: Tfont::Create opens it by this name, and the GDI and
// FreeType paths fetch the same embedded bytes with findEmbedded.
const char kFont[] = "gfx/Ombrin.otf";
// The characters compared at each size, turned into code points by decodeText; they include
// accented letters beyond ASCII.
const char kSample[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,:;!?-()äõöüÄÕÖÜ";

// A glyph of another rasteriser, in the launcher's terms.
struct Reference {
  Tglyph glyph;
  // Stays false when the other rasteriser cannot render the code point; compareFont then skips it,
  // and it is not counted among the glyphs.
  bool ok = false;
};
using Rasteriser = std::function<Reference(uint32_t codepoint)>;

// Places a glyph's bitmap at the pen: gx = x - left and gy = y + top, so with top 17 and left 2
// the pen point (2, -17) reads coverage[0]. Points outside the bitmap read 0, which lets two
// glyphs with different boxes be compared on one grid.
int coverageAt(const Tglyph& glyph, int x, int y) {  // pen coordinates, y down
  int gx = x - glyph.left, gy = y + glyph.top;
  if (gx < 0 || gy < 0 || gx >= glyph.w || gy >= glyph.h) return 0;
  return glyph.coverage[size_t(gy) * size_t(glyph.w) + size_t(gx)];
}

// Compares on a window from -3·size to 2·size in y and from -size to 3·size in x (120 rows by 96
// columns at 24 px). Pixels blank in both glyphs are skipped, so the mean covers only pixels inked
// by either one. Ink outside the window is not counted.
void compareFont(const char* name, int size, const Rasteriser& reference) {
  std::unique_ptr<Tfont> font = Tfont::Create(kFont, size);
  // If the launcher's font cannot be opened at this size, nothing is printed for it.
  if (!font) return;
  long inked = 0, sum = 0;
  int largest = 0, advances = 0, glyphs = 0;
  for (uint32_t codepoint : decodeText(kSample)) {
    Reference other = reference(codepoint);
    if (!other.ok) continue;
    const Tglyph& mine = font->glyph(codepoint);
    ++glyphs;
    if (mine.advance != other.glyph.advance) ++advances;
    for (int y = -3 * size; y < 2 * size; ++y) {
      for (int x = -size; x < 3 * size; ++x) {
        int a = coverageAt(mine, x, y), b = coverageAt(other.glyph, x, y);
        if (a == 0 && b == 0) continue;
        ++inked;
        sum += std::abs(a - b);
        largest = std::max(largest, std::abs(a - b));
      }
    }
  }
  // With no inked pixel at all, the mean is printed as 0 instead of dividing by zero.
  std::printf(
      "%-22s %2d px: %d glyphs, mean difference %.2f / 255 over %ld inked pixels, "
      "largest %d, %d advances differ\n",
      name, size, glyphs, inked ? double(sum) / double(inked) : 0.0, inked, largest, advances);
}

#ifdef _WIN32
// GDI's anti-aliased outlines of the font added from memory: 65 grey levels.
void compareWithGdi() {
  const EmbeddedFile* file = findEmbedded(kFont);
  DWORD count = 0;
  HANDLE added = AddFontMemResourceEx(const_cast<unsigned char*>(file->data), DWORD(file->size),
                                      nullptr, &count);
  if (!added) {
    std::printf("GDI: the font could not be added\n");
    return;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  for (int size : {24, 14}) {
    HFONT gdiFont = CreateFontW(-size, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                                DEFAULT_PITCH, L"TeX Gyre Pagella");
    HGDIOBJ old = SelectObject(dc, gdiFont);
    compareFont("GDI (Wine or Windows)", size, [dc](uint32_t codepoint) {
      Reference ref;
      GLYPHMETRICS metrics{};
      // Each FIXED value is {fract, value}, so {0, 1} is 1.0 and this matrix is the identity.
      MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
      // Called first with no buffer to learn the size. A blank glyph such as a space gives 0
      // bytes, and it keeps only its advance.
      DWORD bytes =
          GetGlyphOutlineW(dc, UINT(codepoint), GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &identity);
      if (bytes == GDI_ERROR) return ref;
      std::vector<uint8_t> buffer(bytes ? bytes : 1);
      if (bytes) {
        GetGlyphOutlineW(dc, UINT(codepoint), GGO_GRAY8_BITMAP, &metrics, bytes, buffer.data(),
                         &identity);
      }
      Tglyph& g = ref.glyph;
      g.advance = metrics.gmCellIncX;
      if (bytes) {
        g.w = int(metrics.gmBlackBoxX);
        g.h = int(metrics.gmBlackBoxY);
        g.left = metrics.gmptGlyphOrigin.x;
        g.top = metrics.gmptGlyphOrigin.y;
        // GGO_GRAY8_BITMAP rows are padded to a multiple of 4 bytes: a width of 13 is read with a
        // pitch of 16.
        int pitch = (g.w + 3) & ~3;
        g.coverage.resize(size_t(g.w) * size_t(g.h));
        for (int y = 0; y < g.h; ++y) {
          for (int x = 0; x < g.w; ++x) {
            int level = buffer[size_t(y) * size_t(pitch) + size_t(x)];  // 0..64
            // Scales 0..64 to 0..255, rounding to nearest: 32 gives (8160 + 32) / 64 = 128, and 64
            // gives 255.
            g.coverage[size_t(y) * size_t(g.w) + size_t(x)] = uint8_t((level * 255 + 32) / 64);
          }
        }
      }
      ref.ok = true;
      return ref;
    });
    SelectObject(dc, old);
    DeleteObject(gdiFont);
  }
  DeleteDC(dc);
  RemoveFontMemResourceEx(added);
}
#else
void compareWithFreeType(const char* name, FT_Int32 flags) {
  const EmbeddedFile* file = findEmbedded(kFont);
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) ||
      FT_New_Memory_Face(library, file->data, FT_Long(file->size), 0, &face)) {
    return;
  }
  for (int size : {24, 14}) {
    // The pixel size must be set before compareFont, because the lambda renders at whatever size
    // the face holds.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    compareFont(name, size, [face, flags](uint32_t codepoint) {
      Reference ref;
      if (FT_Load_Glyph(face, FT_Get_Char_Index(face, codepoint), flags) ||
          FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
        return ref;
      }
      const FT_Bitmap& bitmap = face->glyph->bitmap;
      Tglyph& g = ref.glyph;
      g.w = int(bitmap.width);
      g.h = int(bitmap.rows);
      g.left = face->glyph->bitmap_left;
      g.top = face->glyph->bitmap_top;
      // advance.x is in 26.6 fixed point. Adding 32 before the shift rounds to nearest: 800 (12.5
      // px) gives 832 >> 6 = 13.
      g.advance = int((face->glyph->advance.x + 32) >> 6);
      for (int y = 0; y < g.h; ++y) {
        // Copies w bytes of each row, stepping by pitch, so any padding at the end of a row stays
        // out of the coverage.
        const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
        g.coverage.insert(g.coverage.end(), row, row + g.w);
      }
      ref.ok = true;
      return ref;
    });
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

void compareWithLibpng() {
  // Every embedded file is tried. Those loadImage or libpng cannot read are skipped without a
  // line.
  for (int i = 0; i < kEmbeddedFileCount; ++i) {
    const EmbeddedFile& file = kEmbeddedFiles[i];
    std::unique_ptr<Timage> mine = loadImage(file.name);
    if (!mine) continue;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data, file.size)) continue;
    image.format = PNG_FORMAT_BGRA;  // read as 0xAARRGGBB on little-endian machines
    std::vector<uint32_t> theirs(size_t(image.width) * size_t(image.height));
    if (!png_image_finish_read(&image, nullptr, theirs.data(), 0, nullptr)) continue;
    long differing = 0;
    // Only pixels present in both results are compared, but the total printed is libpng's pixel
    // count.
    for (size_t p = 0; p < theirs.size() && p < mine->pixels.size(); ++p) {
      differing += theirs[p] != mine->pixels[p];
    }
    std::printf("libpng %-24s %4u x %3u: %ld of %zu pixels differ\n", file.name, image.width,
                image.height, differing, theirs.size());
  }
}
#endif
}  // namespace

// Each comparison prints one line per size (24, then 14). On Windows only GDI runs; elsewhere
// libpng runs first, then FreeType hinted and unhinted.
int main() {
#ifdef _WIN32
  compareWithGdi();
#else
  compareWithLibpng();
  compareWithFreeType("FreeType, hinted", FT_LOAD_DEFAULT);
  compareWithFreeType("FreeType, unhinted", FT_LOAD_NO_HINTING);
#endif
  return 0;
}

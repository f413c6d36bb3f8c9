// UTF-8 text in the demo's text font against FreeType's own drawing of the same font: every
// letter of Estonian, German, Polish, French and Greek lines must come out as its glyph
// (the same ink and width FreeType gives it), not as a replacement or nothing.
#include <allegro5/allegro.h>
#include <allegro5/allegro_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "scripting/draw_fixture.h"

namespace {

const std::string DEMO_TEXT_FONT = std::string(TEST_BINARY_DIR) + "/../fixtures/Ombrin.otf";
constexpr int SIZE = 24;

struct INK {
  long sum = 0;   // coverage, 0..255 a pixel
  int width = 0;  // columns with any coverage, from the first to the last
};

// FreeType's rendering of one character at the font's pixel size.
class FREETYPE_REFERENCE {
 public:
  // A negative size asks Allegro for the font's whole height (ascent and descent) in
  // pixels: FreeType's "real dimension" request.
  FREETYPE_REFERENCE() {
    FT_Size_RequestRec size = {FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, SIZE << 6, 0, 0};
    ok = FT_Init_FreeType(&library) == 0 &&
         FT_New_Face(library, DEMO_TEXT_FONT.c_str(), 0, &face) == 0 &&
         FT_Request_Size(face, &size) == 0;
  }
  ~FREETYPE_REFERENCE() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  bool usable() const { return ok; }
  bool has(int c) const { return FT_Get_Char_Index(face, static_cast<FT_ULong>(c)) != 0; }

  INK ink(int c) const { return line_ink({c}); }

  // A line's glyphs set side by side by their advances (and the font's kerning, when it
  // has any), as the pen of a text renderer moves.
  INK line_ink(const std::vector<int>& code_points) const {
    INK out;
    int first = -1, last = -1, pen = 0;
    FT_UInt previous = 0;
    for (int c : code_points) {
      FT_UInt glyph = FT_Get_Char_Index(face, static_cast<FT_ULong>(c));
      if (previous && glyph && FT_HAS_KERNING(face)) {
        FT_Vector kerning;
        if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kerning) == 0) {
          pen += static_cast<int>(kerning.x >> 6);
        }
      }
      previous = glyph;
      if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) continue;
      const FT_Bitmap& b = face->glyph->bitmap;
      for (unsigned y = 0; y < b.rows; ++y) {
        for (unsigned x = 0; x < b.width; ++x) {
          int v = b.buffer[y * static_cast<unsigned>(b.pitch) + x];
          // Text is drawn with shape blending (source times its alpha) from glyphs whose
          // colour Allegro premultiplies by their coverage: a pixel shows coverage squared.
          out.sum += v * v / 255;
          int at = pen + face->glyph->bitmap_left + static_cast<int>(x);
          if (v > 0 && (first < 0 || at < first)) first = at;
          if (v > 0 && at > last) last = at;
        }
      }
      pen += static_cast<int>(face->glyph->advance.x >> 6);
    }
    out.width = first < 0 ? 0 : last - first + 1;
    return out;
  }

 private:
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool ok = false;
};

class TextGlyphsTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    demo_font = al_load_ttf_font(DEMO_TEXT_FONT.c_str(), -SIZE, 0);
    ASSERT_TRUE(demo_font) << DEMO_TEXT_FONT;
    game->device().set_fonts(fixed_font, demo_font);
    global->set("text_utf8", true);
    run("set_color(255, 255, 255)");
  }
  void TearDown() override {
    game->device().set_fonts(fixed_font, text_font);
    DrawTest::TearDown();
    if (demo_font) al_destroy_font(demo_font);
  }

  // A text drawn by the script function at (20, 100), its ink read back from the target.
  INK drawn(const std::string& utf8) {
    clear_target(al_map_rgb(0, 0, 0));
    run("draw_text('" + utf8 + "', 20, 100, 'Ombrin')");
    std::vector<RGBA> pixels = read_all();
    INK out;
    int first = -1, last = -1;
    for (int y = 80; y < 160; ++y) {
      for (int x = 0; x < 800; ++x) {
        int v = pixels[static_cast<size_t>(y) * 800 + x].r;
        out.sum += v;
        if (v > 0 && (first < 0 || x < first)) first = x;
        if (v > 0 && x > last) last = x;
      }
    }
    out.width = first < 0 ? 0 : last - first + 1;
    return out;
  }

  ALLEGRO_FONT* demo_font = nullptr;
};

const char* const LINES[] = {
    "Majakavahi öö: Õun, Ülo, äike, õhtu",  // Estonian
    "Größe, Straße, Übermut, Ärger",        // German
    "Zażółć gęślą jaźń, Łódź",              // Polish
    "Ça, où, garçon, œuvre, élève, Noël",   // French
    "ΚΑΛΗΜΕΡΑ, ΩΜΕΓΑ: αβγδεζηθ, ψυχς",      // Greek: the font has no accented small letters
};

std::vector<int> code_points(const std::string& utf8) {
  std::vector<int> out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const unsigned char* end = p + utf8.size();
  while (p < end) {
    size_t length = 0;
    out.push_back(decode_utf8(p, end, &length));
    p += length;
  }
  return out;
}

// Whole lines: as wide as FreeType sets them, with the ink of all their glyphs.
TEST_F(TextGlyphsTest, LinesOfFiveLanguagesMatchFreeTypesLines) {
  FREETYPE_REFERENCE reference;
  ASSERT_TRUE(reference.usable()) << DEMO_TEXT_FONT;
  for (const char* line : LINES) {
    INK want = reference.line_ink(code_points(line));
    INK got = drawn(line);
    EXPECT_NEAR(got.width, want.width, 2) << line;
    EXPECT_NEAR(static_cast<double>(got.sum), static_cast<double>(want.sum),
                0.03 * static_cast<double>(want.sum))
        << line;
  }
}

TEST_F(TextGlyphsTest, LettersOfFiveLanguagesMatchFreeTypesGlyphs) {
  FREETYPE_REFERENCE reference;
  ASSERT_TRUE(reference.usable()) << DEMO_TEXT_FONT;
  global->set("develop", true);  // a missing letter would be logged
  for (const char* line : LINES) {
    const auto* p = reinterpret_cast<const unsigned char*>(line);
    const unsigned char* end = p + std::string(line).size();
    while (p < end) {
      size_t length = 0;
      int c = decode_utf8(p, end, &length);
      std::string one(reinterpret_cast<const char*>(p), length);
      p += length;
      if (c == ' ' || c == ',' || c == ':') continue;
      ASSERT_TRUE(reference.has(c)) << "the demo's font lacks " << one;
      INK want = reference.ink(c);
      INK got = drawn(one);
      EXPECT_NEAR(got.width, want.width, 1) << one << " in: " << line;
      EXPECT_NEAR(static_cast<double>(got.sum), static_cast<double>(want.sum),
                  0.06 * static_cast<double>(want.sum) + 255)
          << one << " in: " << line;
    }
  }
  EXPECT_FALSE(log->has_prefix("Font 'Ombrin' has no character"));
}

// The font has Greek without its accents: an accented letter draws the font's replacement
// ("?": it has no U+FFFD), and with develop the log says which.
TEST_F(TextGlyphsTest, ALetterTheFontLacksDrawsItsReplacement) {
  global->set("develop", true);
  EXPECT_EQ(drawn("\xCE\xAD").sum, drawn("?").sum);  // έ
  EXPECT_EQ(log->count_line("Font 'Ombrin' has no character U+03AD; its replacement is drawn."), 1);
}

// The byte rule, which a game gets unless it asks for UTF-8, still drops these letters.
TEST_F(TextGlyphsTest, TheByteRuleDropsThemAsBefore) {
  global->set("text_utf8", false);
  EXPECT_EQ(drawn("Łódź").sum, drawn("d").sum);
}

}  // namespace

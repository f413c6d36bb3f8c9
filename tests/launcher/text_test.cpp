// Help-text wrapping and the reading of text bytes for drawing.
#include <gtest/gtest.h>

#include "option.h"
#include "platform/font.h"

namespace {

// Each byte counts as ten pixels, so every width in the first test is the byte count times ten.
int tenPixelsPerCharacter(const std::string& text) {
  return int(text.size()) * 10;
}

// Underscores in the input come out as blanks. "aaaaaaaaaa bbbbbbbbbb ccc" is 25 characters, which
// is 250 pixels and equal to the width, so it stays on the line; adding " dddddd" would make 320,
// so that word starts the next line.
TEST(WrapText, BreaksBeforeTheWordThatWouldPassTheWidth) {
  // 250 pixels hold 25 characters; a line of exactly 250 pixels still fits.
  EXPECT_EQ(wrapText("aaaaaaaaaa_bbbbbbbbbb_ccc_dddddd", 250, tenPixelsPerCharacter),
            (std::vector<std::string>{"aaaaaaaaaa bbbbbbbbbb ccc", "dddddd"}));
  // A 30-character word is 300 pixels, wider than the limit, yet it gets a line of its own
  // unsplit, and the words before and after it keep separate lines.
  EXPECT_EQ(wrapText("a_" + std::string(30, 'w') + "_b", 250, tenPixelsPerCharacter),
            (std::vector<std::string>{"a", std::string(30, 'w'), "b"}));
  // Empty text gives one empty line, not an empty vector.
  EXPECT_EQ(wrapText("", 250, tenPixelsPerCharacter), std::vector<std::string>{""});
  EXPECT_EQ(wrapText("one", 250, tenPixelsPerCharacter), std::vector<std::string>{"one"});
}

TEST(WrapText, LinesFitTheSmallMenuFont) {
  // The real font at size 14 measures the text, whose letters include non-ASCII ones, so widths
  // come from the font's glyphs rather than a byte count.
  std::unique_ptr<Tfont> font = Tfont::Create("gfx/Ombrin.otf", 14);
  ASSERT_NE(font, nullptr);
  auto measure = [&](const std::string& text) { return font->textWidth(text); };
  std::string text =
      "Mäng_joonistab_kolmkümmend_kaadrit_sekundis_kuuekümne_asemel_ja_sobib_"
      "seetõttu_ka_aeglasemale_arvutile,_millel_on_vähe_jõudu";
  std::vector<std::string> lines = wrapText(text, 250, measure);
  ASSERT_GE(lines.size(), 3u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(font->textWidth(line), 250) << line;
    // Rejoining the lines with single blanks must give back the input with underscores as blanks,
    // so wrapping neither drops nor repeats a word.
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, underscoresToBlanks(text));
}

TEST(DecodeText, Utf8WithLatin1Fallback) {
  // õ written in UTF-8 decodes to its code point 0xF5, while any byte that does not begin a
  // well-formed sequence becomes its own code point, as in Latin-1.
  EXPECT_EQ(decodeText("aõ"), (std::vector<uint32_t>{'a', 0xF5}));
  EXPECT_EQ(decodeText("\xF5x"), (std::vector<uint32_t>{0xF5, 'x'}));      // a lone Latin-1 byte
  EXPECT_EQ(decodeText("\xE2\x82"), (std::vector<uint32_t>{0xE2, 0x82}));  // cut sequence
  // C0 80 would spell zero in two bytes; the overlong form is refused and both bytes pass through
  // one by one.
  EXPECT_EQ(decodeText("\xC0\x80"), (std::vector<uint32_t>{0xC0, 0x80}));  // overlong
}

}  // namespace

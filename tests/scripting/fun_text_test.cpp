/*
 * Tests the text layer of the script drawing functions: the byte-to-UTF-8 conversion with its "{"
 * escapes, the size of one text unit, clamping to the logical screen, and the Lua functions
 * draw_text, text_dimentions, text_lines, draw_text_box, tr and load_translations. Pure helpers
 * are checked directly from case tables. The FunTextTest fixture sets a white colour and finds
 * where glyphs landed by clearing the target to black and scanning lit columns and rows. Globals
 * such as font_align, low_res, text_utf8 and develop are set before each run, and several tests
 * restore them afterwards. Many tests end by checking that the TIMER_DRAW profiler timer is not
 * left running, including after a raised error.
 */
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_physfs.h>
#include <physfs.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/font_cover.h"
#include "scripting/draw_fixture.h"
#include "scripting/drawing.h"

namespace {

// Runs the byte-mode convert_text and copies the result into a std::string before freeing the
// ALLEGRO_USTR, so each case compares plain strings and no USTR outlives the helper.
std::string converted(const char* text) {
  ALLEGRO_USTR* u = convert_text(text);
  std::string out = al_cstr(u);
  al_ustr_free(u);
  return out;
}

// Trace of "{a{{": the pair "{a" gives one letter and "{{" gives a literal "{", so four input
// bytes become two characters.
TEST(ConvertText, EscapesConsumeTwoBytesAndYieldOneCharacter) {
  struct Case {
    const char* text;
    const char* utf8;
  } cases[] = {
      {"plain text 123", "plain text 123"},
      {"{a{{", "\xC3\xA4{"},  // ä then {
      {"{&{6{A{O{U{a{o{u", "\xC3\x95\xC3\xB5\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC"},
      {"x{zy", "xy"},  // an unlisted escape adds nothing
      {"ab{", "ab"},   // a trailing "{" ends the text
      {"{", ""},
      {"{{{", "{"},
      {"a\xC3\xA4"
       "b",
       "ab"},  // bytes of 0x80 and above add nothing
  };
  // Streaming the input text after the check names the failing case in the report.
  for (const Case& c : cases) EXPECT_EQ(converted(c.text), c.utf8) << c.text;
}

// Passes an explicit length so the embedded zero byte of one case reaches convert_text. It copies
// the result with al_ustr_size rather than up to the first NUL. A null cover means no font check.
std::string converted_utf8(const std::string& text, FONT_COVER* cover = nullptr) {
  TEXT_RULES rules;
  rules.utf8 = true;
  rules.cover = cover;
  ALLEGRO_USTR* u = convert_text(text.data(), text.size(), rules);
  std::string out(al_cstr(u), al_ustr_size(u));
  al_ustr_free(u);
  return out;
}

// Each malformed byte gets its own replacement: the two-byte overlong gives two, the three-byte
// surrogate gives three, and a lead byte cut off at the end gives one.
TEST(ConvertText, Utf8KeepsTheEscapesAndReplacesWhatIsMalformed) {
  struct Case {
    std::string text;
    std::string utf8;
  } cases[] = {
      {"Caf\xC3\xA9, Stra\xC3\x9F"
       "e, \xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "Caf\xC3\xA9, Stra\xC3\x9F"
       "e, \xC5\x81\xC3\xB3"
       "d\xC5\xBA"},
      {"{a{{\xCE\xA9", "\xC3\xA4{\xCE\xA9"},                     // escapes and Greek together
      {"x{\xC3\xA9y", "xy"},                                     // "{" before a non-ASCII letter
      {"ab{", "ab"},                                             // a trailing "{"
      {"a\xC3", "a\xEF\xBF\xBD"},                                // cut at the end
      {"\xC0\xAFz", "\xEF\xBF\xBD\xEF\xBF\xBDz"},                // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {std::string("a\0b", 3), "a"},                             // a zero byte ends the text
  };
  for (const Case& c : cases) EXPECT_EQ(converted_utf8(c.text), c.utf8) << c.text;
}

// text_unit answers the byte length of the first unit between the two pointers. In byte mode a
// two-byte letter counts 1. In UTF-8 mode it counts 2, and "{" with the letter after it counts 3.
// A lone "{" at the end counts 1, and a cut three-byte sequence counts its two bytes.
TEST(TextUnit, OneCharacterOrOneEscape) {
  struct Case {
    std::string text;
    bool utf8;
    size_t unit;
  } cases[] = {
      {"ab", false, 1},       {"\xC3\xA4", false, 1}, {"\xC3\xA4", true, 2}, {"{a", false, 2},
      {"{\xC3\xA4", true, 3}, {"{", true, 1},         {"\xE2\x82", true, 2},  // a cut sequence: its
                                                                              // valid start is one
                                                                              // character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text_unit(c.text.data(), c.text.data() + c.text.size(), c.utf8), c.unit) << c.text;
  }
}

// The cases imply an 800 by 600 logical screen. For example, left text at 790 with width 100 is
// moved to 800 - 100 = 700, and centred text at 20 with width 100 is moved to 50, so half its
// width stays on screen.
TEST(ClampText, KeepsTextInsideTheLogicalScreen) {
  struct Case {
    TEXT_ALIGN align;
    float x, y;
    int w, h;
    float want_x, want_y;
  } cases[] = {
      {TEXT_LEFT, 790, 100, 100, 20, 700, 100},       {TEXT_LEFT, -5, 100, 100, 20, 0, 100},
      {TEXT_LEFT, 700.5f, 100, 100, 20, 700.5f, 100},  // overflow 0.5 truncates to 0
      {TEXT_LEFT, -0.5f, 100, 100, 20, -0.5f, 100},    // -0.5 truncates to 0: not below
      {TEXT_LEFT, 10, 100, 900, 20, -100, 100},        // the left test looks at the given x
      {TEXT_CENTRE, 20, 100, 100, 20, 50, 100},       {TEXT_CENTRE, 780, 100, 100, 20, 750, 100},
      {TEXT_CENTRE, 400, 100, 101, 20, 400, 100},  // half of 101 is 50
      {TEXT_RIGHT, 50, 100, 100, 20, 100, 100},       {TEXT_RIGHT, 850, 100, 100, 20, 800, 100},
      {TEXT_RIGHT, 900, 100, 1000, 20, 1000, 100},  // both tests use the given x
      {TEXT_LEFT, 100, 590, 100, 20, 100, 580},       {TEXT_LEFT, 100, -5, 100, 20, 100, 0},
      {TEXT_LEFT, 100, -5, 100, 700, 100, -100},
  };
  for (const Case& c : cases) {
    // Each axis is checked separately, so the y cases at the end also confirm that x is left
    // alone.
    TEXT_POS at = clamp_text(c.align, c.x, c.y, c.w, c.h);
    EXPECT_FLOAT_EQ(at.x, c.want_x) << c.align << " " << c.x << " " << c.w;
    EXPECT_FLOAT_EQ(at.y, c.want_y) << c.align << " " << c.y << " " << c.h;
  }
}

// Fixture for drawing checks: lit_columns(y0, y1) gives the first and last lit column within those
// rows, lit_rows does the same by columns, and both answer -1 when nothing is lit.
class FunTextTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // White text makes every glyph pixel stand out on the black target that drawn_at clears to.
    run("set_color(255, 255, 255)");
  }
  // Where the ten-letter test line (80 x 8 in the built-in font) lands, as its lit
  // columns and rows.
  std::pair<std::pair<int, int>, std::pair<int, int>> drawn_at(const std::string& x,
                                                               const std::string& y) {
    // Clearing first means the lit ranges come only from this one draw call.
    clear_target(al_map_rgb(0, 0, 0));
    run("draw_text('HHHHHHHHHH', " + x + ", " + y + ")");
    return {lit_columns(0, 600), lit_rows(0, 800)};
  }
};

// pcall turns a raised error into its message. The expected strings carry no file or line prefix,
// so each check must raise its bare message.
TEST_F(FunTextTest, ArgumentChecksRaiseExactlyTheirMessages) {
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"draw_text, 'a', 1", "not enough arguments"},
      {"draw_text, {}, 1, 2", "incorrect arguments"},
      {"draw_text, 'a', 'x', 2", "incorrect arguments"},
      {"draw_text, 'a', 1, 2, {}", "ok"},  // a font name that is no string is ignored
      {"draw_text, 5, 1, 2", "ok"},
      {"text_dimentions", "incorrect arguments"},
      {"text_dimentions, {}", "incorrect arguments"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run("local ok, m = pcall(" + std::string(c.call) + ") return ok and 'ok' or m"),
              c.message)
        << c.call;
  }
  // A raised argument error must not leave the draw timer running.
  EXPECT_FALSE(game->profiler().is_running(TIMER_DRAW));
}

// The test line is 80 by 8. Left at 790 is clamped to 800 - 80 = 720, centre at 400 gives 400 - 40
// = 360, right at 400 gives 320, and y 595 gives 600 - 8 = 592. Alignment names match regardless
// of case.
TEST_F(FunTextTest, TextIsAlignedAndKeptOnTheScreen) {
  struct Case {
    const char* align;
    const char* x;
    const char* y;
    int left, top;  // where the line must be drawn: its left edge and top
  } cases[] = {
      {"left", "100", "100", 100, 100},  {"left", "790", "100", 720, 100},
      {"left", "-5", "100", 0, 100},     {"center", "400", "100", 360, 100},
      {"center", "20", "100", 0, 100},   {"CENTER", "790", "100", 720, 100},
      {"right", "400", "100", 320, 100}, {"right", "50", "100", 0, 100},
      {"Right", "850", "100", 720, 100}, {"left", "100", "595", 100, 592},
      {"left", "100", "-5", 100, 0},
  };
  global->set("font_align", "left");
  // The first lit pixel sits a few pixels inside the requested point. dx and dy record that offset
  // so the cases can state box edges.
  auto reference = drawn_at("400", "300");  // the glyphs' own offsets inside the box
  int dx = reference.first.first - 400, dy = reference.second.first - 300;
  for (const Case& c : cases) {
    global->set("font_align", c.align);
    auto at = drawn_at(c.x, c.y);
    EXPECT_EQ(at.first.first, c.left + dx) << c.align << " " << c.x << "," << c.y;
    EXPECT_EQ(at.second.first, c.top + dy) << c.align << " " << c.x << "," << c.y;
  }
  global->set("font_align", "left");
  global->set("low_res", true);  // clamped in logical units, then halved
  // In logical units 790,595 clamps to 720,592, and halving gives 360,296.
  auto at = drawn_at("790", "595");
  EXPECT_EQ(at.first.first, 360 + dx);
  EXPECT_EQ(at.second.first, 296 + dy);
  EXPECT_FALSE(game->profiler().is_running(TIMER_DRAW));
}

// A pixel with full green and no red shows that the set colour, not white, was used.
TEST_F(FunTextTest, TextTakesTheDrawingColourAndShapeBlending) {
  run("set_color(0, 255, 0) draw_text('HHHH', 100, 100)");
  auto cols = lit_columns(100, 108);
  ASSERT_GE(cols.first, 0);
  bool found_green = false;
  for (int x = cols.first; x <= cols.second && !found_green; ++x) {
    for (int y = 100; y < 108; ++y) {
      RGBA p = pixel(x, y);
      if (p.g == 255) {
        EXPECT_EQ(p.r, 0);
        found_green = true;
        break;
      }
    }
  }
  EXPECT_TRUE(found_green);
  // The blender is read after the script returns: text drawing leaves the alpha and inverse-alpha
  // blend that shapes use.
  int op, src, dst;
  al_get_blender(&op, &src, &dst);
  EXPECT_EQ(src, ALLEGRO_ALPHA);
  EXPECT_EQ(dst, ALLEGRO_INVERSE_ALPHA);
}

// The raised message names the bad value, and the all-black target shows nothing was drawn before
// the raise.
TEST_F(FunTextTest, UnknownAlignmentRaisesAfterStoppingTheTimer) {
  global->set("font_align", "middle");
  EXPECT_EQ(run("draw_text('x', 1, 2)"), "error: bad font_align: middle");
  EXPECT_FALSE(game->profiler().is_running(TIMER_DRAW));
  EXPECT_EQ(lit_columns(0, 600), std::make_pair(-1, -1));
}

// text_dimentions answers "w,h". low_res doubles 'abcd' from 32,8 to 64,16. A font named Fixed, in
// any case, is not doubled, while a non-string font name falls back to the doubled default. "ab{"
// and "x{zy" each measure two characters, because the trailing "{" and the unlisted escape add
// nothing.
TEST_F(FunTextTest, DimensionsAreLogicalExceptForTheFontNamedFixed) {
  struct Case {
    const char* args;
    bool low_res;
    const char* size;
  } cases[] = {
      {"'abcd'", false, "32,8"},         {"'abcd'", true, "64,16"},
      {"'abcd', 'Fixed'", true, "32,8"}, {"'abcd', 'fIXED'", true, "32,8"},
      {"'abcd', {}", true, "64,16"},     {"'abcd', 'other'", false, "32,8"},
      {"'ab{'", false, "16,8"},          {"'x{zy'", false, "16,8"},
  };
  for (const Case& c : cases) {
    global->set("low_res", c.low_res);
    EXPECT_EQ(run(std::string("return text_dimentions(") + c.args + ")"), c.size) << c.args;
  }
  global->set("low_res", false);
  // The expectation is text_font's own measure of the converted text, so the Ombrin result must
  // equal it exactly.
  ALLEGRO_USTR* expected = al_ustr_new("\xC3\xA4{");  // what "{a{{" stands for
  int bx, by, w, h;
  al_get_ustr_dimensions(text_font, expected, &bx, &by, &w, &h);
  al_ustr_free(expected);
  EXPECT_EQ(run("return text_dimentions('{a{{', 'Ombrin')"),
            std::to_string(w) + "," + std::to_string(h));
}

// With both fonts null, draw_text does nothing and raises nothing, and text_dimentions answers
// "0,0".
TEST_F(FunTextTest, WithoutFontsNothingIsDrawnOrMeasured) {
  game->device().set_fonts(nullptr, nullptr);
  EXPECT_EQ(run("draw_text('abc', 10, 10)"), "");
  EXPECT_EQ(run("return text_dimentions('abc')"), "0,0");
  EXPECT_FALSE(game->profiler().is_running(TIMER_DRAW));
}

TEST_F(FunTextTest, Utf8ModeDrawsAndMeasuresEveryCharacterTheFontHas) {
  const std::string line =
      "Caf\xC3\xA9, Stra\xC3\x9F"
      "e, \xC5\x81\xC3\xB3"
      "d\xC5\xBA";
  ALLEGRO_USTR* expected = al_ustr_new(line.c_str());
  int bx, by, w, h;
  al_get_ustr_dimensions(text_font, expected, &bx, &by, &w, &h);
  al_ustr_free(expected);
  const std::string call = "return text_dimentions('" + line + "', 'Ombrin')";
  // Without text_utf8 the byte rule drops every non-ASCII byte, so the measure must come out
  // different.
  EXPECT_NE(run(call), std::to_string(w) + "," + std::to_string(h));  // the byte rule drops them
  global->set("text_utf8", true);
  EXPECT_EQ(run(call), std::to_string(w) + "," + std::to_string(h));
  EXPECT_EQ(run("return text_dimentions('{a', 'Ombrin')"),
            run("return text_dimentions('\xC3\xA4', 'Ombrin')"));  // escapes still work
}

// The cover must hold U+00E9 and lack U+4E00, so one case takes each path. convert_text swaps the
// missing letter for U+FFFD.
TEST_F(FunTextTest, AMissingCharacterDrawsTheReplacementAndIsLoggedOncePerFont) {
  FONT_COVER* cover = game->device().cover(text_font);
  ASSERT_TRUE(cover->has(0xE9));
  ASSERT_FALSE(cover->has(0x4E00));  // no CJK in the test's font
  EXPECT_EQ(converted_utf8("a\xE4\xB8\x80", cover), "a\xEF\xBF\xBD");
  global->set("text_utf8", true);
  global->set("develop", true);
  // Three draws with Ombrin and one with the default font, which logs under the name 'Fixed', must
  // give one log line per font. After develop is turned off, a new missing letter logs nothing.
  for (int i = 0; i < 3; ++i) run("draw_text('\xE4\xB8\x80', 10, 10, 'Ombrin')");
  run("draw_text('\xE4\xB8\x80', 10, 10)");  // the fixed font is another font
  EXPECT_EQ(log->count_line("Font 'Ombrin' has no character U+4E00; its replacement is drawn."), 1);
  EXPECT_EQ(log->count_line("Font 'Fixed' has no character U+4E00; its replacement is drawn."), 1);
  global->set("develop", false);
  run("draw_text('\xE4\xB8\x81', 10, 10, 'Ombrin')");
  EXPECT_EQ(log->count_line("Font 'Ombrin' has no character U+4E01; its replacement is drawn."), 0);
}

// Widths are in pixels of 8-wide glyphs. For "one two three" at 64, 8 characters fit, so "one two"
// (7) is one line and "three" the next. For "hi   there" at 16, the run of spaces is dropped at
// the break and "there" is cut every 2 characters. A zero or NaN width still puts one character on
// a line; an infinite width keeps the text whole.
TEST_F(FunTextTest, TextLinesBreakAtSpacesInsideLongWordsAndAtNewlines) {
  struct Case {
    const char* text;
    const char* width;
    bool utf8;
    const char* lines;  // joined by "|"
  } cases[] = {
      {"one two three", "64", false, "one two|three"},
      {"abcdefghij", "32", false, "abcd|efgh|ij"},
      {"hi   there", "16", false, "hi|th|er|e"},
      {"a\\n\\nb", "100", false, "a||b"},
      {"a\\n", "100", false, "a|"},
      {"", "100", false, ""},
      {"ab", "0", false, "a|b"},  // every line takes at least one character
      {"ab", "0/0", false, "a|b"},
      {"ab cd", "1/0", false, "ab cd"},
      {"{a{a{a", "16", false, "{a{a|{a"},  // an escape is one character
      {"\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4", "16", true, "\xC3\xA4\xC3\xA4|\xC3\xA4\xC3\xA4"},
  };
  for (const Case& c : cases) {
    global->set("text_utf8", c.utf8);
    // The "\\n" in the C++ text reaches Lua as the escape for a newline, so those cases test
    // breaks at newlines.
    EXPECT_EQ(
        run(std::string("return table.concat(text_lines('") + c.text + "', " + c.width + "), '|')"),
        c.lines)
        << c.text << " in " << c.width;
  }
  global->set("text_utf8", false);
  global->set("low_res", true);  // widths are logical, as text_dimentions measures
  EXPECT_EQ(run("return table.concat(text_lines('abcdefgh', 64), '|')"), "abcd|efgh");
  // Fixed is not doubled in low_res, so all 8 characters fit in 64.
  EXPECT_EQ(run("return table.concat(text_lines('abcdefgh', 64, 'Fixed'), '|')"), "abcdefgh");
}

// Long texts end in time whatever the width: a line costs a few measures of about its
// own length, not one per word of the paragraph or per letter of a long word.
TEST_F(FunTextTest, LongTextsAreCutWithoutMeasuringThemOverAndOver) {
  // 100000 characters give one per line at width 0, 10000 lines of 10 at width 80 (10 × 8 = 80),
  // and a single line at infinite width.
  EXPECT_EQ(run("local s = string.rep('x', 100000) return #text_lines(s, 0), #text_lines(s, 80), "
                "#text_lines(s, 1/0)"),
            "100000,10000,1");
  // Seven words plus spaces make 34 characters, or 272 pixels. An eighth word would need 39
  // characters, or 312 pixels, over 300. So 20000 words give ceil(20000 / 7) = 2858 lines.
  EXPECT_EQ(run("local s = string.rep('word ', 20000) local lines = text_lines(s, 300) "
                "return #lines, lines[1], #text_lines(s, 1/0)"),
            "2858,word word word word word word word,1");
}

// The box runs from 100 to 180. "HH" (16 wide) centred starts at 100 + (80 - 16) / 2 = 132 and
// right-aligned at 180 - 16 = 164. "HHHH" (32 wide) gives 124 and 148. The answer 16 is two lines
// of 8.
TEST_F(FunTextTest, TextBoxDrawsItsLinesAlignedAndAnswersTheirHeight) {
  struct Case {
    const char* align;
    int first_left, second_left;  // of the lines "HH" and "HHHH" in a box from 100 to 180
  } cases[] = {{"'left'", 100, 100}, {"'center'", 132, 124}, {"'right'", 164, 148}};
  for (const Case& c : cases) {
    clear_target(al_map_rgb(0, 0, 0));
    EXPECT_EQ(run(std::string("return draw_text_box('HH\\nHHHH', 100, 100, 80, ") + c.align + ")"),
              "16");
    EXPECT_EQ(lit_columns(100, 108).first, c.first_left) << c.align;
    EXPECT_EQ(lit_columns(108, 116).first, c.second_left) << c.align;
    auto rows = lit_rows(0, 800);
    EXPECT_EQ(rows.first, 100);
    EXPECT_GT(rows.second, 108);  // the second line is 8 rows below the first
    EXPECT_LT(rows.second, 116);
  }
  global->set("font_align", "right");  // the default is the global's
  clear_target(al_map_rgb(0, 0, 0));
  run("draw_text_box('HH', 100, 100, 80)");
  EXPECT_EQ(lit_columns(100, 108).first, 164);
  // Empty text has no lines, so the height answered is 0.
  EXPECT_EQ(run("return draw_text_box('', 100, 100, 80)"), "0");
  EXPECT_FALSE(game->profiler().is_running(TIMER_DRAW));
}

// The checks use the same pcall form as the draw_text checks. A nil alignment followed by a font
// name is accepted.
TEST_F(FunTextTest, NewFunctionsCheckTheirArguments) {
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"text_lines, 'a'", "not enough arguments"},
      {"text_lines, {}, 1", "incorrect arguments"},
      {"text_lines, 'a', 'x'", "incorrect arguments"},
      {"draw_text_box, 'a', 1, 2", "not enough arguments"},
      {"draw_text_box, 'a', 1, 2, 'w'", "incorrect arguments"},
      {"draw_text_box, 'a', 1, 2, 3, {}", "incorrect arguments"},
      {"draw_text_box, 'a', 1, 2, 3, 'middle'", "bad font_align: middle"},
      {"draw_text_box, 'a', 1, 2, 3, nil, 'Ombrin'", "ok"},
      {"tr", "not enough arguments"},
      {"tr, {}", "incorrect arguments"},
      {"tr, 'a', {}", "incorrect arguments"},
      {"tr, 'a', nil, 'x'", "incorrect arguments"},
      {"load_translations, {}", "incorrect arguments"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run("local ok, m = pcall(" + std::string(c.call) + ") return ok and 'ok' or m"),
              c.message)
        << c.call;
  }
  EXPECT_FALSE(game->profiler().is_running(TIMER_DRAW));
}

// tr over a PO file in a data folder mounted as the game mounts its own.
TEST_F(FunTextTest, TrAnswersTheTranslationOrTheMsgid) {
  // Before any file is loaded, tr answers the msgid unchanged, whatever the context or count.
  EXPECT_EQ(run("return tr('Begin'), tr('Begin', 'menu'), tr('%d key', nil, 3)"),
            "Begin,Begin,%d key");
  namespace fs = std::filesystem;
  // The process id in the folder name keeps parallel test runs from sharing files.
  fs::path folder = fs::temp_directory_path() / ("tr_test_" + std::to_string(getpid()));
  fs::create_directories(folder / "data" / "lang");
  // The file has a header with a two-form plural rule, a plain entry, an entry under context
  // "menu", and a plural entry.
  std::ofstream(folder / "data" / "lang" / "et.po")
      << "msgid \"\"\nmsgstr \"Plural-Forms: nplurals=2; plural=n != 1;\\n\"\n"
         "msgid \"Begin\"\nmsgstr \"Alusta\"\n"
         "msgctxt \"menu\"\nmsgid \"Begin\"\nmsgstr \"Algus\"\n"
         "msgid \"%d key\"\nmsgid_plural \"%d keys\"\nmsgstr[0] \"%d v\xC3\xB5ti\"\n"
         "msgstr[1] \"%d v\xC3\xB5tit\"\n";
  // The PO file lies under data/ in the mounted folder, while the script names it as 'lang/et.po'.
  // Allegro's file calls go through PhysFS until the standard interface is restored.
  ASSERT_TRUE(PHYSFS_init(nullptr));
  ASSERT_TRUE(PHYSFS_mount(folder.c_str(), nullptr, 1));
  al_set_physfs_file_interface();
  EXPECT_EQ(run("return load_translations('lang/et.po')"), "true");
  // The context picks the "menu" entry. A count of 1 gives form 0 and 3 gives form 1. 'Other' has
  // no entry, so its msgid comes back.
  EXPECT_EQ(run("return tr('Begin'), tr('Begin', 'menu'), tr('%d key', nil, 1), "
                "tr('%d key', nil, 3), tr('%d key', nil, -1), tr('Other')"),
            "Alusta,Algus,%d v\xC3\xB5ti,%d v\xC3\xB5tit,%d v\xC3\xB5ti,Other");
  // A call with no path still answers true, and tr falls back to the msgid afterwards.
  EXPECT_EQ(run("return load_translations(), tr('Begin')"), "true,Begin");
  // The file interface is restored before PhysFS is shut down, and the folder is removed last.
  al_set_standard_file_interface();
  PHYSFS_deinit();
  fs::remove_all(folder);
}

}  // namespace

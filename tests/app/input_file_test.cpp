/*
 * Tests the text format of recorded input sessions. parse_input turns lines of "frame event
 * arguments" into INPUT_LINE records, and format_input_line writes one record back as text.
 * key_code_of and key_name_of translate the keyboard's key names to Allegro key codes and back.
 * The parse tests check each event's fields, the exact message naming the first bad line, and that
 * writing and reading again gives the same lines and the very same doubles.
 */
#include "app/input_file.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "app/key_names.h"

namespace {

// Fails the calling test with the parser's message when parsing fails, but still returns what was
// read, so the caller's size check reports too.
std::vector<INPUT_LINE> parse_ok(const std::string& text) {
  std::vector<INPUT_LINE> lines;
  std::string error;
  EXPECT_TRUE(parse_input(text, &lines, &error)) << error;
  return lines;
}

TEST(InputFileTest, EveryEventWithItsArguments) {
  std::vector<INPUT_LINE> lines = parse_ok(
      "# a session\n"
      "\n"
      "1 key_down Return   # comment after a line\n"
      "  3 key_up Return\n"
      "3 mouse_move 400.5 -2\n"
      "4 mouse_move 1 2 -3\n"
      "5 button_down left\n"
      "6 button_up middle\n"
      "6 button_down 7\n"
      "9 screenshot shots/title.PNG\n"
      "9 text  n = #t  # all of it, the comment too\n");
  // Of the eleven lines, the comment and the blank line give no entry, so nine remain; frames 6
  // and 9 each appear twice, since equal frames are allowed.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0].kind, INPUT_KEY_DOWN);
  EXPECT_EQ(lines[0].keycode, ALLEGRO_KEY_ENTER);
  EXPECT_EQ(lines[0].text, "Return");
  EXPECT_EQ(lines[1].frame, 3);
  EXPECT_EQ(lines[1].kind, INPUT_KEY_UP);
  EXPECT_EQ(lines[2].kind, INPUT_MOUSE_MOVE);
  EXPECT_DOUBLE_EQ(lines[2].x, 400.5);
  EXPECT_DOUBLE_EQ(lines[2].y, -2.0);
  // A mouse_move with only x and y leaves the wheel position z at 0.
  EXPECT_EQ(lines[2].z, 0);
  EXPECT_EQ(lines[3].z, -3);
  // "left" is button 1 and "middle" button 3, while a plain number such as 7 is taken as the
  // button itself.
  EXPECT_EQ(lines[4].button, 1);
  EXPECT_EQ(lines[5].kind, INPUT_BUTTON_UP);
  EXPECT_EQ(lines[5].button, 3);
  EXPECT_EQ(lines[6].button, 7);
  EXPECT_EQ(lines[7].kind, INPUT_SCREENSHOT);
  // The upper-case .PNG ending is accepted, and the name is kept as written.
  EXPECT_EQ(lines[7].text, "shots/title.PNG");
  EXPECT_EQ(lines[8].kind, INPUT_TEXT);  // console text: one blank after the word goes
  EXPECT_EQ(lines[8].text, " n = #t  # all of it, the comment too");
}

TEST(InputFileTest, BadLinesAreNamedByNumber) {
  using namespace std::string_literals;  // "..."s keeps a zero byte inside
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"0 key_down a", "line 1: '0' is not a frame number (1 or more)"},
      {"x key_down a", "line 1: 'x' is not a frame number (1 or more)"},
      {"1.5 key_down a", "line 1: '1.5' is not a frame number (1 or more)"},
      {"99999999999 key_down a", "line 1: '99999999999' is not a frame number (1 or more)"},
      {"1 key_down a\n\n# c\n7", "line 4: an event must follow the frame"},
      {"3 key_down a\n2 key_up a", "line 2: frame 2 comes after frame 3"},
      {"1 jump", "line 1: unknown event 'jump'"},
      {"1 text", "line 1: text wants the text typed"},
      {"1 key_down", "line 1: key_down wants one key name"},
      {"1 key_up a b", "line 1: key_up wants one key name"},
      {"1 key_down ENTER", "line 1: unknown key name 'ENTER'"},
      {"1 key_down A", "line 1: unknown key name 'A'"},  // X11 names: "a"
      {"1 mouse_move 10", "line 1: mouse_move wants x, y and an optional wheel position"},
      {"1 mouse_move 10 y", "line 1: mouse_move wants x, y and an optional wheel position"},
      {"1 mouse_move nan 1", "line 1: mouse_move wants x, y and an optional wheel position"},
      {"1 mouse_move 1 2 0.5", "line 1: mouse_move wants x, y and an optional wheel position"},
      {"1 mouse_move 1 2 3 4", "line 1: mouse_move wants x, y and an optional wheel position"},
      {"1 button_down 0", "line 1: unknown button '0'"},
      {"1 button_up Left", "line 1: unknown button 'Left'"},
      {"1 screenshot shot.bmp", "line 1: a screenshot file name ends in .png"},
      {"1 screenshot .png", "line 1: a screenshot file name ends in .png"},
      {"1 screenshot", "line 1: screenshot wants one file name"},
      // Bytes of the file reach a message escaped; a zero byte cuts no word short.
      {"1 key_down a\0junk"s, "line 1: unknown key name 'a\\x00junk'"},
      {"1 jump\x1b[2J", "line 1: unknown event 'jump\\x1b[2J'"},
      {"1 screenshot a\0.png"s, "line 1: a screenshot file name has no zero byte"},
      {"8\0\0 key_down a"s, "line 1: '8\\x00\\x00' is not a frame number (1 or more)"},
      {"1 mouse_move 1\0 2"s, "line 1: mouse_move wants x, y and an optional wheel position"},
  };
  // The lines vector is fresh for each case, and only the result and the message are checked.
  for (const auto& c : cases) {
    std::vector<INPUT_LINE> lines;
    std::string error;
    EXPECT_FALSE(parse_input(c.text, &lines, &error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

TEST(InputFileTest, WrittenLinesReadBackTheSame) {
  std::vector<INPUT_LINE> lines = parse_ok(
      "1 key_down KP_Add\n"
      "2 key_up Escape\n"
      "2 mouse_move 123.456 0.1 5\n"
      "2 mouse_move 800 600\n"
      "10 button_down right\n"
      "11 button_up 9\n"
      "12 screenshot a.png\n"
      "13 text print(get(\"x\"))\n");
  std::string text;
  for (const INPUT_LINE& line : lines) text += format_input_line(line) + "\n";
  // 0.1 is written back as 0.10000000000000001, the 17 significant digits that name that double
  // exactly, and the wheel value is left out when it is 0.
  EXPECT_EQ(text,
            "1 key_down KP_Add\n"
            "2 key_up Escape\n"
            "2 mouse_move 123.456 0.10000000000000001 5\n"
            "2 mouse_move 800 600\n"
            "10 button_down right\n"
            "11 button_up 9\n"
            "12 screenshot a.png\n"
            "13 text print(get(\"x\"))\n");
  // A second parse of the written text must give the same text for each line and bit-equal x and
  // y.
  std::vector<INPUT_LINE> again = parse_ok(text);
  ASSERT_EQ(again.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(format_input_line(again[i]), format_input_line(lines[i]));
    EXPECT_EQ(again[i].x, lines[i].x);  // exactly: a replay sets the very same doubles
    EXPECT_EQ(again[i].y, lines[i].y);
  }
}

TEST(KeyNamesTest, NamesAreTheKeyboardsOwnAndCaseMatters) {
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"a", ALLEGRO_KEY_A},
      {"0", ALLEGRO_KEY_0},
      {"Return", ALLEGRO_KEY_ENTER},
      {"space", ALLEGRO_KEY_SPACE},
      {"Escape", ALLEGRO_KEY_ESCAPE},
      {"Left", ALLEGRO_KEY_LEFT},
      {"F12", ALLEGRO_KEY_F12},
      {"KP_Add", ALLEGRO_KEY_PAD_PLUS},
      {"KP_Subtract", ALLEGRO_KEY_PAD_MINUS},
      {"Shift_L", ALLEGRO_KEY_LSHIFT},
      {"A", 0},
      {"ENTER", 0},
      {"", 0},
  };
  // "A", "ENTER" and "" all give 0 because names match case by case.
  for (const auto& c : cases) EXPECT_EQ(key_code_of(c.name), c.code) << c.name;
  EXPECT_EQ(key_code_of(nullptr), 0);
  // Every code that key_name_of names must map back to itself through key_code_of; codes without a
  // name give null and are skipped.
  for (int code = 1; code < ALLEGRO_KEY_MAX; ++code) {
    if (const char* name = key_name_of(code)) {
      EXPECT_EQ(key_code_of(name), code) << name;
    }
  }
}

}  // namespace

// The configuration file: line kinds, field rules, the integer reading, writing, and the
// rewrite decision of the game start.
#include <climits>

#include "launcher_fixture.h"
#include "option.h"

namespace {

// One readInt input and the value it must give back. 0 also marks any rejected text, so a rejected
// text and "0" read the same.
struct IntCase {
  const char* text;
  int value;
};

TEST(ReadInt, AcceptsSignsBasesAndRejectsEverythingElse) {
  // After optional blanks and a sign, % reads binary and $ reads hexadecimal in either case: %101
  // = 4 + 1 = 5, -%11 = -3 and -$10 = -16. -2147483648 must come back as INT_MIN even though
  // 2147483648 alone overflows. Overflow past 32 bits, trailing junk, a bare sign or prefix, a
  // digit outside the base (the 2 in %102), a decimal point and 0x all give 0.
  const IntCase cases[] = {
      {"0", 0},
      {"1", 1},
      {"2", 2},
      {"-5", -5},
      {"+7", 7},
      {"  3", 3},
      {"%101", 5},
      {"-%11", -3},
      {"$ff", 255},
      {"$FF", 255},
      {"-$10", -16},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", 0},  // beyond 32 bits
      {"99999999999999999999999999999999", 0},
      {"$123456789abcdef0123", 0},
      {"abc", 0},
      {"", 0},
      {"12x", 0},
      {"%102", 0},
      {"$", 0},
      {"-", 0},
      {"1.5", 0},
      {"0x10", 0},
  };
  // The text is printed in quotes on failure, so empty and blank inputs can be told apart.
  for (const IntCase& c : cases) EXPECT_EQ(readInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(SplitFields, TwoBlanksMakeAnEmptyField) {
  // Fields are split at every single blank. Two blanks therefore leave an empty field between
  // them, and a trailing blank leaves an empty last field.
  EXPECT_EQ(splitFields("exe:  x"), (std::vector<std::string>{"exe:", "", "x"}));
  EXPECT_EQ(splitFields("a b "), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(splitFields("word"), (std::vector<std::string>{"word"}));
}

using ConfigTest = BookTest;

TEST_F(ConfigTest, MissingFileEndsTheSetUp) {
  // The cursor is made by hand because open() would first write the file that must be missing.
  // Create returns null when the file cannot be read.
  cursor = Tcursor::Create(input, painter);
  EXPECT_EQ(Tbook::Create(painter, *cursor, "no_such.cfg"), nullptr);
}

TEST_F(ConfigTest, OnlyCommentsLeaveEverythingEmpty) {
  // Comment lines, an empty line and a one-word line add nothing, so every field keeps its
  // default.
  ASSERT_TRUE(open("# a comment\n#exe: ./game\n\nab\n"));
  EXPECT_EQ(book->EXENAME, "");
  EXPECT_EQ(book->optrionC, 0);
  EXPECT_EQ(book->LANG, 0);
  EXPECT_EQ(book->mainMenu[1][1], "");
}

struct LineCase {
  const char* line;
  const char* exename;
  int language;
};

TEST_F(ConfigTest, ProgramAndLanguageLines) {
  // Only the exact prefix "exe: " with one blank sets the program, and its path ends at the next
  // blank. The lang value goes through readInt and is then held to 0 or 1: 7 gives 1, -3 and "one"
  // give 0, and $1 is hexadecimal 1.
  const LineCase cases[] = {
      {"exe: ./game", "./game", 0}, {"exe: ./my game", "./my", 0},  // a blank ends the program path
      {"exe:  ./game", "", 0},  // two blanks: the second field is empty
      {"Exe: ./game", "", 0},   // prefixes are compared exactly
      {"exe:./game x", "", 0},      {"lang: 1", "", 1},
      {"lang: 7", "", 1},           {"lang: -3", "", 0},
      {"lang: one", "", 0},         {"lang: $1", "", 1},
  };
  for (const LineCase& c : cases) {
    // open() writes a fresh book.cfg and builds a new book each time, so every case starts from
    // defaults. Right after loading, LANGonLoad equals LANG.
    ASSERT_TRUE(open(std::string(c.line) + "\n")) << c.line;
    EXPECT_EQ(book->EXENAME, c.exename) << c.line;
    EXPECT_EQ(book->LANG, c.language) << c.line;
    EXPECT_EQ(book->LANGonLoad, c.language) << c.line;
  }
}

TEST_F(ConfigTest, LastProgramLanguageAndMenuLinesWin) {
  // Each later line replaces the earlier one. The var fields fill mainMenu[0][0], [1][0], [0][1]
  // and [1][1] in that order, underscores become blanks, and a fifth field is ignored.
  ASSERT_TRUE(open("exe: a\nlang: 0\nvar: 1 2 3 4\nexe: b\nlang: 1\nvar: W X_y Z V extra\n"));
  EXPECT_EQ(book->EXENAME, "b");
  EXPECT_EQ(book->LANG, 1);
  EXPECT_EQ(book->mainMenu[0][0], "W");
  EXPECT_EQ(book->mainMenu[1][0], "X y");
  EXPECT_EQ(book->mainMenu[0][1], "Z");
  EXPECT_EQ(book->mainMenu[1][1], "V");
}

TEST_F(ConfigTest, ShortMenuLineKeepsTheTexts) {
  // A var line with fewer than four texts sets none of them.
  ASSERT_TRUE(open("var: a b c\n"));
  for (auto& language : book->mainMenu) {
    EXPECT_EQ(language[0], "");
    EXPECT_EQ(language[1], "");
  }
}

TEST_F(ConfigTest, OptionRowsInFileOrder) {
  // An option row needs six fields: command, two names, two tips and the on value. A seventh field
  // is ignored and the five-field "short" row is skipped, which leaves three rows.
  ASSERT_TRUE(
      open("windowed Aknas In_a_window Abi Help 1 ignored\n"
           "short a b c d\n"
           "low_fps Madal Low_fps Abi_tekst Help_text 2\n"
           "no_sound a b c d on\n"));
  ASSERT_EQ(book->optrionC, 3);
  const Toption& first = book->optionList[0];
  EXPECT_EQ(first.cmdStr, "windowed");
  // The load values keep their underscores so they can be written back; the shown texts have
  // blanks instead.
  EXPECT_EQ(first.nameStrLoadValue[1], "In_a_window");
  EXPECT_EQ(first.nameStr[1], "In a window");
  EXPECT_EQ(first.on, 1);
  EXPECT_EQ(first.a, 255);
  const Toption& second = book->optionList[1];
  // A loaded 2 is kept as the load value, while `on` reads it as chosen, 1.
  EXPECT_EQ(second.onLoadValue, 2);
  EXPECT_EQ(second.on, 1);
  EXPECT_EQ(second.tipLoadValue[0], "Abi_tekst");
  // tip holds wrapped lines per language, and a short help text makes a single line.
  EXPECT_EQ(second.tip[1], std::vector<std::string>{"Help text"});
  EXPECT_EQ(book->optionList[2].on, 0);  // "on" is not a number
}

TEST_F(ConfigTest, LineEndsNulBytesAndLongLines) {
  // A 200000-character tip shows that lines have no fixed length limit.
  std::string longTip(200000, 'x');
  // Both \r\n and a stray \r before \r\n end lines without leaving text behind, so lang still
  // reads 1.
  std::string config = "exe: ./game\r\nlang: 1\r\r\n";
  config += std::string("a A B c d 1") + '\0' + "b A B c d 1\n";  // NUL ends a line
  config += "long L L " + longTip + " " + longTip + " $7fffffff\n";
  // Thirty digits overflow, so readInt gives 0 and the row starts off.
  config += "huge H H h h 123456789012345678901234567890\n";
  ASSERT_TRUE(open(config));
  EXPECT_EQ(book->EXENAME, "./game");
  EXPECT_EQ(book->LANG, 1);
  // Four rows result, because the NUL splits the a and b rows into two lines.
  ASSERT_EQ(book->optrionC, 4);
  EXPECT_EQ(book->optionList[1].cmdStr, "b");
  EXPECT_EQ(book->optionList[2].tip[0], std::vector<std::string>{longTip});
  // $7fffffff is the largest value that does not overflow.
  EXPECT_EQ(book->optionList[2].onLoadValue, INT_MAX);
  EXPECT_EQ(book->optionList[3].on, 0);
}

TEST_F(ConfigTest, WrittenFileReadsBackTheSame) {
  ASSERT_TRUE(
      open("# dropped on writing\nexe: ./game\nlang: 0\nvar: Seaded Settings Alusta Start_game\n"
           "windowed Aknas In_a_window Mäng_aknas The_game_in_a_window 1\n"
           "low_fps Madal Low Abi_x Help_x 0\n"));
  // The book is changed after loading so the saved file shows current values, not loaded ones.
  book->LANG = 1;
  book->optionList[1].on = 1;
  ASSERT_TRUE(book->saveCnf("saved.cfg"));
  std::string saved = readFile("saved.cfg");
  // saveCnf writes \r\n line ends, puts exe, lang and var first, and stores the current language 1
  // rather than the loaded 0.
  EXPECT_EQ(saved.substr(0, 28), "exe: ./game\r\nlang: 1\r\nvar: S");
  EXPECT_EQ(saved.find("#"), std::string::npos);

  Tbook& first = *book;
  // The first book is moved out of the fixture so it survives the reopen. The reference `first`
  // stays valid because only the pointer moves.
  auto firstBook = std::move(book);
  ASSERT_TRUE(open(saved, "reread.cfg"));
  EXPECT_EQ(book->EXENAME, first.EXENAME);
  EXPECT_EQ(book->LANG, 1);
  for (int language = 0; language < 2; ++language) {
    for (int item = 0; item < 2; ++item) {
      EXPECT_EQ(book->mainMenu[language][item], first.mainMenu[language][item]);
    }
  }
  ASSERT_EQ(book->optrionC, 2);
  for (int i = 0; i < 2; ++i) {
    const Toption& a = first.optionList[size_t(i)];
    const Toption& b = book->optionList[size_t(i)];
    EXPECT_EQ(b.cmdStr, a.cmdStr);
    EXPECT_EQ(b.nameStrLoadValue, a.nameStrLoadValue);
    EXPECT_EQ(b.tipLoadValue, a.tipLoadValue);
    // tip must match as well, since the written underscores wrap into the same lines again.
    EXPECT_EQ(b.tip, a.tip);
    EXPECT_EQ(b.on, a.on);
  }
}

TEST_F(ConfigTest, UnwritableFileIsLeftAlone) {
  ASSERT_TRUE(open("exe: ./game\n"));
  // A path inside a folder that does not exist makes saveCnf return false.
  EXPECT_FALSE(book->saveCnf("no_such_folder/book.cfg"));
}

// Start with a program that does not exist: only the rewrite decision is watched here.
TEST_F(ConfigTest, StartRewritesOnlyAfterAChange) {
  // This text has a comment, \n line ends and no var line, so any rewrite shows up as changed
  // bytes.
  const std::string unchanged = "# kept\nexe: ./no_such_program\nlang: 1\nw A B c d 0\n";
  ASSERT_TRUE(open(unchanged, "same.cfg"));
  book->start();
  EXPECT_EQ(book->ended, 0);  // the program is missing: the book stays open
  // With no row and no language changed, start leaves the file byte for byte as it was.
  EXPECT_EQ(readFile("same.cfg"), unchanged);

  ASSERT_TRUE(open(unchanged, "toggled.cfg"));
  book->optionList[0].on = 1;
  book->start();
  // A changed row rewrites the whole file: the comment is gone, the line ends become \r\n, a var
  // line of empty texts appears, and the row is saved with 1.
  EXPECT_EQ(readFile("toggled.cfg"),
            "exe: ./no_such_program\r\nlang: 1\r\nvar:    \r\nw A B c d 1\r\n");

  ASSERT_TRUE(open(unchanged, "language.cfg"));
  book->LANG = 0;
  // A change of language alone also triggers a rewrite.
  book->start();
  EXPECT_NE(readFile("language.cfg").find("lang: 0\r\n"), std::string::npos);
}

// The book stays open and tells why; trying again does not write the file a second time.
TEST_F(ConfigTest, FailedStartShowsTheReasonAndSavesOnce) {
  ASSERT_TRUE(open("exe: ./no_such_program\nlang: 1\nw A B c d 0\n", "failed.cfg"));
  book->optionList[0].on = 1;
  book->start();
  EXPECT_EQ(book->ended, 0);
  EXPECT_EQ(book->startError, "cannot start ./no_such_program: No such file or directory");
  std::string saved = readFile("failed.cfg");
  EXPECT_NE(saved.find("w A B c d 1\r\n"), std::string::npos);
  // The saved file is removed before the second start. readFile of a missing file gives "", so an
  // empty result proves the second start wrote nothing.
  ASSERT_EQ(std::remove("failed.cfg"), 0);
  book->start();
  EXPECT_EQ(readFile("failed.cfg"), "");  // not written again
  EXPECT_FALSE(book->startError.empty());
}

TEST_F(ConfigTest, OnTwoForcesARewriteWithOne) {
  // A row loaded with 2 counts as a change even when untouched, and the rewrite stores it as 1.
  ASSERT_TRUE(open("exe: ./no_such_program\nlang: 1\nw A B c d 2\n", "two.cfg"));
  book->start();
  EXPECT_NE(readFile("two.cfg").find("w A B c d 1\r\n"), std::string::npos);
}

TEST_F(ConfigTest, AStartThatFailsKeepsTheBookOpenWithTheReasonOnThePage) {
  // Two blanks after "exe:" leave the program field empty, so start cannot run anything.
  ASSERT_TRUE(open("exe:  \nlang: 1\nvar: S Settings A Start\n", "unnamed.cfg"));
  book->start();
  EXPECT_EQ(book->ended, 0);
  ASSERT_FALSE(book->startError.empty());
  frame();
  bool shown = false;
  // A drawn text may be only the leading part of the reason, so each one is matched as a prefix of
  // startError.
  for (const DrawnText& text : painter.texts) shown |= book->startError.find(text.text) == 0;
  EXPECT_TRUE(shown) << book->startError;
}

TEST_F(ConfigTest, StartHandsTheWordsToTheProgramWithoutAShell) {
  ASSERT_TRUE(open(std::string("exe: ") + LAUNCHER_RECORDER +
                       "\nlang: 0\n"
                       "a A B c d 1\n"
                       "b A B c d 0\n"
                       "$(touch_pwned);`x`|y A B c d 1\n",
                   "spawn.cfg"));
  // The old record is removed first, so waitForFile sees only the output of this start.
  std::remove("recorded_args.txt");
  book->start();
  ASSERT_TRUE(waitForFile("recorded_args.txt"));
  // Only the chosen rows reach the program, each as one unchanged argument, followed by estonian
  // for language 0. The $( ), backquotes, ; and | arrive as literal characters.
  EXPECT_EQ(readFile("recorded_args.txt"),
            std::string(LAUNCHER_RECORDER) + "\na\n$(touch_pwned);`x`|y\nestonian\n");
}

}  // namespace

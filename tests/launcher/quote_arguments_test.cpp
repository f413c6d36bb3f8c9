// The Windows command line: each word quoted so that the C runtime's splitting gives it
// back unchanged (the same words reach a real program under Wine in tests/windows).
#include <gtest/gtest.h>

#include "platform/win32/quote_arguments.h"

namespace {

struct QuoteCase {
  const char* word;
  const char* quoted;
};

TEST(QuoteArgument, ByTheWindowsRules) {
  const QuoteCase cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"two words", "\"two words\""},
      {"tab\there", "\"tab\there\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\\"b", "\"a\\\\\\\"b\""},                // a backslash before a quote is doubled
      {"back\\slash", "back\\slash"},              // other backslashes stay single
      {"trailing\\ x\\", "\"trailing\\ x\\\\\""},  // before the closing quote: doubled
      {"\\\\server\\share", "\\\\server\\share"},
  };
  for (const QuoteCase& c : cases) EXPECT_EQ(quoteArgument(c.word), c.quoted) << c.word;
}

TEST(WindowsCommandLine, ProgramIsOnlyWrappedAndWordsAreQuoted) {
  std::string line;
  ASSERT_TRUE(windowsCommandLine({"./game", "windowed", "a b"}, line));
  EXPECT_EQ(line, "./game windowed \"a b\"");
  ASSERT_TRUE(windowsCommandLine({"C:\\My Games\\game.exe", "x\\"}, line));
  EXPECT_EQ(line, "\"C:\\My Games\\game.exe\" x\\");
  ASSERT_TRUE(windowsCommandLine({"", "x"}, line));
  EXPECT_EQ(line, "\"\" x");
  EXPECT_FALSE(windowsCommandLine({"ga\"me", "x"}, line));  // cannot be passed on
  EXPECT_FALSE(windowsCommandLine({}, line));
}

}  // namespace

TEST(IsBatchFile, WhatCmdExeWouldRun) {
  const struct {
    const char* program;
    bool batch;
  } cases[] = {
      {"./run.bat", true},     {"RUN.CMD", true},         {"c:\\games\\Go.Bat", true},
      {"run.bat.", true},      {"run.cmd . .", true},     {"run.bat::$DATA", true},
      {"game.exe", false},     {"game", false},           {"bat", false},
      {"./game.bat.exe", false}, {"folder.bat/game.exe", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(isBatchFile(c.program), c.batch) << c.program;
}

// The game's command line from the chosen rows and the language.
#include <gtest/gtest.h>

#include "command_line.h"

namespace {

// Builds a row with command word `word` and state `on`. The name and tip texts do not matter here,
// and the last argument is a callback that takes a string and returns 0.
Toption row(const std::string& word, int on) {
  return Toption::Create(word, "n", "n", "t", "t", on, [](const std::string&) { return 0; });
}

TEST(CommandLine, ChosenWordsInFileOrderThenTheLanguage) {
  std::vector<Toption> rows{row("low_fps", 1), row("windowed", 0), row("skipintro", 5)};
  // Any nonzero `on`, 5 included, counts as chosen. Each word gets a leading blank, so no choice
  // gives "". Language 1 adds nothing and language 0 appends estonian.
  EXPECT_EQ(buildArgumentText(rows, 1), " low_fps skipintro");
  EXPECT_EQ(buildArgumentText(rows, 0), " low_fps skipintro estonian");
  rows[0].on = 0;
  rows[2].on = 0;
  EXPECT_EQ(buildArgumentText(rows, 1), "");
  EXPECT_EQ(buildArgumentText(rows, 0), " estonian");
  EXPECT_EQ(buildArgumentText({}, 0), " estonian");
}

TEST(CommandLine, ArgumentListSplitsAtBlanks) {
  // Runs of blanks and the leading blank give no empty words, and the program path stays first.
  EXPECT_EQ(commandArguments("./game", " low_fps  skipintro estonian"),
            (std::vector<std::string>{"./game", "low_fps", "skipintro", "estonian"}));
  EXPECT_EQ(commandArguments("./game", ""), std::vector<std::string>{"./game"});
}

TEST(CommandLine, ChangesCountRowsAndLanguage) {
  std::vector<Toption> rows{row("a", 2), row("b", 0), row("c", 1)};
  EXPECT_EQ(countChanges(rows, 1, 1), 1);  // "on" 2 reads as chosen, 1 differs from 2
  rows[1].on = 1;
  // Row a still counts and b now differs from its loaded 0. The differing language arguments add
  // the third.
  EXPECT_EQ(countChanges(rows, 0, 1), 3);
}

}  // namespace

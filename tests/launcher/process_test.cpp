// Starting the game: the reason an exec failed reaches the caller through the pipe; a
// program that starts gives no reason.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "launcher_fixture.h"
#include "platform/process.h"

namespace {

struct StartCase {
  const char* program;
  const char* reason;
};

TEST(StartDetached, TellsWhyTheProgramDidNotStart) {
  std::ofstream("plain_file.txt") << "not a program\n";
  chmod("plain_file.txt", 0644);
  const StartCase cases[] = {
      {"./no_such_program", "cannot start ./no_such_program: No such file or directory"},
      {"./plain_file.txt", "cannot start ./plain_file.txt: Permission denied"},  // not executable
      {".", "cannot start .: Permission denied"},                                // a folder
      {"", "no program is named"},
  };
  for (const StartCase& c : cases) {
    EXPECT_EQ(startDetached({c.program, "word"}), c.reason) << c.program;
  }
  std::remove("plain_file.txt");
}

TEST(StartDetached, AStartedProgramGivesNoReason) {
  std::remove("recorded_args.txt");
  EXPECT_EQ(startDetached({LAUNCHER_RECORDER, "a b", "$(x)"}), "");
  ASSERT_TRUE(waitForFile("recorded_args.txt"));
  EXPECT_EQ(readFile("recorded_args.txt"), std::string(LAUNCHER_RECORDER) + "\na b\n$(x)\n");
}

}  // namespace

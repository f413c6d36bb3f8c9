// The overlay's list of problems: the last flagged lines of the report, one line each.
#include "app/dev_tools.h"

#include <gtest/gtest.h>

#include <string>

TEST(RecentProblemsTest, KeepsTheLastFlaggedLinesCutToOneLine) {
  RECENT_PROBLEMS problems;
  add_report_sink(&problems);
  log_line("an ordinary line");
  for (int i = 1; i <= 4; ++i) log_bug("problem %d", i);
  log_bug("in `main', stack traceback:\n\t[C]: in ?");
  log_bug("%s", std::string(200, 'x').c_str());
  remove_report_sink(&problems);
  log_bug("after removal");
  ASSERT_EQ(problems.lines().size(), RECENT_PROBLEMS::KEPT);
  EXPECT_EQ(problems.lines()[0], "problem 4");
  EXPECT_EQ(problems.lines()[1], "in `main', stack traceback:");
  EXPECT_EQ(problems.lines()[2], std::string(RECENT_PROBLEMS::WIDEST - 3, 'x') + "...");
}

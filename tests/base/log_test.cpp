// The one failure report: severities, sinks in order, the fatal code, the log file.
#include "base/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lines reach the sinks that are registered at the time of the call, so first, removed after the
// fatal report, holds three lines and second holds four.
TEST(ReportTest, EverySinkGetsEachLineWithItsSeverity) {
  MEMORY_SINK first, second;
  add_report_sink(&first);
  add_report_sink(&second);
  log_line("plain %d", 1);
  log_bug("flagged %s", "two");
  report_fatal(7, "fatal %c", '3');
  remove_report_sink(&first);
  log_line("only the second");
  remove_report_sink(&second);
  // clear_fatal resets the fatal code set above so it does not carry into later tests.
  clear_fatal();
  ASSERT_EQ(first.lines.size(), 3u);
  EXPECT_EQ(first.lines[0].severity, SEVERITY::LINE);
  EXPECT_EQ(first.lines[0].text, "plain 1");
  EXPECT_EQ(first.lines[1].severity, SEVERITY::FLAGGED);
  EXPECT_EQ(first.lines[1].text, "flagged two");
  EXPECT_EQ(first.lines[2].severity, SEVERITY::FATAL);
  EXPECT_EQ(first.lines[2].text, "fatal 3");
  ASSERT_EQ(second.lines.size(), 4u);
  EXPECT_EQ(second.lines[3].text, "only the second");
}

TEST(ReportTest, FatalCodeStaysUntilClearedAndMayComeWithoutALine) {
  MEMORY_SINK sink;
  add_report_sink(&sink);
  EXPECT_EQ(fatal_code(), 0);
  // A null format records the code but writes no line, so the sink's only line is "not fatal".
  report_fatal(3, nullptr);
  EXPECT_EQ(fatal_code(), 3);
  log_line("not fatal");
  EXPECT_EQ(fatal_code(), 3);
  clear_fatal();
  EXPECT_EQ(fatal_code(), 0);
  remove_report_sink(&sink);
  EXPECT_EQ(sink.lines.size(), 1u);  // the code alone writes nothing
}

TEST(ReportTest, FileSinkPrefixesFlaggedLinesAndNothingMakesTheFileUnasked) {
  // Any file left by an earlier run is removed first, so the existence check below reflects this
  // run only.
  std::remove("report_test.txt");
  log_bug("before any file");  // reaches standard error only
  EXPECT_FALSE(std::ifstream("report_test.txt").good());
  {
    FILE_SINK file("report_test.txt");
    ASSERT_TRUE(file.is_open());
    add_report_sink(&file);
    log_line("ordinary");
    // In the file a fatal line gets the "### BUG ### " prefix while an ordinary line is written as
    // is; flush_report runs before the sink is removed and the block ends before the file is read
    // back.
    report_fatal(1, "the end");
    flush_report();
    remove_report_sink(&file);
  }
  clear_fatal();
  EXPECT_EQ(read_file("report_test.txt"), "ordinary\n### BUG ### the end\n");
}

TEST(ReportTest, LongLinesArriveWhole) {
  MEMORY_SINK sink;
  add_report_sink(&sink);
  // 5000 characters plus "|" checks that formatting does not cut a line at some fixed buffer size.
  std::string long_text(5000, 'a');
  log_line("%s|", long_text.c_str());
  remove_report_sink(&sink);
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.lines[0].text, long_text + "|");
}

}  // namespace

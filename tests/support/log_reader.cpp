/*
 * Hooks a memory sink into the report for the reader's lifetime and answers queries over what it
 * collected. Every query rebuilds the lines from the sink, so nothing is consumed and later
 * queries still see earlier lines.
 */
#include "support/log_reader.h"

#include <algorithm>

#include "base/log.h"

LogReader::LogReader() {
  // Only lines reported after this call reach the sink; the destructor must unhook it before the
  // sink member is destroyed.
  add_report_sink(&sink);
}

LogReader::~LogReader() {
  remove_report_sink(&sink);
}

// The lines as log.txt has them: flagged ones carry their prefix.
std::vector<std::string> LogReader::new_lines() {
  std::vector<std::string> lines;
  for (const MEMORY_SINK::ENTRY& entry : sink.lines) {
    // Any severity other than LINE gets the "### BUG ### " prefix, so callers match flagged lines
    // with that prefix included.
    lines.push_back(entry.severity == SEVERITY::LINE ? entry.text : "### BUG ### " + entry.text);
  }
  return lines;
}

bool LogReader::has_line(const std::string& line) {
  return count_line(line) > 0;
}

int LogReader::count_line(const std::string& line) {
  std::vector<std::string> lines = new_lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

bool LogReader::has_prefix(const std::string& start) {
  for (const std::string& line : new_lines()) {
    // rfind with position 0 can only match at the start, so this tests for a prefix.
    if (line.rfind(start, 0) == 0) return true;
  }
  return false;
}

// Reads the lines the log received since the reader was made, as log.txt shows them.
#pragma once

#include <string>
#include <vector>

#include "base/log.h"

class LogReader {
 public:
  LogReader();  // listens to the report from here on
  ~LogReader();
  LogReader(const LogReader&) = delete;
  LogReader& operator=(const LogReader&) = delete;
  std::vector<std::string> new_lines();  // lines written since
  bool has_line(const std::string& line);
  int count_line(const std::string& line);
  bool has_prefix(const std::string& start);  // a line that begins so

 private:
  MEMORY_SINK sink;
};

// Reads the lines the game's log received since the reader was made.
#pragma once

#include <string>
#include <vector>

class LogReader {
 public:
  LogReader();                           // flushes the log and marks its current end
  std::vector<std::string> new_lines();  // lines written since, flushing first
  bool has_line(const std::string& line);
  int count_line(const std::string& line);

 private:
  long start = 0;
};

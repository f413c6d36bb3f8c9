#include "support/log_reader.h"

#include <algorithm>
#include <cstdio>

#include "core/game.h"

static long log_size() {
  THE_GAME::inst()->flush_log();
  FILE* f = std::fopen("log.txt", "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fclose(f);
  return size;
}

LogReader::LogReader() : start(log_size()) {}

std::vector<std::string> LogReader::new_lines() {
  std::vector<std::string> lines;
  THE_GAME::inst()->flush_log();
  FILE* f = std::fopen("log.txt", "rb");
  if (!f) return lines;
  std::fseek(f, start, SEEK_SET);
  std::string line;
  for (int c; (c = std::fgetc(f)) != EOF;) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  std::fclose(f);
  return lines;
}

bool LogReader::has_line(const std::string& line) {
  return count_line(line) > 0;
}

int LogReader::count_line(const std::string& line) {
  std::vector<std::string> lines = new_lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

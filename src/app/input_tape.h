// The input of a run as a tape: lines replayed from an input file frame by frame, and the
// player's input recorded into one, in the format of input_file.h.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/input_file.h"
#include "app/run_options.h"

class INPUT_TAPE {
 public:
  INPUT_TAPE() = default;
  ~INPUT_TAPE() { close(); }
  INPUT_TAPE(const INPUT_TAPE&) = delete;
  INPUT_TAPE& operator=(const INPUT_TAPE&) = delete;

  // Reads and checks the input file and creates the record file the options name. False
  // with a message naming the file (and the line) on the first failure.
  bool open(const RUN_OPTIONS& options, std::string* error);
  bool is_replaying() const { return replaying; }
  bool is_recording() const { return record_file != nullptr; }

  // The next replayed line of `frame`, or none when that frame has no more.
  const INPUT_LINE* next(int frame);
  bool has_more() const { return replaying && cursor < lines.size(); }

  void record(const INPUT_LINE& line);
  void close();  // ends the recording; the tape replays nothing more

 private:
  std::vector<INPUT_LINE> lines;
  size_t cursor = 0;
  bool replaying = false;
  FILE* record_file = nullptr;
};

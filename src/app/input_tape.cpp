// Replaying and recording input files.
#include "app/input_tape.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/key_names.h"

namespace {

// A regular file only: a folder opens as an empty stream and would replay nothing.
bool read_text(const std::string& path, std::string* text) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return !in.bad();
}

}  // namespace

bool INPUT_TAPE::open(const RUN_OPTIONS& options, std::string* error) {
  close();
  if (!options.input_path.empty()) {
    std::string text;
    std::string why;
    if (!read_text(options.input_path, &text)) {
      *error = "cannot read input file '" + options.input_path + "'";
      return false;
    }
    if (!parse_input(text, &lines, &why)) {
      *error = "input file '" + options.input_path + "', " + why;
      lines.clear();
      return false;
    }
    replaying = true;
  }
  if (!options.record_path.empty()) {
    record_file = std::fopen(options.record_path.c_str(), "w");
    if (!record_file) {
      *error = "cannot create record file '" + options.record_path + "'";
      return false;
    }
    std::fputs("# frame event arguments\n", record_file);
  }
  return true;
}

const INPUT_LINE* INPUT_TAPE::next(int frame) {
  if (cursor >= lines.size() || lines[cursor].frame > frame) return nullptr;
  return &lines[cursor++];
}

void INPUT_TAPE::record(const INPUT_LINE& line) {
  if (!record_file) return;
  std::string text = format_input_line(line);
  bool key = line.kind == INPUT_KEY_DOWN || line.kind == INPUT_KEY_UP;
  if (key && key_code_of(line.text.c_str()) == 0) {
    // A media or vendor key has no fixed name to replay by: kept in sight, left out.
    text = "# " + text + "   (a key replays cannot name)";
  }
  std::fputs(text.c_str(), record_file);
  std::fputc('\n', record_file);
  std::fflush(record_file);  // a crash keeps the session up to here
}

void INPUT_TAPE::close() {
  if (record_file) std::fclose(record_file);
  record_file = nullptr;
  lines.clear();
  cursor = 0;
  replaying = false;
}

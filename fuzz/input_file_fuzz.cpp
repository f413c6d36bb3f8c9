// Input files: any bytes parsed as the lines of a replay. A file is taken whole or
// refused with the line and the reason; what is taken formats back into lines that
// parse to the same events, and a refusal's message holds only printable bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<INPUT_LINE> lines;
  std::string error;
  if (!parse_input(text, &lines, &error)) {
    if (error.empty()) std::abort();
    for (unsigned char c : error) {
      if (c < 0x20 || c >= 0x7f) std::abort();  // no byte of the file reaches a terminal raw
    }
    return 0;
  }
  std::string again;
  for (const INPUT_LINE& line : lines) again += format_input_line(line) + "\n";
  std::vector<INPUT_LINE> reread;
  if (!parse_input(again, &reread, &error) || reread.size() != lines.size()) std::abort();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (reread[i].frame != lines[i].frame || reread[i].kind != lines[i].kind) std::abort();
  }
  return 0;
}

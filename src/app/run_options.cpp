// Reading the run options from the command line.
#include "app/run_options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "base/utils.h"

namespace {

// The text after "name=" when `word` starts with it (any letter case), else none.
const char* value_of(const char* word, const char* name) {
  size_t n = std::strlen(name);
  // The name must be followed directly by '='. So "frames" alone or "framesx=3" gives null, which
  // also keeps "debug" and "debug_wait" from matching the "debug=" test.
  if (strncasecmp(word, name, n) != 0 || word[n] != '=') return nullptr;
  return word + n + 1;
}

bool read_frames(const char* value, int* frames, std::string* error) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(value, &end, 10);
  // strtol stops at the first non-digit, so "12x" leaves *end on 'x' and is refused. Also refused:
  // an empty value, overflow (errno set) and anything outside 1..INT_MAX.
  if (*value == '\0' || *end != '\0' || errno != 0 || v < 1 || v > INT_MAX) {
    *error = std::string("frames= wants a whole number of frames, 1 or more: '") + value + "'";
    return false;
  }
  *frames = static_cast<int>(v);
  return true;
}

bool read_port(const char* value, int* port, std::string* error) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(value, &end, 10);
  if (*value == '\0' || *end != '\0' || errno != 0 || v < 0 || v > 65535) {
    *error =
        std::string("debug= wants a port number, 0 to 65535 (0: any free port): '") + value + "'";
    return false;
  }
  *port = static_cast<int>(v);
  return true;
}

bool read_path(const char* value, const char* name, std::string* path, std::string* error) {
  if (*value == '\0') {
    *error = std::string(name) + "= wants a file name";
    return false;
  }
  *path = value;
  return true;
}

}  // namespace

bool read_run_options(int argc, char** argv, RUN_OPTIONS* options, std::string* error) {
  // Unrecognised words are skipped without error. A value option given twice keeps its last value.
  for (int i = 1; i < argc; ++i) {
    const char* word = argv[i];
    if (!word) continue;
    const char* value;
    if (!str_cmp(word, "headless")) {
      options->headless = true;
    } else if ((value = value_of(word, "frames"))) {
      if (!read_frames(value, &options->frames, error)) return false;
    } else if ((value = value_of(word, "input"))) {
      if (!read_path(value, "input", &options->input_path, error)) return false;
    } else if ((value = value_of(word, "record"))) {
      if (!read_path(value, "record", &options->record_path, error)) return false;
    } else if (!str_cmp(word, "debug")) {
      // A port set by an earlier "debug=PORT" is kept; a later "debug=PORT" still overrides the
      // default.
      if (options->debug_port < 0) options->debug_port = DEFAULT_DEBUG_PORT;
    } else if (!str_cmp(word, "debug_wait")) {
      options->debug_wait = true;
    } else if ((value = value_of(word, "debug"))) {
      if (!read_port(value, &options->debug_port, error)) return false;
    }
  }
  // Done after the loop, so "debug_wait" gets the default port whatever the word order, unless
  // some "debug=PORT" set one.
  if (options->debug_wait && options->debug_port < 0) options->debug_port = DEFAULT_DEBUG_PORT;
  // The paths are compared as text; an empty input path is never a conflict.
  if (!options->input_path.empty() && options->input_path == options->record_path) {
    *error = "input= and record= name the same file: recording would overwrite the input";
    return false;
  }
  return true;
}

bool is_run_option(const char* word) {
  // The same tests as read_run_options, without reading values: "frames=abc" counts as a run
  // option.
  return word && (!str_cmp(word, "headless") || value_of(word, "frames") ||
                  value_of(word, "input") || value_of(word, "record") || !str_cmp(word, "debug") ||
                  !str_cmp(word, "debug_wait") || value_of(word, "debug"));
}

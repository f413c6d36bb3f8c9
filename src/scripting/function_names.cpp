// The process-wide table of function names. Handles outlive the script states, so the
// engine may keep them in listeners and statics; the table only grows.
#include "scripting/function_names.h"

#include <deque>
#include <unordered_map>

namespace {

struct NAME_TABLE {
  std::deque<FUNCTION_NAME> names{FUNCTION_NAME{}};  // handle 0 stays unused; entries never move
  std::unordered_map<std::string, int> handles;
};

NAME_TABLE& table() {
  static NAME_TABLE t;
  return t;
}

// Consecutive dots give empty segments, as the lookup from the globals always did.
std::vector<std::string> split_dotted(const std::string& dotted) {
  std::vector<std::string> segments;
  size_t start = 0;
  for (size_t dot; (dot = dotted.find('.', start)) != std::string::npos; start = dot + 1) {
    segments.push_back(dotted.substr(start, dot - start));
  }
  segments.push_back(dotted.substr(start));
  return segments;
}

}  // namespace

int intern_function(const char* dotted) {
  NAME_TABLE& t = table();
  std::string name = dotted ? dotted : "";
  auto found = t.handles.find(name);
  if (found != t.handles.end()) return found->second;
  int fn = static_cast<int>(t.names.size());
  t.names.push_back(FUNCTION_NAME{name, split_dotted(name)});
  t.handles.emplace(std::move(name), fn);
  return fn;
}

const FUNCTION_NAME& function_name(int fn) {
  NAME_TABLE& t = table();
  if (fn <= 0 || static_cast<size_t>(fn) >= t.names.size()) return t.names[0];
  return t.names[static_cast<size_t>(fn)];
}

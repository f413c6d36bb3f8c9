#include "values/var_name.h"

#include <string>
#include <unordered_set>

const char* intern_var_name(const char* name) {
  static std::unordered_set<std::string> names;  // nodes never move: pointers stay valid
  return names.emplace(name ? name : "").first->c_str();
}

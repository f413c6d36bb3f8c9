// Script function names made into small handles: each dotted name is split into its
// segments once, so a call names its function without formatting or splitting text.
#pragma once

#include <string>
#include <vector>

struct FUNCTION_NAME {
  std::string dotted;                 // "door.on_click"
  std::vector<std::string> segments;  // "door", "on_click"
};

int intern_function(const char* dotted);  // the same handle for the same name; never 0
const FUNCTION_NAME& function_name(int fn);

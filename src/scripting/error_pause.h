// With "develop", an engine call into the scripts that fails need not end the game: the
// scribe hands the failure to an ERROR_PAUSE (the app's error screen), which answers how
// the game goes on.
#pragma once

#include <string>

enum class AFTER_ERROR {
  QUIT,   // fatal, as without develop
  RETRY,  // the failed call runs again, its function looked up anew
  SKIP,   // the call is left out, and every later call of that function too
};

struct SCRIPT_FAILURE {
  std::string function;   // the dotted name the engine called
  std::string line;       // the failure line, as logged
  std::string detail;     // which argument was wrong, or ""
  std::string traceback;  // "stack traceback:\n\t..." or ""
};

class ERROR_PAUSE {
 public:
  virtual ~ERROR_PAUSE() = default;
  // Called with the game stopped in the failed call; returns when the author has chosen.
  virtual AFTER_ERROR on_script_error(const SCRIPT_FAILURE& failure) = 0;
};

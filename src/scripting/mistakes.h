// With "develop", the mistakes that scripts make in silence (an unknown name, an event
// nobody listens to, a variable given another kind) are reported: one flagged line each,
// with the calling script's file and line, once per place.
#pragma once

#include <lua5.2/lua.hpp>

#include <string>
#include <unordered_set>

#include "scripting/script_context.h"

class OBJECT;

class MISTAKES {
 public:
  static constexpr size_t MOST_PLACES = 4096;  // places remembered; later ones go unsaid

  // "data/script/x.lua:12: <what>" for the script line that called the running engine
  // function, unless that place has been reported already.
  void report(lua_State* L, const std::string& what);
  size_t places() const { return reported.size(); }

 private:
  std::unordered_set<std::string> reported;  // "source:line function"
};

// The mistakes of the running engine function's world; none without develop.
inline MISTAKES* mistakes_of(lua_State* L) {
  return script_context(L).mistakes;
}

// Reports `what` if develop is on; `what` is built only then.
template <typename DESCRIBE>
void report_mistake(lua_State* L, DESCRIBE describe) {
  if (MISTAKES* m = mistakes_of(L)) m->report(L, describe());
}

// The name of a value's kind as a variable holds it: "a number", "a string", ...
const char* kind_of_value(const class VALUE* value);
// The images and sprites the drawing and measuring functions look up by name.
void report_unknown_image(lua_State* L, const char* name);
void report_unknown_sprite(lua_State* L, const char* name);
// With develop (the caller checks): a font name the device does not know, which draws
// with the fixed font instead.
void check_font_name(lua_State* L, const char* name);

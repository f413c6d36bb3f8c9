// Reporting the silent mistakes of scripts with "develop"; see mistakes.h.
#include "scripting/mistakes.h"

#include "base/log.h"
#include "base/utils.h"
#include "scripting/args.h"
#include "values/value.h"

void MISTAKES::report(lua_State* L, const std::string& what) {
  lua_Debug ar;
  std::string place = "?";
  // Level 1: the script function that called the engine function running now.
  if (lua_getstack(L, 1, &ar) && lua_getinfo(L, "Sl", &ar)) {
    place = std::string(ar.short_src) + ":" + std::to_string(ar.currentline);
  }
  // Each engine function once per place: one line may make several mistakes.
  std::string key = place + " " + running_function(L);
  if (reported.count(key) || reported.size() >= MOST_PLACES) return;
  reported.insert(key);
  log_bug("%s: %s", place.c_str(), what.c_str());
}

const char* kind_of_value(const VALUE* value) {
  if (!value) return "no value";
  if (value->to_str()) return "a string";
  if (value->to_bool()) return "a boolean";
  if (value->to_double()) return "a number";
  if (value->to_int()) return "an integer";
  return "no value";
}

void report_unknown_image(lua_State* L, const char* name) {
  report_mistake(L, [&] {
    return std::string(running_function(L)) + ": no image named \"" + (name ? name : "") + "\"";
  });
}

void report_unknown_sprite(lua_State* L, const char* name) {
  report_mistake(L, [&] {
    return std::string(running_function(L)) + ": no sprite named \"" + (name ? name : "") + "\"";
  });
}

void check_font_name(lua_State* L, const char* name) {
  if (!name || !str_cmp(name, "Ombrin") || !str_cmp(name, "Fixed")) return;
  report_mistake(L, [&] {
    return std::string(running_function(L)) + ": no font named \"" + name +
           "\", the fixed font is used";
  });
}

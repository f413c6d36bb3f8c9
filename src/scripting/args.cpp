#include "scripting/args.h"

#include <cstdlib>

#include "core/game.h"
#include "core/utils.h"

const char* const NOT_ENOUGH_ARGUMENTS = "not enough arguments";
const char* const INCORRECT_ARGUMENTS = "incorrect arguments";

void raise_error(lua_State* L, const char* message) {
  lua_pushstring(L, message);
  lua_error(L);
  std::abort();  // lua_error never returns
}

void require_args(lua_State* L, int count) {
  if (lua_gettop(L) < count) raise_error(L, NOT_ENOUGH_ARGUMENTS);
}

void require_args_incorrect(lua_State* L, int count) {
  if (lua_gettop(L) < count) raise_error(L, INCORRECT_ARGUMENTS);
}

void require_number(lua_State* L, int index) {
  if (!lua_isnumber(L, index)) raise_error(L, INCORRECT_ARGUMENTS);
}

void require_string(lua_State* L, int index) {
  if (!lua_isstring(L, index)) raise_error(L, INCORRECT_ARGUMENTS);
}

void require_numbers(lua_State* L, int first, int last) {
  for (int i = first; i <= last; ++i) require_number(L, i);
}

int arg_int(lua_State* L, int index) {
  return trunc_int(lua_tonumber(L, index));
}
float arg_float(lua_State* L, int index) {
  return static_cast<float>(lua_tonumber(L, index));
}
double arg_double(lua_State* L, int index) {
  return lua_tonumber(L, index);
}

const char* arg_str(lua_State* L, int index) {
  const char* s = lua_tostring(L, index);
  return s ? s : "";
}

OBJECT* global_object() {
  return THE_GAME::inst()->get_global_obj();
}

void push_id(lua_State* L, int id) {
  lua_pushinteger(L, id);
}

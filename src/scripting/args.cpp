#include "scripting/args.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/utils.h"
#include "scripting/script_context.h"
#include "values/var_name.h"
#include "world/world.h"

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

void arg_numbers(lua_State* L, int first, int last, double* out) {
  for (int i = first; i <= last; ++i) {
    int is_number = 0;
    out[i - first] = lua_tonumberx(L, i, &is_number);
    if (!is_number) require_number(L, i);  // raises as the plain test does
  }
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

// Lua keeps one copy of each short string, so the text pointer of a name the scripts use
// again and again is the same each time: a small cache from that pointer to the interned
// name saves hashing the text. The cached string is kept alive in the state's registry,
// so its memory cannot come back holding another string while the state lives (states
// forget the cache when they close). Past a limit of kept strings (names made on the fly)
// an entry is confirmed by comparing the texts instead.
namespace {

constexpr int MAX_ANCHORED = 4096;

struct NAME_ENTRY {
  const char* text = nullptr;
  const char* name = nullptr;
  bool anchored = false;
};
NAME_ENTRY name_cache[256];
int anchored_names = 0;

}  // namespace

const char* arg_var_name(lua_State* L, int index) {
  const char* text = lua_tostring(L, index);
  if (!text) return nullptr;
  NAME_ENTRY& e = name_cache[(reinterpret_cast<uintptr_t>(text) >> 4) & 255];
  if (e.text == text && (e.anchored || std::strcmp(e.name, text) == 0)) return e.name;
  e.text = text;
  e.name = intern_var_name(text);
  e.anchored = anchored_names < MAX_ANCHORED && lua_checkstack(L, 1);
  if (e.anchored) {
    ++anchored_names;
    lua_pushvalue(L, index);
    luaL_ref(L, LUA_REGISTRYINDEX);
  }
  return e.name;
}

void forget_var_name_cache() {
  for (NAME_ENTRY& e : name_cache) e = NAME_ENTRY();
  anchored_names = 0;
}

OBJECT* global_object(lua_State* L) {
  return script_context(L).world->get_global_obj();
}

void push_id(lua_State* L, int id) {
  lua_pushinteger(L, id);
}

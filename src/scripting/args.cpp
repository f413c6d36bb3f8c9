#include "scripting/args.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/utils.h"
#include "scripting/lua_state.h"
#include "scripting/script_context.h"
#include "values/var_name.h"
#include "world/world.h"

const char* const NOT_ENOUGH_ARGUMENTS = "not enough arguments";
const char* const INCORRECT_ARGUMENTS = "incorrect arguments";

// The failure path: each check notes what was wrong before it raises, so the report of
// the error can name the function and the argument. Nothing C++ may be alive when
// lua_error unwinds, so the note is built and stored in a function that has returned.
namespace {

std::string pending_detail;             // the last failed check's line
const char* pending_message = nullptr;  // the error value it goes with

constexpr size_t SHOWN_CHARS = 40;

std::string shown_string(const char* text, size_t length) {
  std::string out = "\"";
  for (size_t i = 0; i < length && i < SHOWN_CHARS; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02x", c);
      out += code;
    }
  }
  return out + (length > SHOWN_CHARS ? "...\"" : "\"");
}

std::string describe_argument(lua_State* L, int index) {
  if (index > lua_gettop(L)) return "no value";
  switch (lua_type(L, index)) {
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      return "string " + shown_string(text, length);
    }
    case LUA_TNUMBER: {
      char number[40];
      std::snprintf(number, sizeof number, "number %.14g", lua_tonumber(L, index));
      return number;
    }
    case LUA_TBOOLEAN:
      return lua_toboolean(L, index) ? "boolean true" : "boolean false";
    default:
      return luaL_typename(L, index);
  }
}

void note(const char* message, std::string detail) {
  pending_message = message;
  pending_detail = std::move(detail);
}

void note_argument(lua_State* L, int index, const char* expected) {
  note(INCORRECT_ARGUMENTS, std::string(running_function(L)) + ": argument " +
                                std::to_string(index) + " must be " + expected + ", got " +
                                describe_argument(L, index));
}

void note_count(lua_State* L, const char* message, int count) {
  note(message, std::string(running_function(L)) + ": needs " + std::to_string(count) +
                    (count == 1 ? " argument, got " : " arguments, got ") +
                    std::to_string(lua_gettop(L)));
}

// A check that raised the fixed message on its own: every argument given, as they came.
void note_arguments(lua_State* L, const char* message) {
  std::string given;
  for (int i = 1; i <= lua_gettop(L) && i <= 8; ++i) {
    given += (i > 1 ? ", " : "") + describe_argument(L, i);
  }
  note(message, std::string(running_function(L)) + ": " + message + ", got (" + given + ")");
}

[[noreturn]] void raise_noted(lua_State* L, const char* message) {
  lua_pushstring(L, message);
  lua_error(L);
  std::abort();  // lua_error never returns
}

[[noreturn]] void raise_count_error(lua_State* L, const char* message, int count) {
  note_count(L, message, count);
  raise_noted(L, message);
}

}  // namespace

// By its registration: upvalue 1 is its fun_table entry, upvalue 2 the context.
const char* running_function(lua_State* L) {
  if (lua_type(L, lua_upvalueindex(2)) != LUA_TLIGHTUSERDATA) return "?";
  return static_cast<const fun_type*>(lua_touserdata(L, lua_upvalueindex(1)))->name;
}

std::string take_argument_detail(const char* message) {
  std::string taken;
  if (message && pending_message && std::strcmp(message, pending_message) == 0) {
    taken.swap(pending_detail);
  }
  pending_message = nullptr;
  pending_detail.clear();
  return taken;
}

void raise_error(lua_State* L, const char* message) {
  if (message == INCORRECT_ARGUMENTS || message == NOT_ENOUGH_ARGUMENTS) {
    note_arguments(L, message);
  }
  raise_noted(L, message);
}

void raise_argument_error(lua_State* L, int index, const char* expected) {
  note_argument(L, index, expected);
  raise_noted(L, INCORRECT_ARGUMENTS);
}

void require_args(lua_State* L, int count) {
  if (lua_gettop(L) < count) raise_count_error(L, NOT_ENOUGH_ARGUMENTS, count);
}

void require_args_incorrect(lua_State* L, int count) {
  if (lua_gettop(L) < count) raise_count_error(L, INCORRECT_ARGUMENTS, count);
}

void require_number(lua_State* L, int index) {
  if (!lua_isnumber(L, index)) raise_argument_error(L, index, "a number");
}

void require_string(lua_State* L, int index) {
  if (!lua_isstring(L, index)) raise_argument_error(L, index, "a string");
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

// What the author's tools ask of scripting: live reload of one script into a running
// state, the count of live coroutines for the debug overlay, the author's mode and the
// console's lines.
#include <lua5.2/lua.hpp>

#include <string>

#include "base/log.h"
#include "objects/file.h"
#include "scripting/lua_state.h"
#include "scripting/mistakes.h"
#include "scripting/scribe.h"
#include "world/world.h"

namespace {

const O_FILE* script_file(WORLD* world, const char* path) {
  OBJECT* obj = world->objects().find_object_varval(T_FILE, "filepath", path);
  const O_FILE* file = obj ? obj->to_file() : nullptr;
  return file && file->get_file() ? file : nullptr;
}

}  // namespace

// Compiled first, so a syntax error leaves the old functions in place; then the file's
// top-level code runs as at its first load, replacing functions and keeping every other
// global and object.
bool THE_SCRIBE::reload(const char* name, const char* path) {
  LUA_STATE* state = live_state(name);
  const O_FILE* file = path ? script_file(context.world, path) : nullptr;
  if (!state || !state->get_lua() || !file) return false;
  lua_State* L = state->get_lua();
  int top = lua_gettop(L);
  std::string chunk = std::string("@") + path;  // messages read "data/script/x.lua:3: ..."
  const char* text = reinterpret_cast<const char*>(file->get_file());
  size_t size = static_cast<size_t>(file->get_file_size() - 1);  // without the zero
  // Text only, as at the first load: a precompiled chunk would run unverified.
  bool compiled = luaL_loadbufferx(L, text, size, chunk.c_str(), "t") == LUA_OK;
  bool ok = compiled && lua_pcall(L, 0, 0, MESSAGE_HANDLER_INDEX) == LUA_OK;
  if (!ok) {
    // A run-time error comes with the stack the state's message handler took.
    const char* msg = lua_tostring(L, -1);
    std::string why = msg ? msg : compiled ? "(error object is not a string)" : "";
    if (compiled) why += "\n" + take_traceback();
    log_bug("Live reload of %s failed, the old code stays: %s", path, why.c_str());
  }
  lua_settop(L, top);
  return ok;
}

int THE_SCRIBE::live_thread_count() const {
  int count = 0;
  for (const LUA_STATE* state : states) {
    if (!state) continue;
    for (const LUA_THREAD* thread : state->get_threads()) count += thread && !thread->is_broken();
  }
  return count;
}

void THE_SCRIBE::set_develop(bool develop, ERROR_PAUSE* pause) {
  mistakes.reset(develop ? new MISTAKES : nullptr);
  context.mistakes = mistakes.get();
  error_pause = develop ? pause : nullptr;
}

namespace {

// print, while a console line runs: its text goes to the console (upvalue 1).
int console_print(lua_State* L) {
  auto* out = static_cast<std::string*>(lua_touserdata(L, lua_upvalueindex(1)));
  for (int i = 1; i <= lua_gettop(L); ++i) {
    size_t length = 0;
    const char* text = luaL_tolstring(L, i, &length);  // may raise: nothing here to unwind
    if (i > 1) out->push_back('\t');
    out->append(text, length);
    lua_pop(L, 1);
  }
  out->push_back('\n');
  return 0;
}

// Runs the chunk at 1 and leaves its values as one text, tab-separated; run protected,
// since __tostring may raise.
int run_console_chunk(lua_State* L) {
  lua_call(L, 0, LUA_MULTRET);
  int results = lua_gettop(L);
  luaL_checkstack(L, 2 * results + 1, "too many results");
  for (int i = 1; i <= results; ++i) {
    if (i > 1) lua_pushliteral(L, "\t");
    luaL_tolstring(L, i, nullptr);
  }
  lua_concat(L, results > 0 ? 2 * results - 1 : 0);
  return 1;
}

// The line as an expression ("return " in front) when it compiles as one, so that
// `get("room_id")` shows its value; else as a statement.
bool load_console_line(lua_State* L, const std::string& line) {
  std::string expression = "return " + line;
  if (luaL_loadbufferx(L, expression.data(), expression.size(), "=console", "t") == LUA_OK) {
    return true;
  }
  lua_pop(L, 1);
  return luaL_loadbufferx(L, line.data(), line.size(), "=console", "t") == LUA_OK;
}

}  // namespace

bool THE_SCRIBE::run_line(const std::string& line, std::string* output) {
  output->clear();
  LUA_STATE* state = main_state();
  lua_State* L = state ? state->get_lua() : nullptr;
  if (!L) {
    *output = "no script state yet";
    return false;
  }
  int top = lua_gettop(L);
  lua_getglobal(L, "print");  // put back afterwards
  std::string printed;
  lua_pushlightuserdata(L, &printed);
  lua_pushcclosure(L, console_print, 1);
  lua_setglobal(L, "print");
  bool ok = false;
  lua_pushcfunction(L, run_console_chunk);
  if (load_console_line(L, line)) {
    ok = lua_pcall(L, 1, 1, 0) == LUA_OK;
  } else {
    lua_remove(L, -2);  // run_console_chunk; the compile error stays
  }
  const char* text = lua_tostring(L, -1);
  *output = printed + (text ? text : ok ? "" : "(error object is not a string)");
  if (!output->empty() && output->back() == '\n') output->pop_back();
  lua_pushvalue(L, top + 1);
  lua_setglobal(L, "print");
  lua_settop(L, top);
  return ok;
}

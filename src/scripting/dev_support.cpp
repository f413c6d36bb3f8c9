// What the author's tools ask of scripting: live reload of one script into a running
// state, and the count of live coroutines for the debug overlay.
#include <lua5.2/lua.hpp>

#include <string>

#include "base/log.h"
#include "objects/file.h"
#include "scripting/lua_state.h"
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

// THE_SCRIBE: the scripting singleton. It keeps the named script states (one Lua
// interpreter each; the engine uses only MAIN_STATE), resumes their coroutines once per
// frame and carries the engine's calls into the scripts. Only src/scripting sees Lua;
// the rest of the engine comes in through objects/scripts.h.
#pragma once

#include <string>
#include <vector>

#include "scripting/lua_state.h"

class VARSET;

// The one script state the engine makes and calls; every script file runs in it.
constexpr const char* MAIN_STATE = "Main";

extern int lua_memory_record;  // highest such sum so far

class THE_SCRIBE {
 public:
  static THE_SCRIBE* inst() {  // created on first use; the entry point deletes it
    if (!p_inst) p_inst = new THE_SCRIBE;
    return p_inst;
  }
  static bool exists() { return p_inst != nullptr; }
  ~THE_SCRIBE();
  THE_SCRIBE(const THE_SCRIBE&) = delete;
  THE_SCRIBE& operator=(const THE_SCRIBE&) = delete;

  void start(const char* root);
  const char* get_root() const { return root.c_str(); }

  void load();  // MAIN_STATE from "data/script/Main.lua"
  void load(const char* name, const char* file);
  // Live reload: runs the script file object of that path again in the named state. A
  // failure is logged and leaves the state and the game as they were; false then.
  bool reload(const char* name, const char* file);
  int live_thread_count() const;  // coroutines not yet ended, in every state
  LUA_STATE* find_lua_state(const char* name);
  bool state_exists(const char* name) const { return live_state(name) != nullptr; }
  LUA_STATE* live_state(const char* name) const;  // as find_lua_state, without the log line
  LUA_STATE* main_state() {                       // live_state(MAIN_STATE), remembered
    return main_cache && !main_cache->is_broken() ? main_cache : find_main_state();
  }
  LUA_THREAD* create_lua_thread(const char* name);
  void kill_lua_thread(lua_State* state);

  void step();
  void tidy();
  void purge();
  void clear();
  void errmsg(const char* str);
  const std::vector<LUA_STATE*>& get_states() const { return states; }

  // Synchronous protected call of a dotted function name; see the signature letters
  // d, i, s, t before an optional '>' and the result letters after it.
  void lua_fun_va(const char* lt_name, const char* func, const char* sig, ...);
  // The same function started as a coroutine, resumed once per frame while it yields.
  void lua_call_va(const char* lt_name, const char* func, const char* sig, ...);

  // The engine's own calls, by function handle (objects/scripts.h): a listener fn(id[, vs])
  // in a state already found, fn(ids...) synchronously, and fn(ids...) as a coroutine.
  void call_listener(LUA_STATE* state, int fn, int id, VARSET* vs);
  void call(const char* lt_name, int fn, const int* ids, int count);
  void start(const char* lt_name, int fn, const int* ids, int count);

 private:
  THE_SCRIBE();
  LUA_STATE* find_main_state();
  static THE_SCRIBE* p_inst;

  std::string root;
  std::vector<LUA_STATE*> states;   // owned, creation order
  LUA_STATE* main_cache = nullptr;  // a live MAIN_STATE seen last; forgotten when states go
};

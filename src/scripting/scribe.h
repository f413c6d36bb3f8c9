// THE_SCRIBE: the scripting singleton. It keeps the named script states (one Lua
// interpreter each; the engine uses only "Main"), resumes their coroutines once per
// frame and carries the engine's calls into the scripts. Only src/scripting sees Lua.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

struct lua_State;
class LUA_STATE;
class LUA_THREAD;

extern int lua_memory_usage;   // KB in use by all live states after the last step pass
extern int lua_memory_record;  // highest such sum so far

class THE_SCRIBE {
 public:
  static THE_SCRIBE* inst();  // created on first use; the entry point deletes it
  static bool exists() { return p_inst != nullptr; }
  ~THE_SCRIBE();
  THE_SCRIBE(const THE_SCRIBE&) = delete;
  THE_SCRIBE& operator=(const THE_SCRIBE&) = delete;

  void start(const char* root);
  const char* get_root() const { return root.c_str(); }

  void load();  // "Main" from "data/script/Main.lua"
  void load(const char* name, const char* file);
  // Live reload: runs the script file object of that path again in the named state. A
  // failure is logged and leaves the state and the game as they were; false then.
  bool reload(const char* name, const char* file);
  int live_thread_count() const;  // coroutines not yet ended, in every state
  LUA_STATE* find_lua_state(const char* name);
  bool state_exists(const char* name) const { return live_state(name) != nullptr; }
  LUA_STATE* live_state(const char* name) const;  // as find_lua_state, without the log line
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
  // The same call in a state the caller has already found (events call many listeners).
  void lua_fun_in(LUA_STATE* state, const char* func, const char* sig, ...);
  // The same function started as a coroutine, resumed once per frame while it yields.
  void lua_call_va(const char* lt_name, const char* func, const char* sig, ...);

 private:
  THE_SCRIBE();
  void call_in_state(LUA_STATE* state, const char* lt_name, const char* func, const char* sig,
                     va_list* ap);
  static THE_SCRIBE* p_inst;

  std::string root;
  std::vector<LUA_STATE*> states;  // owned, creation order
};

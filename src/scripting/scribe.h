// THE_SCRIBE: the engine's script door. It keeps the named script states (one Lua
// interpreter each; the engine uses only MAIN_STATE), resumes their coroutines once per
// frame and carries the engine's calls into the scripts. Only src/scripting sees Lua;
// the rest of the engine comes in through objects/script_door.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "objects/script_door.h"
#include "scripting/call_profile.h"
#include "scripting/error_pause.h"
#include "scripting/lua_state.h"
#include "scripting/script_context.h"

class MISTAKES;
class VARSET;
class WORLD;

// The one script state the engine makes and calls; every script file runs in it.
constexpr const char* MAIN_STATE = "Main";

// Counts the game reports when it ends.
extern int lua_memory_usage;        // KB held by every state after the last step
extern int lua_memory_record;       // highest such sum so far
extern int debug_count_lua_state;   // LUA_STATEs alive
extern int debug_count_lua_thread;  // LUA_THREADs alive

class THE_SCRIBE : public SCRIPT_DOOR {
 public:
  // The world the script functions work on; it must outlive the scribe.
  explicit THE_SCRIBE(WORLD* world);
  ~THE_SCRIBE() override;
  THE_SCRIBE(const THE_SCRIBE&) = delete;
  THE_SCRIBE& operator=(const THE_SCRIBE&) = delete;

  void open(const char* root);
  const char* get_root() const { return root.c_str(); }
  WORLD* world() const { return context.world; }
  CALL_PROFILE& profile() { return call_profile; }
  // The debugger told of errors, listeners and new interpreters; none to stop telling.
  void set_debugger(SCRIPT_DEBUGGER* debugger) { context.debugger = debugger; }
  SCRIPT_DEBUGGER* debugger() const { return context.debugger; }

  // --- the door (door.cpp): every call goes to MAIN_STATE
  void load_main() override;  // MAIN_STATE from "data/script/Main.lua"
  void load(const char* path) override;
  bool ready() override;
  bool reload(const char* path) override;
  int live_coroutines() override;
  int function(const char* dotted_name) override;
  void call_listener(int fn, int id, VARSET* vs) override;
  void call_listeners(LISTENER_FEED& feed, VARSET* vs) override;
  void listener_run_begin() override;
  void listener_run_end() override;
  void call(int fn) override;
  void call(int fn, int id) override;
  void start(int fn) override;
  void start(int fn, int a, int b) override;
  void step() override;
  void tidy() override;
  void purge() override;
  void clear() override;
  void costliest(size_t count, std::vector<FUNCTION_COST>* out) override;

  // --- named states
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
  void errmsg(const char* str);
  const std::vector<LUA_STATE*>& get_states() const { return states; }

  // Synchronous protected call of a dotted function name; see the signature letters
  // d, i, s, t before an optional '>' and the result letters after it.
  void lua_fun_va(const char* lt_name, const char* func, const char* sig, ...);
  // The same function started as a coroutine, resumed once per frame while it yields.
  void lua_call_va(const char* lt_name, const char* func, const char* sig, ...);

  // The engine's own calls, by function handle: a listener fn(id[, vs]) in a state
  // already found, fn(ids...) synchronously, and fn(ids...) as a coroutine.
  void call_listener(LUA_STATE* state, int fn, int id, VARSET* vs);
  void call(const char* lt_name, int fn, const int* ids, int count);
  void start(const char* lt_name, int fn, const int* ids, int count);

  // --- the author's mode ("develop"), handed in once by the app
  // Script functions report silent mistakes (mistakes.h); failed engine calls go to
  // `pause`, when there is one, instead of ending the game.
  void set_develop(bool develop, ERROR_PAUSE* pause);
  bool pauses_on_error() const { return error_pause != nullptr; }
  bool is_skipped(int fn) const {
    return any_skipped && static_cast<size_t>(fn) < skipped.size() && skipped[fn];
  }
  // A failed engine call, its error value on top of L: logged (the failure line, the
  // argument detail, the traceback) and fatal, unless the error pause takes it; RETRY when
  // the call is to run again.
  AFTER_ERROR engine_call_failed(lua_State* L, int fn, const char* lt_name,
                                 const std::string& traceback);
  // A script file that does not compile: QUIT (fatal, as always) unless the error pause
  // takes it; RETRY to compile it again, SKIP to go on without it.
  AFTER_ERROR load_failed(const char* path, const char* message);
  // Runs one line of Lua in MAIN_STATE, as an expression when it is one: the values it
  // gives (and what it prints) as text; false with the error's message.
  bool run_line(const std::string& line, std::string* output);

 private:
  LUA_STATE* find_main_state();

  SCRIPT_CONTEXT context;  // handed to every state; its functions find the world in it
  CALL_PROFILE call_profile;
  std::string root;
  std::vector<LUA_STATE*> states;      // owned, creation order
  LUA_STATE* main_cache = nullptr;     // a live MAIN_STATE seen last; forgotten when states go
  std::unique_ptr<MISTAKES> mistakes;  // with develop only
  ERROR_PAUSE* error_pause = nullptr;  // with develop only
  bool paused = false;                 // inside the error pause now
  bool any_skipped = false;
  std::vector<bool> skipped;  // by function handle: calls the author chose to leave out
};

// Script states (one Lua interpreter each) and their coroutines.
#pragma once

#include <lua5.2/lua.hpp>

#include <new>
#include <string>
#include <vector>

#include "objects/script_door.h"
#include "scripting/script_context.h"

// A coroutine of a state, resumed once per frame while it yields.
class LUA_THREAD {
 public:
  explicit LUA_THREAD(SCRIPT_CONTEXT* context);  // its state's
  ~LUA_THREAD();
  LUA_THREAD(const LUA_THREAD&) = delete;
  LUA_THREAD& operator=(const LUA_THREAD&) = delete;

  void init();
  bool step();  // one resume; true while the coroutine should be kept
  void kill() { broken = true; }
  bool is_broken() const { return broken; }
  lua_State* get_lua() const { return m_state; }
  const char* get_fn_name() const;
  void set_fn_name(const char* str);
  int get_fn() const { return m_fn; }  // handle of the function the coroutine started with
  std::string traceback() const;       // of the coroutine, where it failed
  void set_fn(int fn) { m_fn = fn; }

 private:
  friend class LUA_STATE;
  SCRIPT_CONTEXT* context;       // the scribe's profile times each resume
  lua_State* m_state = nullptr;  // the coroutine
  lua_State* m_owner = nullptr;  // the interpreter whose registry keeps it alive
  int m_refkey = -1;             // registry reference; -1 when none
  int m_fn = 0;                  // function handle (function_names.h); 0 until set, naming ""
  bool broken = false;
  int ttl = 0;  // yields left; 0 means no limit
};

// The message handler of the engine's protected calls sits at the bottom of each state's
// main stack for the state's whole life: a call names it by index, pushing nothing.
constexpr int MESSAGE_HANDLER_INDEX = 1;

// After a failed protected call: the traceback the message handler took, once.
std::string take_traceback();
// Logs (flagged) which argument was wrong, when `message` is an argument check's error.
void log_argument_detail(const char* message);
// Logs (flagged) the traceback of a failure in function `func` (a coroutine's starting
// function for a coroutine), after the failure's own line.
void log_traceback(const char* func, const std::string& traceback);

// Registers every engine function of fun_table as a global of L, with the context the
// functions work on.
void register_engine_functions(lua_State* L, SCRIPT_CONTEXT* context);

// One interpreter with every engine function registered as a global.
class LUA_STATE {
 public:
  // `context` is the scribe's and outlives the state.
  LUA_STATE(SCRIPT_CONTEXT* context, const char* name, const char* file);
  ~LUA_STATE();
  LUA_STATE(const LUA_STATE&) = delete;
  LUA_STATE& operator=(const LUA_STATE&) = delete;

  void load(const char* file);
  LUA_THREAD* exec();
  LUA_THREAD* new_lua_thread(lua_State* state);
  void step();
  void tidy();
  void purge();
  void paralyze();
  int thread_count() const;
  LUA_THREAD* find_lua_thread(lua_State* ls) const;
  bool is_broken() const { return broken; }
  const char* get_name() const { return name.c_str(); }
  const char* get_filepath() const { return filepath.c_str(); }
  lua_State* get_lua() const { return lua; }
  SCRIPT_CONTEXT* get_context() const { return context; }
  const std::vector<LUA_THREAD*>& get_threads() const { return threads; }
  // The segments of function fn's name as registry references to this interpreter's own
  // strings, made on first use: a lookup then hashes no text.
  const std::vector<int>& function_keys(int fn) {
    size_t index = static_cast<size_t>(fn);
    if (fn > 0 && index < keys.size() && !keys[index].empty()) return keys[index];
    return make_function_keys(fn);
  }

 private:
  void create_interpreter();
  bool compile(const class O_FILE* script);
  const std::vector<int>& make_function_keys(int fn);

  SCRIPT_CONTEXT* context;
  std::string name;
  std::string file;
  std::string filepath;
  lua_State* lua = nullptr;            // owned
  std::vector<LUA_THREAD*> threads;    // owned, creation order
  std::vector<std::vector<int>> keys;  // by function handle; empty until first used
  bool broken = false;
};

// Raises "not enough memory in NAME" for the engine function running now.
int raise_out_of_memory(lua_State* L);

// An engine function behind the memory guard, as the states register it: an allocation
// failure inside it becomes a script error, since a C++ exception must never unwind
// through Lua. One instance per function, so a call goes straight to it.
template <lua_CFunction FUNCTION>
int guarded(lua_State* L) {
  try {
    return FUNCTION(L);
  } catch (const std::bad_alloc&) {
  }
  return raise_out_of_memory(L);  // outside the handler: the error jumps past this frame
}

// One entry of the registration table.
struct fun_type {
  const char* name;
  lua_CFunction function;  // behind its memory guard: guarded<fun_...>
};
extern const fun_type fun_table[];  // ends with a null name

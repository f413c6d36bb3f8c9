// The script debugger: breakpoints, stepping, and a look at a stopped script's threads,
// stack and variables, built on Lua's debug hooks. It knows nothing of how a client
// talks to it: the app's debug server turns requests into these calls and sends the
// answers, which are already the bodies the Debug Adapter Protocol wants.
//
// Cost: with no breakpoints and no stepping no hook is set at all. With breakpoints each
// thread has a call hook; the line hook is switched on only while a function of a file
// with breakpoints is on that thread's stack, or while stepping.
#pragma once

#include <lua5.2/lua.hpp>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

class THE_SCRIBE;

struct DEBUG_STOP {
  std::string reason;       // "breakpoint", "step", "pause", "exception", "entry"
  std::string description;  // shown by the client beside the thread
  std::string text;         // an error's message
  std::string traceback;    // an error's traceback
  int thread_id = 0;
};

enum class RESUME { CONTINUE, NEXT, STEP_IN, STEP_OUT };

// The side that talks to the client.
class DEBUG_HOST {
 public:
  virtual ~DEBUG_HOST() = default;
  // A script stopped. Answers the client (through the debugger's inspection calls) until
  // it says how to go on; `thread_id` is the thread a step applies to.
  virtual RESUME stopped(const DEBUG_STOP& stop, int* thread_id) = 0;
  virtual void output(const std::string& text) = 0;  // a log point's message
  // The path the client knows a data file by ("data/script/x.lua" -> an editor's path).
  virtual std::string client_path(const std::string& data_path) = 0;
};

class SCRIPT_DEBUGGER {
 public:
  // The scribe's states are debugged; the host answers stops. Both outlive the debugger.
  SCRIPT_DEBUGGER(THE_SCRIBE* scribe, DEBUG_HOST* host);
  ~SCRIPT_DEBUGGER();  // every hook off
  SCRIPT_DEBUGGER(const SCRIPT_DEBUGGER&) = delete;
  SCRIPT_DEBUGGER& operator=(const SCRIPT_DEBUGGER&) = delete;

  // --- what the client asks for (bodies of the responses)
  // Replaces the breakpoints of one script, named by its data path; answers the
  // "breakpoints" array, in the order asked.
  nlohmann::json set_breakpoints(const std::string& data_path, const nlohmann::json& wanted);
  void set_break_on_error(bool on) { break_on_error = on; }
  void pause();   // stop at the next line any script runs
  void detach();  // the client left: no breakpoints, no stepping, no hooks
  nlohmann::json threads();
  nlohmann::json stack_trace(int thread_id, int start, int levels, std::string* why);
  nlohmann::json scopes(int frame_id, std::string* why);
  nlohmann::json variables(int reference, int start, int count, std::string* why);
  // Without a frame (0) the expression sees the globals only.
  nlohmann::json evaluate(const std::string& expression, int frame_id, std::string* why);
  nlohmann::json set_variable(int reference, const std::string& name, const std::string& value,
                              std::string* why);
  bool is_stopped() const { return stopped_thread != nullptr; }
  const DEBUG_STOP& last_stop() const { return stop_info; }

  // --- where the engine tells the debugger what happens
  // An error no script caught, with the failing stack still in place on L (`level` is
  // the failing function's level: 1 inside a message handler, else 0).
  void on_error(lua_State* L, const char* message, int level);
  // An event listener runs on L for object `id`; its frame shows the object's variables.
  void enter_listener(lua_State* L, int id);
  void leave_listener() {
    if (!listeners.empty()) listeners.pop_back();
  }
  // A script resumes coroutine `co` from thread `from` (the script function `call`): the
  // coroutine's stack goes on into its resumer's.
  void enter_resume(lua_State* co, lua_State* from) { resumers[co] = from; }
  void leave_resume(lua_State* co) { resumers.erase(co); }

  // The hook's entry points (debugger.cpp's hook function).
  void on_call(lua_State* L, lua_Debug* ar);
  void on_return(lua_State* L);
  void on_line(lua_State* L, lua_Debug* ar);
  bool is_inspecting() const { return inspecting; }
  // A new interpreter gets the hooks the breakpoints and stepping ask for.
  void adopt(lua_State* L);
  // An interpreter is about to close: what is known of its functions is forgotten.
  void forget_interpreter(lua_State* L);

 private:
  struct BREAKPOINT {
    int line = 0;
    std::string condition;
    std::string hit_condition;
    std::string log_message;
    int hits = 0;
  };
  struct FRAME {
    lua_State* L;
    int level;
  };
  enum class REF_KIND { LOCALS, UPVALUES, TABLE, OBJECT };
  struct REF {
    REF_KIND kind;
    lua_State* L = nullptr;  // LOCALS, UPVALUES: the thread; TABLE: the state's main thread
    int level = 0;
    int table = LUA_NOREF;  // TABLE: its registry reference in L
    int object_id = 0;      // OBJECT
  };
  struct LISTENER_CALL {
    lua_State* L;
    int below;  // frames under the listener's own
    int id;
  };
  enum class STEP { NONE, OVER, IN, OUT };

  bool has_breakpoints(const char* source) const;
  bool calls_into_breakpoints(lua_State* L, lua_Debug* ar);
  void forget_functions();
  const std::vector<BREAKPOINT>* breakpoints_of(const char* source);
  void settle(lua_State* L, int from_level);
  void refresh_hooks();
  template <typename F>
  void for_each_thread(F f);
  lua_State* thread_of(int thread_id);
  int thread_id(lua_State* L);
  // The interpreter L is a thread of; the main state's for none or a coroutine a script made.
  lua_State* main_thread_of(lua_State* L);
  void stop(lua_State* L, DEBUG_STOP info, int base_level);
  void begin_step(RESUME how, lua_State* L);
  bool step_done(lua_State* L);
  bool breakpoint_hit(lua_State* L, BREAKPOINT* bp);
  bool value_here(lua_State* L, const std::string& expression, std::string* text, bool* truthy,
                  std::string* why);
  void forget_references();
  int add_ref(REF ref);
  int add_table_ref(lua_State* from, int index);
  nlohmann::json describe(lua_State* L, int index, const std::string& name);
  std::string format_value(lua_State* L, int index);
  bool run_in_frame(lua_State* E, const std::string& code, const FRAME* frame, int* results,
                    std::string* why);
  int listener_at(lua_State* L, int level) const;
  nlohmann::json describe_frame(lua_State* L, int level, bool bottom);
  std::string source_name(const char* source) const;

  THE_SCRIBE* scribe;
  DEBUG_HOST* host;
  std::map<std::string, std::vector<BREAKPOINT>> breakpoints;  // by data path, lower case
  std::vector<std::string> breakpoint_files;                   // their keys, for the hook
  bool break_on_error = false;
  bool inspecting = false;  // the debugger itself runs script code: no stops, no hooks
  STEP stepping = STEP::NONE;
  lua_State* step_thread = nullptr;  // NONE, IN: any thread
  int step_depth = 0;
  std::map<lua_State*, int> thread_ids;
  int next_thread_id = 1;
  lua_State* stopped_thread = nullptr;
  int stopped_base = 0;  // levels of the stopped thread above the failing function
  DEBUG_STOP stop_info;
  std::vector<FRAME> frames;  // by frame id - 1, while stopped
  std::vector<REF> refs;      // by reference - 1, while stopped
  std::vector<LISTENER_CALL> listeners;
  std::map<lua_State*, lua_State*> resumers;
  // Script functions already seen by the call hook: whether their file has breakpoints.
  // Each is kept alive by a table in its interpreter's registry while it is listed, so
  // no other function can take its address.
  std::unordered_map<const void*, bool> seen_functions;
};

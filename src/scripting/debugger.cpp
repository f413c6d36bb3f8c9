// Breakpoints and stepping over Lua's hooks; the stack and variables of a stopped script.
// Inspection runs no script code (raw reads only, no __index or __tostring); evaluation
// and conditions do, on a thread of their own with no hook and with stops held off.
#include "scripting/debugger.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "objects/object.h"
#include "objects/object_kinds.h"
#include "scripting/lua_state.h"
#include "scripting/scribe.h"
#include "world/world.h"

using json = nlohmann::json;

namespace {

// Lua 5.2 hands a hook nothing of its own: the hook finds the debugger here. There is at
// most one, made by the app while a debug server runs.
SCRIPT_DEBUGGER* hooked = nullptr;

// Outside watched code only the call hook runs, so entering a function can switch on the return
// and line hooks; REGION_MASK keeps all three on while a function of a file with breakpoints is on
// the stack, or on every thread while stepping.
constexpr int BASE_MASK = LUA_MASKCALL;
constexpr int REGION_MASK = LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE;
// quoted cuts a string after this many characters and marks the cut with "...".
constexpr size_t MAX_SHOWN_STRING = 1000;
// When the address cache reaches this size it is emptied whole and its pins dropped, so functions
// a script creates again and again cannot grow it without bound.
constexpr size_t MAX_SEEN_FUNCTIONS = 4096;  // functions made anew every frame stay few

// Lua's one hook for all events; it does nothing while the debugger is evaluating code itself, so
// a condition or watch expression can never trigger a stop. A tail call is treated as a call; Lua
// 5.2 reports no return for it.
void hook(lua_State* L, lua_Debug* ar) {
  SCRIPT_DEBUGGER* d = hooked;
  if (!d || d->is_inspecting()) return;
  switch (ar->event) {
    case LUA_HOOKCALL:
    case LUA_HOOKTAILCALL:
      d->on_call(L, ar);
      break;
    case LUA_HOOKRET:
      d->on_return(L);
      break;
    case LUA_HOOKLINE:
      d->on_line(L, ar);
      break;
    default:
      break;
  }
}

// What the client evaluates (or a breakpoint's condition) may loop for ever: after this
// many instructions it fails instead of hanging the game.
constexpr int EVALUATION_BUDGET = 50000000;

// The count hook run_in_frame puts on its evaluation thread: it fires once the budget of
// instructions is used up, and the error it raises unwinds to run_in_frame's protected call, which
// reports it as the reason.
void budget_spent(lua_State* L, lua_Debug*) {
  luaL_error(L, "evaluation stopped after %d instructions", EVALUATION_BUDGET);
}

// Sets the hook only when the mask changes, which keeps the per-call work low; mask 0 removes the
// hook function as well.
void set_mask(lua_State* L, int mask) {
  if (lua_gethookmask(L) != mask) lua_sethook(L, mask ? hook : nullptr, mask, 0);
}

// Counts the active frames by probing levels until lua_getstack fails: level 0 is the running
// function and depth - 1 the bottom one. It costs one probe per frame.
int depth_of(lua_State* L) {
  lua_Debug ar;
  int level = 0;
  while (lua_getstack(L, level, &ar)) ++level;
  return level;
}

// Breakpoint keys are kept lowercased, so a file is found whatever case the client or the chunk
// name uses, matching the strcasecmp in has_breakpoints.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Escapes the way Lua source would write the string: quote and backslash get a backslash, a
// newline becomes \n, and other control bytes become a backslash and their decimal code, so a tab
// shows as \9. Bytes from 128 up are copied unchanged.
std::string quoted(const char* s, size_t length) {
  std::string out = "\"";
  for (size_t i = 0; i < length && i < MAX_SHOWN_STRING; ++i) {
    char c = s[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (static_cast<unsigned char>(c) < 32) {
      char code[8];
      std::snprintf(code, sizeof code, "\\%d", c);
      out += code;
    } else {
      out += c;
    }
  }
  if (length > MAX_SHOWN_STRING) out += "...";
  return out + "\"";
}

// Up to 14 significant digits, so 3.0 shows as "3" and 0.1 as "0.1", without the noise of full
// precision.
std::string number_text(double n) {
  char text[32];
  std::snprintf(text, sizeof text, "%.14g", n);
  return text;
}

// The value as an expression shows it, for log points: strings without quotes.
std::string plain_text(lua_State* L, int index) {
  // Tables, functions and other reference values show only their type name; nothing is called to
  // turn them into text.
  if (lua_type(L, index) == LUA_TSTRING) return lua_tostring(L, index);
  if (lua_type(L, index) == LUA_TNUMBER) return number_text(lua_tonumber(L, index));
  if (lua_type(L, index) == LUA_TBOOLEAN) return lua_toboolean(L, index) ? "true" : "false";
  if (lua_isnil(L, index)) return "nil";
  return lua_typename(L, lua_type(L, index));
}

// "id", "thing_id", "id_Drune", "targetId": a name that says it holds an object's id. Only
// these are shown as objects: a loop counter of 1 is not the global object.
bool names_an_id(const std::string& name) {
  // The lowercase copy makes "ID", "Thing_ID" and "ID_x" match. The camelCase test is
  // case-sensitive, so "targetId" matches while "valid" matches no test, since it neither ends in
  // "_id" nor in "Id".
  size_t n = name.size();
  if (n < 2) return false;
  std::string low = name;
  for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (low == "id") return true;
  if (n < 3) return false;
  return low.compare(0, 3, "id_") == 0 || low.compare(n - 3, 3, "_id") == 0 ||
         name.compare(n - 2, 2, "Id") == 0;
}

// The environment an expression runs in: the frame's locals and upvalues (names in
// `names`, values in `values`, since a value may be nil) before the globals.
const char* const FRAME_ENVIRONMENT = R"(
local names, values, G = ...
return setmetatable({}, {
  __index = function(_, k) if names[k] then return values[k] end return G[k] end,
  __newindex = function(_, k, v) if names[k] then values[k] = v else G[k] = v end end,
}))";

// Hit conditions as editors write them: "5" or ">= 5", "> 5", "== 5", "< 5", "<= 5", "% 5".
bool hit_condition_met(const std::string& condition, int hits) {
  // A blank condition always holds. The operator is any run of the characters < > = %, and strtol
  // skips spaces before the number, so ">= 5" and ">=5" read alike. Example: "% 3" holds on hits
  // 3, 6, 9; "> 2" first holds on hit 3.
  size_t i = condition.find_first_not_of(' ');
  if (i == std::string::npos) return true;
  std::string op;
  while (i < condition.size() && std::strchr("<>=%", condition[i])) op += condition[i++];
  char* end = nullptr;
  long n = std::strtol(condition.c_str() + i, &end, 10);
  if (end == condition.c_str() + i) return true;  // not a number: as if there were none
  if (op.empty() || op == ">=") return hits >= n;
  if (op == ">") return hits > n;
  if (op == "==" || op == "=") return hits == n;
  if (op == "<") return hits < n;
  if (op == "<=") return hits <= n;
  // A modulus of zero or below never holds, so such a breakpoint never stops; an operator not
  // listed here, such as "=>", counts as met.
  if (op == "%") return n > 0 && hits % n == 0;
  return true;
}

}  // namespace

// The constructor registers itself where the hook looks, so a second debugger would take the hook
// over from the first.
SCRIPT_DEBUGGER::SCRIPT_DEBUGGER(THE_SCRIBE* scribe, DEBUG_HOST* host)
    : scribe(scribe), host(host) {
  hooked = this;
}

// With no breakpoints and no stepping, refresh_hooks removes the hook from every thread it visits
// before the registry pins and table references are released and the global pointer is cleared.
SCRIPT_DEBUGGER::~SCRIPT_DEBUGGER() {
  breakpoints.clear();
  breakpoint_files.clear();
  stepping = STEP::NONE;
  refresh_hooks();
  forget_functions();
  forget_references();
  if (hooked == this) hooked = nullptr;
}

// --- which functions are watched

bool SCRIPT_DEBUGGER::has_breakpoints(const char* source) const {
  // Only chunks loaded from files have a source starting with '@'; the rest of it is compared with
  // each watched file, ignoring case, by a linear scan.
  if (!source || source[0] != '@') return false;
  for (const std::string& file : breakpoint_files) {
    if (strcasecmp(source + 1, file.c_str()) == 0) return true;
  }
  return false;
}

// The pointer aims into the map and stays valid only until set_breakpoints or detach changes it.
const std::vector<SCRIPT_DEBUGGER::BREAKPOINT>* SCRIPT_DEBUGGER::breakpoints_of(
    const char* source) {
  if (!has_breakpoints(source)) return nullptr;
  auto found = breakpoints.find(lower(source + 1));
  return found == breakpoints.end() ? nullptr : &found->second;
}

// The line hook stays on while a function of a file with breakpoints is on the stack
// from `from_level` down.
void SCRIPT_DEBUGGER::settle(lua_State* L, int from_level) {
  // Walks from from_level to the bottom frame: any frame of a watched file keeps the line hook on,
  // otherwise only the call hook stays. on_return passes 1 because level 0 is then the function
  // that is leaving.
  lua_Debug ar;
  for (int level = from_level; lua_getstack(L, level, &ar); ++level) {
    lua_getinfo(L, "S", &ar);
    if (has_breakpoints(ar.source)) {
      set_mask(L, REGION_MASK);
      return;
    }
  }
  set_mask(L, BASE_MASK);
}

// The call hook's question, asked of every call while breakpoints exist, so answered
// without reading the function's source where it can be: an engine function (C) has
// no file, and a script function seen before is looked up by its address.
bool SCRIPT_DEBUGGER::calls_into_breakpoints(lua_State* L, lua_Debug* ar) {
  // lua_getinfo "f" pushes the called function. An engine (C) function is answered at once without
  // the address cache.
  lua_getinfo(L, "f", ar);
  if (lua_tocfunction(L, -1)) {
    lua_pop(L, 1);
    return false;
  }
  const void* function = lua_topointer(L, -1);
  auto seen = seen_functions.find(function);
  if (seen != seen_functions.end()) {
    lua_pop(L, 1);
    return seen->second;
  }
  // Cache entries are keyed by address, so each function seen is pinned as a key of a registry
  // table of its interpreter: a pinned function cannot be collected, so its address cannot come
  // back as a different function while the answer is cached.
  if (seen_functions.size() >= MAX_SEEN_FUNCTIONS) forget_functions();
  lua_rawgetp(L, LUA_REGISTRYINDEX, &seen_functions);  // the pins of this interpreter
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &seen_functions);
  }
  // Stack here: pin table on top, function below it; this stores pins[function] = true, then pops
  // the table and the function.
  lua_pushvalue(L, -2);
  lua_pushboolean(L, 1);
  lua_rawset(L, -3);
  lua_pop(L, 2);
  // Only on a first sight is the source read, with the same ar the hook was given.
  lua_getinfo(L, "S", ar);
  bool watched = has_breakpoints(ar->source);
  seen_functions[function] = watched;
  return watched;
}

// Unpins every function seen: after a change of breakpoints, when an interpreter closes
// (its functions' addresses may be taken again), or when the list grows long.
void SCRIPT_DEBUGGER::forget_functions() {
  // Clearing the registry slot drops each state's pin table, letting the pinned functions be
  // collected again; a state without room on its stack keeps its pins until a later call.
  seen_functions.clear();
  for (LUA_STATE* state : scribe->get_states()) {
    lua_State* L = state ? state->get_lua() : nullptr;
    if (!L || !lua_checkstack(L, 1)) continue;
    lua_pushnil(L);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &seen_functions);
  }
}

// Called while the states are being deleted one by one: only the list is emptied here
// (the other interpreters' pins go with the next forget_functions).
void SCRIPT_DEBUGGER::forget_interpreter(lua_State* L) {
  (void)L;
  // Only the address cache is emptied, as the comment above says; the argument is not used.
  seen_functions.clear();
}

// While stepping every thread already runs the full mask, so there is nothing to decide. A call
// into a watched function turns the line hook on; any other call, when the line hook is on,
// re-checks the whole stack, so the hook stays on in callees of watched code.
void SCRIPT_DEBUGGER::on_call(lua_State* L, lua_Debug* ar) {
  if (stepping != STEP::NONE) return;
  if (calls_into_breakpoints(L, ar)) {
    set_mask(L, REGION_MASK);
  } else if (lua_gethookmask(L) & LUA_MASKLINE) {
    settle(L, 0);
  }
}

// For step over or out, when the stepped thread's last function returns (no level 1) the step
// turns into step in, so it stops at the next line any script runs. Otherwise the returning
// function is skipped when deciding whether the line hook stays.
void SCRIPT_DEBUGGER::on_return(lua_State* L) {
  lua_Debug ar;
  if (stepping == STEP::OVER || stepping == STEP::OUT) {
    // The stepped thread's last function returns: stop wherever scripts go on.
    if (L == step_thread && !lua_getstack(L, 1, &ar)) stepping = STEP::IN;
    return;
  }
  if (stepping == STEP::NONE && (lua_gethookmask(L) & LUA_MASKLINE)) settle(L, 1);
}

// Step in stops at any line of any thread. Example: stopped at depth 3 and told "next", step_depth
// is 3; lines of a callee at depth 4 pass by and the next line at depth 3 stops. Step out would
// only stop at depth 2.
bool SCRIPT_DEBUGGER::step_done(lua_State* L) {
  switch (stepping) {
    case STEP::IN:
      return true;
    case STEP::OVER:
      return L == step_thread && depth_of(L) <= step_depth;
    case STEP::OUT:
      return L == step_thread && depth_of(L) < step_depth;
    default:
      return false;
  }
}

// A step is checked before breakpoints; it is reported as a pause when pause() asked for it, since
// begin_step clears that reason for real steps.
void SCRIPT_DEBUGGER::on_line(lua_State* L, lua_Debug* ar) {
  if (stepping != STEP::NONE && step_done(L)) {
    DEBUG_STOP info;
    info.reason = stop_info.reason == "pause-requested" ? "pause" : "step";
    info.description = info.reason == "pause" ? "Paused" : "Step";
    stop(L, info, 0);
    return;
  }
  lua_getinfo(L, "S", ar);
  auto* list = breakpoints_of(ar->source);
  if (!list) return;
  // Only the first breakpoint on the current line is looked at; when it does not stop, the others
  // on that line are not tried.
  for (size_t i = 0; i < list->size(); ++i) {
    if ((*list)[i].line != ar->currentline) continue;
    // The list above is const, so the map is indexed again for a writable breakpoint whose hit
    // count can grow; it is the same vector.
    if (!breakpoint_hit(L, &breakpoints[lower(ar->source + 1)][i])) return;
    DEBUG_STOP info;
    info.reason = "breakpoint";
    info.description = "Breakpoint";
    stop(L, info, 0);
    return;
  }
}

// Evaluates `expression` in the top frame of L (a breakpoint's thread, inside the hook):
// its first value as a log message shows it, and whether it counts as true.
bool SCRIPT_DEBUGGER::value_here(lua_State* L, const std::string& expression, std::string* text,
                                 bool* truthy, std::string* why) {
  // The expression runs on a new thread of the state's main thread, with the budget hook in place
  // of the debugger's, so L's stack and hooks are untouched. Level 0 is the function whose line
  // hook fired. Resetting M's top drops the new thread.
  FRAME here{L, 0};
  lua_State* M = main_thread_of(L);
  int top = lua_gettop(M);
  lua_checkstack(M, 4);
  lua_State* E = lua_newthread(M);
  int results = 0;
  bool ok = run_in_frame(E, "return " + expression, &here, &results, why);
  if (ok) {
    *text = results > 0 ? plain_text(E, -results) : "nil";
    *truthy = results > 0 && lua_toboolean(E, -results);
  }
  lua_settop(M, top);
  return ok;
}

// Condition, hit count, log message: whether the breakpoint stops the script.
bool SCRIPT_DEBUGGER::breakpoint_hit(lua_State* L, BREAKPOINT* bp) {
  std::string text, why;
  bool holds = true;
  if (!bp->condition.empty() && !value_here(L, bp->condition, &text, &holds, &why)) {
    host->output("Breakpoint condition failed: " + why + "\n");  // and it stops, to be seen
    holds = true;
  }
  // The hit count grows only when the condition holds, since a false condition returns first.
  // Example: with hit condition "3" the first two passes go on and the third stops; a log message
  // is handled only after both tests pass.
  if (!holds || !hit_condition_met(bp->hit_condition, ++bp->hits)) return false;
  if (bp->log_message.empty()) return true;
  // A log point writes its message instead of stopping; "{expression}" parts are
  // evaluated in the frame, the rest is copied.
  std::string message;
  const std::string& format = bp->log_message;
  // A '{' without a later '}' is copied as text, and braces do not nest: "{a{b}" evaluates "a{b".
  // Example: "x is {x}" with x = 5 writes "x is 5"; a failing part writes its error inside braces.
  for (size_t i = 0; i < format.size(); ++i) {
    size_t close = format[i] == '{' ? format.find('}', i) : std::string::npos;
    if (close == std::string::npos) {
      message += format[i];
      continue;
    }
    bool ignored = false;
    if (value_here(L, format.substr(i + 1, close - i - 1), &text, &ignored, &why)) {
      message += text;
    } else {
      message += "{" + why + "}";
    }
    i = close;
  }
  host->output(message + "\n");
  // A log point never stops the script.
  return false;
}

template <typename F>
void SCRIPT_DEBUGGER::for_each_thread(F f) {
  // Visits each working state's main thread and then the threads the engine runs on it, with the
  // name shown for each; broken or empty entries are skipped.
  for (LUA_STATE* state : scribe->get_states()) {
    if (!state || state->is_broken() || !state->get_lua()) continue;
    f(state->get_lua(), state->get_name());
    for (LUA_THREAD* thread : state->get_threads()) {
      if (thread && !thread->is_broken() && thread->get_lua()) {
        f(thread->get_lua(), thread->get_fn_name());
      }
    }
  }
}

// With nothing to watch every hook is removed; while stepping every thread gets the full mask so
// the step can stop anywhere; otherwise each thread's stack decides. The stopped thread may not be
// among the visited ones, so when nothing is watched its hook is removed as well.
void SCRIPT_DEBUGGER::refresh_hooks() {
  bool active = !breakpoint_files.empty() || stepping != STEP::NONE;
  for_each_thread([&](lua_State* T, const char*) {
    if (!active) {
      set_mask(T, 0);
    } else if (stepping != STEP::NONE) {
      set_mask(T, REGION_MASK);
    } else {
      settle(T, 0);
    }
  });
  if (stopped_thread && !active) set_mask(stopped_thread, 0);
}

// A thread made after breakpoints were set gets the call hook, or the full mask while a step or
// pause is pending.
void SCRIPT_DEBUGGER::adopt(lua_State* L) {
  if (!breakpoint_files.empty() || stepping != STEP::NONE) set_mask(L, BASE_MASK);
  if (stepping != STEP::NONE) set_mask(L, REGION_MASK);
}

// --- threads

int SCRIPT_DEBUGGER::thread_id(lua_State* L) {
  auto found = thread_ids.find(L);
  if (found != thread_ids.end()) return found->second;
  thread_ids[L] = next_thread_id;
  return next_thread_id++;
}

// A linear search that also gives ids to threads not yet numbered; the stopped thread is the
// fallback, as it may not be one the engine lists.
lua_State* SCRIPT_DEBUGGER::thread_of(int id) {
  lua_State* found = nullptr;
  for_each_thread([&](lua_State* T, const char*) {
    if (!found && thread_id(T) == id) found = T;
  });
  if (!found && stopped_thread && thread_id(stopped_thread) == id) found = stopped_thread;
  return found;
}

// Temporary threads and registry references are made on the main thread of the state that owns L,
// which lives as long as the state itself.
lua_State* SCRIPT_DEBUGGER::main_thread_of(lua_State* L) {
  LUA_STATE* main = scribe->main_state();
  if (!L) return main ? main->get_lua() : nullptr;  // no thread named: the main state
  for (LUA_STATE* state : scribe->get_states()) {
    if (state && state->get_lua() && (state->get_lua() == L || state->find_lua_thread(L))) {
      return state->get_lua();
    }
  }
  return main ? main->get_lua() : L;  // a coroutine a script made: the main state's
}

// A stopped thread the engine does not list is added at the end under the name "coroutine", so the
// client can still show its stack.
json SCRIPT_DEBUGGER::threads() {
  json list = json::array();
  bool stopped_listed = false;
  for_each_thread([&](lua_State* T, const char* name) {
    list.push_back({{"id", thread_id(T)}, {"name", name}});
    stopped_listed |= T == stopped_thread;
  });
  if (stopped_thread && !stopped_listed) {
    list.push_back({{"id", thread_id(stopped_thread)}, {"name", "coroutine"}});
  }
  return {{"threads", list}};
}

// --- stopping

void SCRIPT_DEBUGGER::stop(lua_State* L, DEBUG_STOP info, int base_level) {
  // stopped_thread, stopped_base, frames and refs serve the client's questions while host->stopped
  // runs; once it returns they are dropped, as frame ids and variable references only hold during
  // one stop.
  stepping = STEP::NONE;
  stopped_thread = L;
  stopped_base = base_level;
  info.thread_id = thread_id(L);
  stop_info = info;
  int tid = info.thread_id;
  // The host may change tid to the thread the client stepped; when that id names no thread, the
  // step uses the thread that stopped.
  RESUME how = host->stopped(info, &tid);
  forget_references();
  frames.clear();
  stopped_thread = nullptr;
  lua_State* T = thread_of(tid);
  if (how != RESUME::CONTINUE) begin_step(how, T ? T : L);
  refresh_hooks();
}

// The depth is taken now, so step over and out compare against the frame the client was looking
// at.
void SCRIPT_DEBUGGER::begin_step(RESUME how, lua_State* L) {
  // After an error the failing code unwinds: a step stops wherever scripts go on.
  bool unwinding = stop_info.reason == "exception";
  step_thread = L;
  step_depth = depth_of(L);
  // After a script error the step mode is step in whatever was asked; NEXT is step over and any
  // other request is step out.
  stepping = unwinding || how == RESUME::STEP_IN ? STEP::IN
             : how == RESUME::NEXT               ? STEP::OVER
                                                 : STEP::OUT;
  // Clearing the reason means only a pause() that comes later can make on_line report a pause.
  stop_info.reason.clear();
}

// A pause is a step in bound to no thread, so the next line run by any script stops; it is ignored
// while already stopped.
void SCRIPT_DEBUGGER::pause() {
  if (stopped_thread) return;
  stepping = STEP::IN;
  step_thread = nullptr;
  stop_info.reason = "pause-requested";
  refresh_hooks();
}

// With no files and no stepping, refresh_hooks removes every hook, so scripts run at full speed
// again.
void SCRIPT_DEBUGGER::detach() {
  breakpoints.clear();
  breakpoint_files.clear();
  forget_functions();
  break_on_error = false;
  stepping = STEP::NONE;
  stop_info.reason.clear();
  refresh_hooks();
}

// Errors while evaluating for the debugger, or while already stopped, do not stop again. A
// non-string error value is replaced by fixed text, and the traceback is built on the main thread
// so L's stack stays as it was.
void SCRIPT_DEBUGGER::on_error(lua_State* L, const char* message, int level) {
  if (!break_on_error || inspecting || stopped_thread) return;
  DEBUG_STOP info;
  info.reason = "exception";
  info.description = "Script error";
  info.text = message ? message : "(error object is not a string)";
  lua_State* M = main_thread_of(L);
  lua_checkstack(M, 2);
  luaL_traceback(M, L, info.text.c_str(), level);
  const char* traceback = lua_tostring(M, -1);
  info.traceback = traceback ? traceback : "";
  lua_pop(M, 1);
  // The stop shows the script's line first, not the engine's `error` that raised it.
  lua_Debug ar;
  // Moves down past engine (C) frames as long as a frame lies below, so the stop shows the script
  // line that called the raising function; the bottom frame is never passed.
  while (lua_getstack(L, level + 1, &ar) && lua_getstack(L, level, &ar) &&
         lua_getinfo(L, "S", &ar) && std::strcmp(ar.what, "C") == 0) {
    ++level;
  }
  stop(L, info, level);
}

// Records how many frames the thread had when an object's listener was entered; listener_at
// matches the frame that has exactly that many frames below it.
void SCRIPT_DEBUGGER::enter_listener(lua_State* L, int id) {
  listeners.push_back({L, depth_of(L), id});
}

int SCRIPT_DEBUGGER::listener_at(lua_State* L, int level) const {
  // Example: with 5 frames, level 2 has 2 frames below it and matches a listener entered at depth
  // 2. The newest entries are searched first.
  int position = depth_of(L) - 1 - level;  // frames below this one
  for (auto call = listeners.rbegin(); call != listeners.rend(); ++call) {
    if (call->L == L && call->below == position) return call->id;
  }
  return 0;
}

// --- breakpoints

json SCRIPT_DEBUGGER::set_breakpoints(const std::string& data_path, const json& wanted) {
  // The request replaces all breakpoints of one file. Entries without a positive integer line, or
  // any entry when the path is empty, are answered unverified and not kept; the answers keep the
  // order of the request.
  std::string key = lower(data_path);
  std::vector<BREAKPOINT> list;
  json answer = json::array();
  for (const json& want : wanted) {
    BREAKPOINT bp;
    bp.line = want.is_object() && want.value("line", json()).is_number_integer()
                  ? want["line"].get<int>()
                  : 0;
    auto text = [&](const char* name) {
      auto field = want.is_object() ? want.find(name) : want.end();
      return field != want.end() && field->is_string() ? field->get<std::string>() : "";
    };
    bp.condition = text("condition");
    bp.hit_condition = text("hitCondition");
    bp.log_message = text("logMessage");
    json one = {{"verified", bp.line > 0 && !data_path.empty()}, {"line", bp.line}};
    if (data_path.empty()) one["message"] = "not a script of the game's data folder";
    if (bp.line > 0 && !data_path.empty()) list.push_back(bp);
    answer.push_back(one);
  }
  // An empty list removes the file; the file list is rebuilt from the keys, and the cached
  // per-function answers are dropped because they may now be wrong.
  breakpoints.erase(key);
  if (!list.empty()) breakpoints[key] = list;
  breakpoint_files.clear();
  for (const auto& entry : breakpoints) breakpoint_files.push_back(entry.first);
  forget_functions();
  refresh_hooks();
  return answer;
}

// --- the stack

std::string SCRIPT_DEBUGGER::source_name(const char* source) const {
  // Expects a source starting with '@'; returns what follows the last '/', so "@data/a/b.lua"
  // gives "b.lua".
  std::string path = source + 1;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only answers while stopped. The walk goes through the thread's frames and then, via resumers,
// into the thread that resumed it. index counts every frame of the chain, so totalFrames stays the
// full count when the client asks for a page such as start 20, levels 20.
json SCRIPT_DEBUGGER::stack_trace(int id, int start, int levels, std::string* why) {
  lua_State* L = stopped_thread ? thread_of(id) : nullptr;
  if (!L) {
    *why = stopped_thread ? "no such thread" : "the game is not stopped";
    return nullptr;
  }
  if (levels <= 0) levels = INT_MAX;
  json list = json::array();
  int index = 0;  // of the frame across the whole chain of threads
  // On the stopped thread the frames above stopped_base are hidden, which are the engine frames
  // on_error skipped.
  int base = L == stopped_thread ? stopped_base : 0;
  for (lua_State* T = L; T; base = 0) {
    int depth = depth_of(T);
    lua_Debug ar;
    for (int level = base; lua_getstack(T, level, &ar); ++level, ++index) {
      if (index < start || static_cast<int>(list.size()) >= levels) continue;
      list.push_back(describe_frame(T, level, level == depth - 1));
    }
    auto resumer = resumers.find(T);
    T = resumer == resumers.end() ? nullptr : resumer->second;
  }
  return {{"stackFrames", list}, {"totalFrames", index}};
}

// Each described frame is appended to frames, and its id is its 1-based position there; ids are
// valid until the stop ends.
json SCRIPT_DEBUGGER::describe_frame(lua_State* L, int level, bool bottom) {
  lua_Debug ar;
  lua_getstack(L, level, &ar);
  lua_getinfo(L, "Sln", &ar);
  frames.push_back({L, level});
  // Column 1 when the line is known, else 0, as is the line for engine frames.
  json frame = {{"id", static_cast<int>(frames.size())},
                {"line", std::max(ar.currentline, 0)},
                {"column", ar.currentline > 0 ? 1 : 0}};
  std::string name = ar.name ? ar.name : "";
  if (name.empty() && std::strcmp(ar.what, "main") == 0) name = "main chunk";
  // Every state is searched and the last one that knows the thread gives the name.
  if (name.empty() && bottom) {  // a coroutine's function: named as the engine started it
    for (LUA_STATE* state : scribe->get_states()) {
      LUA_THREAD* thread = state ? state->find_lua_thread(L) : nullptr;
      if (thread) name = thread->get_fn_name();
    }
  }
  if (name.empty()) name = "function";
  // Frames of file chunks get the defining line in their name and a path the client can open;
  // others are marked subtle.
  if (ar.source[0] == '@') {
    name += " (" + source_name(ar.source) + ":" + std::to_string(ar.linedefined) + ")";
    frame["source"] = {{"name", source_name(ar.source)},
                       {"path", host->client_path(ar.source + 1)}};
  } else {
    frame["presentationHint"] = "subtle";
  }
  frame["name"] = name;
  return frame;
}

// A reference is the 1-based position in refs, valid until forget_references at the end of the
// stop.
int SCRIPT_DEBUGGER::add_ref(REF ref) {
  refs.push_back(ref);
  return static_cast<int>(refs.size());
}

// The table is anchored in the registry of the main thread, so it stays reachable even if the
// coroutine it was found on ends; lua_xmove carries it over when it was on another thread.
int SCRIPT_DEBUGGER::add_table_ref(lua_State* from, int index) {
  lua_State* M = main_thread_of(from);
  lua_checkstack(from, 2);
  lua_pushvalue(from, index);
  if (from != M) lua_xmove(from, M, 1);
  REF ref{REF_KIND::TABLE};
  ref.L = M;
  ref.table = luaL_ref(M, LUA_REGISTRYINDEX);
  return add_ref(ref);
}

// Only table references hold registry slots; the others just name frames or object ids.
void SCRIPT_DEBUGGER::forget_references() {
  for (REF& ref : refs) {
    if (ref.kind == REF_KIND::TABLE && ref.table != LUA_NOREF) {
      luaL_unref(ref.L, LUA_REGISTRYINDEX, ref.table);
    }
  }
  refs.clear();
}

// Locals and upvalues are read lazily through their references; an Object scope appears only for a
// frame that is an object's listener, and the globals are marked expensive so the client opens
// them on demand.
json SCRIPT_DEBUGGER::scopes(int frame_id, std::string* why) {
  if (frame_id < 1 || frame_id > static_cast<int>(frames.size())) {
    *why = "no such frame";
    return nullptr;
  }
  FRAME f = frames[frame_id - 1];
  json list = json::array();
  REF locals{REF_KIND::LOCALS, f.L, f.level};
  list.push_back({{"name", "Locals"},
                  {"presentationHint", "locals"},
                  {"variablesReference", add_ref(locals)},
                  {"expensive", false}});
  REF upvalues{REF_KIND::UPVALUES, f.L, f.level};
  list.push_back(
      {{"name", "Upvalues"}, {"variablesReference", add_ref(upvalues)}, {"expensive", false}});
  if (int id = listener_at(f.L, f.level)) {
    REF object{REF_KIND::OBJECT};
    object.object_id = id;
    list.push_back({{"name", "Object " + std::to_string(id)},
                    {"variablesReference", add_ref(object)},
                    {"expensive", false}});
  }
  lua_State* M = main_thread_of(f.L);
  lua_checkstack(M, 2);
  lua_rawgeti(M, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  list.push_back(
      {{"name", "Globals"}, {"variablesReference", add_table_ref(M, -1)}, {"expensive", true}});
  lua_pop(M, 1);
  return {{"scopes", list}};
}

// --- values

std::string SCRIPT_DEBUGGER::format_value(lua_State* L, int index) {
  // Raw reads only: a table shows its raw length when above zero, and no __tostring or __len is
  // called.
  size_t length = 0;
  switch (lua_type(L, index)) {
    case LUA_TNIL:
      return "nil";
    case LUA_TBOOLEAN:
      return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER:
      return number_text(lua_tonumber(L, index));
    case LUA_TSTRING: {
      const char* s = lua_tolstring(L, index, &length);
      return quoted(s, length);
    }
    case LUA_TTABLE: {
      size_t n = lua_rawlen(L, index);
      return n > 0 ? "table [" + std::to_string(n) + "]" : "table";
    }
    case LUA_TFUNCTION: {
      lua_Debug ar;
      lua_checkstack(L, 2);
      lua_pushvalue(L, index);
      // With '>' lua_getinfo pops the function pushed just before, so the stack is unchanged.
      lua_getinfo(L, ">S", &ar);
      if (ar.source[0] == '@') {
        return "function " + std::string(ar.source + 1) + ":" + std::to_string(ar.linedefined);
      }
      return "function (engine)";
    }
    default: {
      char text[64];
      std::snprintf(text, sizeof text, "%s: %p", lua_typename(L, lua_type(L, index)),
                    lua_topointer(L, index));
      return text;
    }
  }
}

json SCRIPT_DEBUGGER::describe(lua_State* L, int index, const std::string& name) {
  // Made absolute because the pushes below would shift a relative index.
  index = lua_absindex(L, index);
  json v = {{"name", name},
            {"value", format_value(L, index)},
            {"type", lua_typename(L, lua_type(L, index))},
            {"variablesReference", 0}};
  if (lua_type(L, index) == LUA_TTABLE) {
    lua_checkstack(L, 3);
    // Probes with lua_next whether the table has any entry; only a non-empty table gets an
    // expandable reference, and the key and value pushed by the probe are popped.
    lua_pushnil(L);
    bool empty = !lua_next(L, index);
    if (!empty) lua_pop(L, 2);
    if (!empty) v["variablesReference"] = add_table_ref(L, index);
  } else if (lua_type(L, index) == LUA_TNUMBER && names_an_id(name)) {
    // Engine object ids are numbers: say which object, and open its variables.
    double n = lua_tonumber(L, index);
    WORLD* world = scribe->world();
    // Only an integral number from 1 to INT_MAX is looked up. Example: thing_id = 12 with object
    // 12 alive shows "12 (" plus the object's type word and its name when it has one.
    OBJECT* object = world && n >= 1 && n <= INT_MAX && n == std::floor(n)
                         ? world->objects().find_object(static_cast<int>(n))
                         : nullptr;
    if (object) {
      std::string label = object_word(object->get_type());
      if (object->get_varset()->has_var("name")) {
        label += std::string(" \"") + object->get_str("name") + "\"";
      }
      v["value"] = number_text(n) + " (" + label + ")";
      v["type"] = "object id";
      REF ref{REF_KIND::OBJECT};
      ref.object_id = object->get_id();
      v["variablesReference"] = add_ref(ref);
    }
  }
  return v;
}

namespace {

// Sort key: numeric keys first, by value, then string keys by name, then other keys by their shown
// text.
struct ENTRY {
  int order;  // 0: array index, 1: string key, 2: any other key
  double number;
  std::string name;
  json described;
};

// A number key shows in brackets, 3 as "[3]"; set_variable reads bracketed names back as numbers.
std::string key_name(lua_State* L, int index, int* order, double* number) {
  *number = 0;
  if (lua_type(L, index) == LUA_TSTRING) {
    *order = 1;
    return lua_tostring(L, index);
  }
  if (lua_type(L, index) == LUA_TNUMBER) {
    *order = 0;
    *number = lua_tonumber(L, index);
    return "[" + number_text(*number) + "]";
  }
  *order = 2;
  if (lua_type(L, index) == LUA_TBOOLEAN) return lua_toboolean(L, index) ? "[true]" : "[false]";
  char text[64];
  std::snprintf(text, sizeof text, "[%s: %p]", lua_typename(L, lua_type(L, index)),
                lua_topointer(L, index));
  return text;
}

// A number sets a number and a boolean a boolean; anything else is set from its string form, so
// "5" stays a string.
void set_value(OBJECT* object, const std::string& name, lua_State* E, int index) {
  if (lua_type(E, index) == LUA_TBOOLEAN) {
    object->set(name.c_str(), static_cast<bool>(lua_toboolean(E, index)));
  } else if (lua_type(E, index) == LUA_TNUMBER) {
    object->set(name.c_str(), lua_tonumber(E, index));
  } else {
    object->set(name.c_str(), lua_tostring(E, index));
  }
}

}  // namespace

json SCRIPT_DEBUGGER::variables(int reference, int start, int count, std::string* why) {
  if (reference < 1 || reference > static_cast<int>(refs.size())) {
    *why = "no such variables reference";
    return nullptr;
  }
  // A reference whose frame has returned yields an empty list, as lua_getstack then fails.
  REF ref = refs[reference - 1];
  json list = json::array();
  lua_Debug ar;
  if (ref.kind == REF_KIND::LOCALS && lua_getstack(ref.L, ref.level, &ar)) {
    std::map<std::string, json> seen;  // a later local of the same name hides the earlier
    std::vector<std::string> order;
    lua_checkstack(ref.L, 4);
    for (int i = 1;; ++i) {
      const char* name = lua_getlocal(ref.L, &ar, i);
      if (!name) break;
      // Names starting with '(' are Lua's internal temporaries. When a name repeats, the later
      // local's value is shown at the first one's place.
      if (name[0] != '(') {
        if (!seen.count(name)) order.push_back(name);
        seen[name] = describe(ref.L, -1, name);
      }
      lua_pop(ref.L, 1);
    }
    for (const std::string& name : order) list.push_back(seen[name]);
  } else if (ref.kind == REF_KIND::UPVALUES && lua_getstack(ref.L, ref.level, &ar)) {
    lua_checkstack(ref.L, 4);
    lua_getinfo(ref.L, "f", &ar);
    for (int i = 1;; ++i) {
      const char* name = lua_getupvalue(ref.L, -1, i);
      if (!name) break;
      // Upvalues without names, as in stripped code, show as "?".
      list.push_back(describe(ref.L, -1, *name ? name : "?"));
      lua_pop(ref.L, 1);
    }
    lua_pop(ref.L, 1);
  } else if (ref.kind == REF_KIND::TABLE) {
    lua_State* M = ref.L;
    lua_checkstack(M, 6);
    lua_rawgeti(M, LUA_REGISTRYINDEX, ref.table);
    int table = lua_gettop(M);
    std::vector<ENTRY> entries;
    lua_pushnil(M);
    while (lua_next(M, table)) {
      ENTRY e;
      lua_pushvalue(M, -2);  // a copy: naming a number key must not change the key itself
      e.name = key_name(M, -1, &e.order, &e.number);
      lua_pop(M, 1);
      e.described = describe(M, -1, e.name);
      entries.push_back(std::move(e));
      lua_pop(M, 1);
    }
    lua_pop(M, 1);
    // Stable, so keys that compare equal keep the order lua_next gave them.
    std::stable_sort(entries.begin(), entries.end(), [](const ENTRY& a, const ENTRY& b) {
      if (a.order != b.order) return a.order < b.order;
      if (a.order == 0) return a.number < b.number;
      return a.name < b.name;
    });
    for (ENTRY& e : entries) list.push_back(std::move(e.described));
  } else if (ref.kind == REF_KIND::OBJECT) {
    WORLD* world = scribe->world();
    OBJECT* object = world ? world->objects().find_object(ref.object_id) : nullptr;
    if (!object) {
      *why = "the object is gone";
      return nullptr;
    }
    // A fixed "(type)" row comes first; a variable of a kind not handled here shows "nil".
    list.push_back({{"name", "(type)"},
                    {"value", object_word(object->get_type())},
                    {"variablesReference", 0}});
    std::vector<VARIABLE*> vars;
    object->get_varset()->fetch_all(&vars);
    for (VARIABLE* var : vars) {
      const VALUE* value = var->get_value();
      json v = {{"name", var->get_name()}, {"value", "nil"}, {"variablesReference", 0}};
      if (!value) {
      } else if (value->to_bool()) {
        v["value"] = value->to_bool()->get_val() ? "true" : "false";
        v["type"] = "boolean";
      } else if (value->to_double()) {
        v["value"] = number_text(value->to_double()->get_val());
        v["type"] = "number";
      } else if (value->to_int()) {
        v["value"] = std::to_string(value->to_int()->get_val());
        v["type"] = "number";
      } else if (value->to_str()) {
        const char* s = value->to_str()->get_val();
        v["value"] = quoted(s, std::strlen(s));
        v["type"] = "string";
      }
      list.push_back(v);
    }
  }
  // start counts from 0 and count 0 or less means to the end. Example: start 10, count 5 gives
  // entries 10 to 14.
  if (start > 0 || count > 0) {
    json page = json::array();
    for (size_t i = static_cast<size_t>(std::max(start, 0));
         i < list.size() && (count <= 0 || static_cast<int>(page.size()) < count); ++i) {
      page.push_back(list[i]);
    }
    list = page;
  }
  return {{"variables", list}};
}

// --- evaluation

// Runs `code` on E (a fresh thread of the frame's state) with the frame's locals and
// upvalues visible and writable; leaves the results on E. Assignments to locals and
// upvalues go back into the frame.
bool SCRIPT_DEBUGGER::run_in_frame(lua_State* E, const std::string& code, const FRAME* frame,
                                   int* results, std::string* why) {
  // The flag keeps the hook and on_error quiet while the code runs; the old value is restored,
  // since value_here can run from inside another evaluation. The new thread took its creator's
  // hook, which this call replaces.
  bool was_inspecting = inspecting;
  inspecting = true;
  lua_sethook(E, budget_spent, LUA_MASKCOUNT, EVALUATION_BUDGET);  // and no other hook
  // E's stack: 1 the names set, 2 the values, 3 the environment, then the chunk's results.
  lua_settop(E, 0);
  lua_checkstack(E, 10);
  lua_newtable(E);  // 1: names
  lua_newtable(E);  // 2: values
  lua_Debug ar;
  bool framed = frame && lua_getstack(frame->L, frame->level, &ar);
  std::map<std::string, int> local_index, upvalue_index;
  lua_State* L = framed ? frame->L : nullptr;
  // Upvalues are read first and locals after, so a local overwrites an upvalue of the same name in
  // values, as Lua scoping would. _ENV is visible but never written back.
  if (framed) {
    lua_checkstack(L, 4);
    lua_getinfo(L, "f", &ar);
    for (int i = 1;; ++i) {
      const char* name = lua_getupvalue(L, -1, i);
      if (!name) break;
      if (*name && std::strcmp(name, "_ENV") != 0) upvalue_index[name] = i;
      lua_xmove(L, E, 1);
      lua_setfield(E, 2, name);
      lua_pushboolean(E, 1);
      lua_setfield(E, 1, name);
    }
    lua_pop(L, 1);
    for (int i = 1;; ++i) {
      const char* name = lua_getlocal(L, &ar, i);
      if (!name) break;
      if (name[0] == '(') {
        lua_pop(L, 1);
        continue;
      }
      // For a repeated name the last local wins, the one the frame's code sees.
      local_index[name] = i;
      lua_xmove(L, E, 1);
      lua_setfield(E, 2, name);
      lua_pushboolean(E, 1);
      lua_setfield(E, 1, name);
    }
  }
  bool ok = luaL_loadstring(E, FRAME_ENVIRONMENT) == LUA_OK;
  if (ok) {
    lua_pushvalue(E, 1);
    lua_pushvalue(E, 2);
    lua_rawgeti(E, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    ok = lua_pcall(E, 3, 1, 0) == LUA_OK;  // 3: the environment
  }
  // An expression first ("return x"), else statements ("x = 5").
  if (ok && luaL_loadbuffer(E, code.data(), code.size(), "=(debugger)") != LUA_OK) {
    lua_pop(E, 1);
    std::string statements = code.compare(0, 7, "return ") == 0 ? code.substr(7) : code;
    ok = luaL_loadbuffer(E, statements.data(), statements.size(), "=(debugger)") == LUA_OK;
  }
  if (ok) {
    lua_pushvalue(E, 3);
    // A loaded chunk's only upvalue is its _ENV; pointing it at the proxy makes frame names and
    // globals resolve through it.
    lua_setupvalue(E, -2, 1);  // the chunk's _ENV
    ok = lua_pcall(E, 0, LUA_MULTRET, 0) == LUA_OK;
  }
  // Load errors, runtime errors and the budget error all end here with their message.
  if (!ok) {
    const char* message = lua_tostring(E, -1);
    *why = message ? message : "error";
    lua_settop(E, 0);
    inspecting = was_inspecting;
    return false;
  }
  *results = lua_gettop(E) - 3;
  // Every local and upvalue gathered is written back, changed or not; an upvalue hidden by a local
  // is skipped, as the values table holds the local's value.
  if (framed) {
    for (const auto& local : local_index) {
      lua_getfield(E, 2, local.first.c_str());
      lua_xmove(E, L, 1);
      lua_setlocal(L, &ar, local.second);
    }
    lua_getinfo(L, "f", &ar);
    for (const auto& up : upvalue_index) {
      if (local_index.count(up.first)) continue;  // the local hides it
      lua_getfield(E, 2, up.first.c_str());
      lua_xmove(E, L, 1);
      lua_setupvalue(L, -2, up.second);
    }
    lua_pop(L, 1);
  }
  inspecting = was_inspecting;
  return true;
}

// Frame id 0 or below runs against the main state's globals only; the first result decides the
// type and expansion, and any further ones are appended as text.
json SCRIPT_DEBUGGER::evaluate(const std::string& expression, int frame_id, std::string* why) {
  const FRAME* frame = nullptr;
  if (frame_id > 0) {
    if (frame_id > static_cast<int>(frames.size())) {
      *why = "no such frame";
      return nullptr;
    }
    frame = &frames[frame_id - 1];
  }
  lua_State* M = main_thread_of(frame ? frame->L : nullptr);
  if (!M) {
    *why = "no script runs yet";
    return nullptr;
  }
  int top = lua_gettop(M);
  lua_checkstack(M, 4);
  lua_State* E = lua_newthread(M);
  int results = 0;
  json answer;
  if (run_in_frame(E, "return " + expression, frame, &results, why)) {
    if (results == 0) {
      answer = {{"result", ""}, {"variablesReference", 0}};
    } else {
      json first = describe(E, -results, expression);
      std::string text = first["value"];
      for (int i = 1; i < results; ++i) text += ", " + format_value(E, -results + i);
      answer = {{"result", text},
                {"type", first["type"]},
                {"variablesReference", first["variablesReference"]}};
    }
  }
  lua_settop(M, top);
  return answer;
}

json SCRIPT_DEBUGGER::set_variable(int reference, const std::string& name, const std::string& value,
                                   std::string* why) {
  if (reference < 1 || reference > static_cast<int>(refs.size())) {
    *why = "no such variables reference";
    return nullptr;
  }
  REF ref = refs[reference - 1];
  FRAME frame{ref.L, ref.level};
  bool framed = ref.kind == REF_KIND::LOCALS || ref.kind == REF_KIND::UPVALUES;
  lua_State* M = main_thread_of(ref.L);
  if (!M) {
    *why = "no script state";
    return nullptr;
  }
  int top = lua_gettop(M);
  lua_checkstack(M, 4);
  lua_State* E = lua_newthread(M);
  int results = 0;
  json answer;
  // The new value is an expression, evaluated in the frame for locals and upvalues and against the
  // globals for table and object references.
  if (!run_in_frame(E, "return " + value, framed ? &frame : nullptr, &results, why)) {
    lua_settop(M, top);
    return nullptr;
  }
  // An expression with no results assigns nil.
  if (results == 0) lua_pushnil(E);
  int v = lua_gettop(E);
  lua_Debug ar;
  bool done = false;
  if (ref.kind == REF_KIND::LOCALS && lua_getstack(ref.L, ref.level, &ar)) {
    int index = 0;
    for (int i = 1;; ++i) {
      const char* local = lua_getlocal(ref.L, &ar, i);
      if (!local) break;
      // With repeated names the last matching local is set, the one the code sees.
      if (name == local) index = i;
      lua_pop(ref.L, 1);
    }
    if (index > 0) {
      lua_pushvalue(E, v);
      lua_xmove(E, ref.L, 1);
      lua_setlocal(ref.L, &ar, index);
      done = true;
    }
  } else if (ref.kind == REF_KIND::UPVALUES && lua_getstack(ref.L, ref.level, &ar)) {
    lua_getinfo(ref.L, "f", &ar);
    for (int i = 1;; ++i) {
      const char* up = lua_getupvalue(ref.L, -1, i);
      if (!up) break;
      lua_pop(ref.L, 1);
      if (name != up) continue;
      lua_pushvalue(E, v);
      lua_xmove(E, ref.L, 1);
      lua_setupvalue(ref.L, -2, i);
      done = true;
      break;
    }
    lua_pop(ref.L, 1);
  } else if (ref.kind == REF_KIND::TABLE) {
    lua_rawgeti(E, LUA_REGISTRYINDEX, ref.table);
    // Names like "[3]" go back to number keys through strtod; the store is raw, so no __newindex
    // runs.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') {
      lua_pushnumber(E, std::strtod(name.c_str() + 1, nullptr));
    } else {
      lua_pushstring(E, name.c_str());
    }
    lua_pushvalue(E, v);
    lua_rawset(E, -3);
    lua_pop(E, 1);
    done = true;
  } else if (ref.kind == REF_KIND::OBJECT) {
    WORLD* world = scribe->world();
    OBJECT* object = world ? world->objects().find_object(ref.object_id) : nullptr;
    int type = lua_type(E, v);
    // An object only takes numbers, strings and booleans, and its "(type)" row cannot be set.
    if (object && name != "(type)" &&
        (type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TBOOLEAN)) {
      set_value(object, name, E, v);
      done = true;
    } else {
      *why = "an object's variable holds a number, a string or a boolean";
    }
  }
  if (done) {
    json d = describe(E, v, name);
    answer = {{"value", d["value"]},
              {"type", d["type"]},
              {"variablesReference", d["variablesReference"]}};
  } else if (why->empty()) {
    *why = "no variable " + name + " there";
  }
  lua_settop(M, top);
  return answer;
}

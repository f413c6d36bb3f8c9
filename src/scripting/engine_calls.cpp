// The engine's ways into the scripts: a protected call on a state's main thread
// (lua_fun_va), a new coroutine (lua_call_va), and the script function `call`.
#include <cstdarg>
#include <cstring>

#include "base/log.h"
#include "base/utils.h"
#include "scripting/args.h"
#include "scripting/call_profile.h"
#include "scripting/debugger.h"
#include "scripting/function_names.h"
#include "scripting/functions.h"
#include "scripting/lua_state.h"
#include "scripting/scribe.h"
#include "scripting/script_context.h"
#include "values/varset.h"

namespace {

const char* error_text(lua_State* L, int index) {
  const char* msg = lua_tostring(L, index);
  return msg ? msg : "(error object is not a string)";
}

// Resolves the dotted name given as argument 1, segment by segment from the globals.
// Run as a protected call, so indexing a value that is no table fails like a call.
int lookup_dotted(lua_State* L) {
  size_t len = 0;
  const char* name = lua_tolstring(L, 1, &len);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  size_t start = 0;
  for (size_t i = 0; i <= len; ++i) {
    if (i < len && name[i] != '.') continue;
    lua_pushlstring(L, name + start, i - start);
    lua_gettable(L, -2);
    lua_remove(L, -2);  // drop the containing table
    start = i + 1;
  }
  return 1;
}

// The common case without a protected call: every step is a table holding the next
// name itself. A raw lookup runs no script code and cannot fail, and where it finds a
// value an ordinary lookup finds the same (__index is only asked about missing keys).
// The names are the state's own strings, kept in its registry, so nothing is hashed.
// Anything else (a missing name, a value that is no table) is left to the protected
// lookup. On success the function is on top and true is returned.
bool push_function_fast(LUA_STATE* state, lua_State* L, int fn) {
  const std::vector<int>& keys = state->function_keys(fn);
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  for (size_t i = 0; i < keys.size(); ++i) {
    if (i > 0 && !lua_istable(L, -1)) break;  // the globals are a table
    lua_rawgeti(L, LUA_REGISTRYINDEX, keys[i]);
    lua_rawget(L, -2);
    lua_replace(L, -2);  // drop the containing table
    if (lua_isnil(L, -1)) break;
    if (i + 1 == keys.size()) return true;
  }
  lua_pop(L, 1);
  return false;
}

// Pushes function fn; on failure the error value is left on top.
bool push_function(LUA_STATE* state, lua_State* L, int fn) {
  if (push_function_fast(state, L, fn)) return true;
  lua_pushcfunction(L, lookup_dotted);
  lua_pushstring(L, function_name(fn).dotted.c_str());
  return lua_pcall(L, 1, 1, 0) == LUA_OK;
}

void push_varset(lua_State* L, VARSET* vs) {
  lua_newtable(L);
  if (!vs) return;
  std::vector<VARIABLE*> vars;
  vs->fetch_all(&vars);
  for (VARIABLE* var : vars) {
    const VALUE* v = var->get_value();
    if (!v) continue;
    if (v->to_bool()) {
      lua_pushboolean(L, v->to_bool()->get_val());
    } else if (v->to_double()) {
      lua_pushnumber(L, v->to_double()->get_val());
    } else if (v->to_int()) {
      lua_pushnumber(L, v->to_int()->get_val());
    } else if (v->to_str()) {
      lua_pushstring(L, v->to_str()->get_val());
    } else {
      continue;
    }
    lua_setfield(L, -2, var->get_name());
  }
}

// The counts a signature describes: letters before '>' and after it.
struct SIGNATURE {
  int narg = 0;
  int nres = 0;
  bool string_results = false;
};

SIGNATURE parse_signature(const char* sig) {
  SIGNATURE parsed;
  bool results = false;
  for (const char* p = sig; *p; ++p) {
    if (*p == '>' && !results) {
      results = true;
    } else if (results) {
      ++parsed.nres;
      parsed.string_results |= *p == 's';
    } else {
      ++parsed.narg;
    }
  }
  return parsed;
}

// Pushes the arguments the signature describes; false (logged, fatal) on a bad letter.
bool push_arguments(lua_State* L, const char* sig, va_list* ap) {
  for (const char* p = sig; *p && *p != '>'; ++p) {
    switch (*p) {
      case 'd':
        lua_pushnumber(L, va_arg(*ap, double));
        break;
      case 'i':
        lua_pushnumber(L, va_arg(*ap, int));
        break;
      case 's':
        lua_pushstring(L, va_arg(*ap, const char*));
        break;
      case 't':
        push_varset(L, va_arg(*ap, VARSET*));
        break;
      default:
        report_fatal(1, "invalid option (%c)", *p);
        return false;
    }
    if (!lua_checkstack(L, 1)) {
      report_fatal(1, "too many arguments");
      return false;
    }
  }
  return true;
}

// Reads the results after '>' from the values at stack positions first..first+n-1;
// a position below 1 reads as nil. False (logged, fatal) on a mismatch.
bool read_results(lua_State* L, const char* sig, int first, va_list* ap) {
  const char* p = std::strchr(sig, '>');  // only signatures with results reach here
  if (!p) return true;
  for (int index = first; *++p; ++index) {
    bool present = index >= 1;
    switch (*p) {
      case 'd':
        if (!present || !lua_isnumber(L, index)) break;
        *va_arg(*ap, double*) = lua_tonumber(L, index);
        continue;
      case 'i':
        if (!present || !lua_isnumber(L, index)) break;
        *va_arg(*ap, int*) = trunc_int(lua_tonumber(L, index));
        continue;
      case 's':
        if (!present || !lua_isstring(L, index)) break;
        *va_arg(*ap, const char**) = lua_tostring(L, index);
        continue;
      case 't':
        if (!present || !lua_istable(L, index)) break;
        *va_arg(*ap, VARSET**) = nullptr;  // the table's content is not copied
        continue;
      default:
        report_fatal(1, "invalid option (%c)", *p);
        return false;
    }
    report_fatal(1, "wrong result type");
    return false;
  }
  return true;
}

// Pushes function fn onto L, a thread of `state`; a failed lookup is reported (fatal,
// unless the error pause takes it) and leaves nothing on the stack.
bool push_or_fail(THE_SCRIBE* scribe, LUA_STATE* state, lua_State* L, int fn) {
  for (;;) {
    if (push_function(state, L, fn)) return true;
    AFTER_ERROR choice = scribe->engine_call_failed(L, fn, state->get_name(), "");
    lua_pop(L, 1);
    if (choice != AFTER_ERROR::RETRY) return false;
  }
}

// Runs the function and its `narg` arguments on top of L under the LUA timer, leaving
// the results. A failure is reported (fatal) and leaves nothing.
bool run_once(THE_SCRIBE* scribe, LUA_STATE* state, lua_State* L, int fn, int narg, int nres) {
  CALL_PROFILE& profile = scribe->profile();
  profile.enter(fn);
  int status = lua_pcallk(L, narg, nres, MESSAGE_HANDLER_INDEX, 0, nullptr);
  profile.leave();
  if (status == LUA_OK) return true;
  scribe->engine_call_failed(L, fn, state->get_name(), take_traceback());
  lua_pop(L, 1);
  return false;
}

// As run_once, with the error pause: the function and arguments are kept below the
// call, so that the author can run it again, its function looked up anew (a live reload
// may have replaced it).
bool run_retrying(THE_SCRIBE* scribe, LUA_STATE* state, lua_State* L, int fn, int narg, int nres) {
  int base = lua_gettop(L) - narg;  // the function; its arguments above it
  CALL_PROFILE& profile = scribe->profile();
  for (;;) {
    if (!lua_checkstack(L, narg + 1)) return run_once(scribe, state, L, fn, narg, nres);
    for (int i = 0; i <= narg; ++i) lua_pushvalue(L, base + i);
    profile.enter(fn);
    int status = lua_pcallk(L, narg, nres, MESSAGE_HANDLER_INDEX, 0, nullptr);
    profile.leave();
    if (status == LUA_OK) {
      for (int i = 0; i <= narg; ++i) lua_remove(L, base);  // the results stay
      return true;
    }
    AFTER_ERROR choice = scribe->engine_call_failed(L, fn, state->get_name(), take_traceback());
    lua_pop(L, 1);
    if (choice != AFTER_ERROR::RETRY) break;
    if (push_function(state, L, fn)) {
      lua_replace(L, base);
    } else {
      lua_pop(L, 1);  // the old function is tried again
    }
  }
  lua_settop(L, base - 1);
  return false;
}

bool run_protected(THE_SCRIBE* scribe, LUA_STATE* state, lua_State* L, int fn, int narg, int nres) {
  if (scribe->pauses_on_error()) return run_retrying(scribe, state, L, fn, narg, nres);
  return run_once(scribe, state, L, fn, narg, nres);
}

// A new coroutine of the named state holding function fn, ready for its arguments; none
// when there is no state or no such function (reported; `retry` set when the author
// asks for another try).
LUA_THREAD* begin_coroutine(THE_SCRIBE* scribe, const char* lt_name, int fn, bool* retry) {
  *retry = false;
  LUA_THREAD* thread = scribe->create_lua_thread(lt_name);
  if (!thread) {
    log_bug("lua_call_va lt == NULL");
    return nullptr;
  }
  thread->set_fn(fn);
  lua_State* co = thread->get_lua();
  if (!push_function(scribe->live_state(lt_name), co, fn)) {
    *retry = scribe->engine_call_failed(co, fn, lt_name, "") == AFTER_ERROR::RETRY;
    thread->kill();
    return nullptr;
  }
  return thread;
}

// The first resume, with `narg` arguments above the function. A coroutine that yielded
// stays for the step pass; one that failed is reported (fatal, unless the error pause
// takes it: `retry` then tells whether to start it again) and ended. Returns the status.
int resume_first(THE_SCRIBE* scribe, LUA_THREAD* thread, int narg, const char* lt_name,
                 bool* retry) {
  *retry = false;
  lua_State* co = thread->get_lua();
  CALL_PROFILE& profile = scribe->profile();
  profile.enter(thread->get_fn());
  int status = lua_resume(co, nullptr, narg);
  profile.leave();
  if (status == LUA_YIELD) {
    lua_settop(co, 0);  // yielded values are ignored
  } else if (status != LUA_OK) {
    if (SCRIPT_DEBUGGER* debugger = scribe->debugger()) {
      debugger->on_error(co, error_text(co, -1), 0);
    }
    AFTER_ERROR choice =
        scribe->engine_call_failed(co, thread->get_fn(), lt_name, thread->traceback());
    *retry = choice == AFTER_ERROR::RETRY;
    thread->kill();
  }
  return status;
}

}  // namespace

void THE_SCRIBE::lua_fun_va(const char* lt_name, const char* func, const char* sig, ...) {
  LUA_STATE* state = find_lua_state(lt_name);
  if (!state) {
    log_bug("lua_fun_va st == NULL");
    return;
  }
  if (!sig) sig = "";
  int fn = intern_function(func);
  if (is_skipped(fn)) return;
  lua_State* L = state->get_lua();
  int top = lua_gettop(L);
  va_list ap;
  va_start(ap, sig);
  if (push_or_fail(this, state, L, fn) && push_arguments(L, sig, &ap)) {
    SIGNATURE parsed = parse_signature(sig);
    if (run_protected(this, state, L, fn, parsed.narg, parsed.nres)) {
      if (parsed.nres > 0) read_results(L, sig, lua_gettop(L) - parsed.nres + 1, &ap);
      // String results point into the interpreter: leave them on its stack.
      if (parsed.string_results) top = lua_gettop(L);
    }
  }
  va_end(ap);
  lua_settop(L, top);
}

void THE_SCRIBE::lua_call_va(const char* lt_name, const char* func, const char* sig, ...) {
  int fn = intern_function(func);
  if (is_skipped(fn)) return;
  if (!sig) sig = "";
  va_list ap;
  va_start(ap, sig);
  for (bool retry = true; retry;) {
    LUA_THREAD* thread = begin_coroutine(this, lt_name, fn, &retry);
    if (!thread) continue;
    lua_State* co = thread->get_lua();
    va_list args;
    va_copy(args, ap);  // a retry pushes them again
    if (!push_arguments(co, sig, &args)) {
      thread->kill();
    } else {
      SIGNATURE parsed = parse_signature(sig);
      if (resume_first(this, thread, parsed.narg, lt_name, &retry) == LUA_OK) {
        if (parsed.nres > 0) read_results(co, sig, lua_gettop(co) - parsed.nres + 1, &args);
        thread->kill();
      }
    }
    va_end(args);
  }
  va_end(ap);
}

// The hot path of every event: the stack ends where it began without being measured.
void THE_SCRIBE::call_listener(LUA_STATE* state, int fn, int id, VARSET* vs) {
  if (is_skipped(fn)) return;
  lua_State* L = state->get_lua();
  if (!push_or_fail(this, state, L, fn)) return;
  lua_pushinteger(L, id);
  if (vs) push_varset(L, vs);
  if (context.debugger) context.debugger->enter_listener(L, id);
  run_protected(this, state, L, fn, vs ? 2 : 1, 0);
  if (context.debugger) context.debugger->leave_listener();
}

namespace {

// One trigger's listeners run inside a single protected call: the set-up of a protected
// call is paid once a trigger instead of once a listener. What needs more than a plain
// call (a function the quick lookup does not find) leaves the batch and is called alone.
struct LISTENER_BATCH {
  THE_SCRIBE* scribe;
  LUA_STATE* state;
  LISTENER_FEED* feed;
  int fn = 0;  // the listener in hand
  int id = 0;
  bool calling = false;  // inside its call: an error out of the batch is its error
  bool done = false;     // the feed ran dry
};

int run_listener_batch(lua_State* L) {
  auto* batch = static_cast<LISTENER_BATCH*>(lua_touserdata(L, 1));
  CALL_PROFILE& profile = batch->scribe->profile();
  while (batch->feed->next(&batch->fn, &batch->id)) {
    if (batch->scribe->is_skipped(batch->fn)) {
      batch->feed->called();
      continue;
    }
    if (!push_function_fast(batch->state, L, batch->fn)) return 0;  // called alone
    lua_pushinteger(L, batch->id);
    batch->calling = true;
    profile.enter(batch->fn);
    lua_callk(L, 1, 0, 0, nullptr);
    profile.leave();
    batch->calling = false;
    batch->feed->called();
  }
  batch->done = true;
  return 0;
}

// The traceback of an error raised inside the batch ends with the batch's own frame,
// which a listener called alone does not have.
std::string without_batch_frame(std::string traceback) {
  static const std::string frame = "\n\t[C]: in ?";
  if (traceback.size() >= frame.size() &&
      traceback.compare(traceback.size() - frame.size(), frame.size(), frame) == 0) {
    traceback.resize(traceback.size() - frame.size());
  }
  return traceback;
}

}  // namespace

void THE_SCRIBE::call_listeners(LISTENER_FEED& feed, VARSET* vs) {
  LUA_STATE* state = main_state();
  // One call each where a listener needs more than a plain call: a table of variables to
  // pass, a debugger following listeners, an error pause that may run one again; and
  // inside another script call, where a batch would take two levels of the C stack.
  if (!state || vs || context.debugger || pauses_on_error() || call_profile.depth() > 0) {
    call_each_listener(feed, vs);
    return;
  }
  lua_State* L = state->get_lua();
  int top = lua_gettop(L);
  LISTENER_BATCH batch{this, state, &feed};
  while (!batch.done) {
    lua_pushcfunction(L, run_listener_batch);
    lua_pushlightuserdata(L, &batch);
    int status = lua_pcallk(L, 1, 0, MESSAGE_HANDLER_INDEX, 0, nullptr);
    if (status != LUA_OK) {
      if (batch.calling) call_profile.leave();
      batch.calling = false;
      engine_call_failed(L, batch.fn, state->get_name(), without_batch_frame(take_traceback()));
      feed.called();
    } else if (!batch.done) {
      call_listener(state, batch.fn, batch.id, nullptr);
      feed.called();
    }
    lua_settop(L, top);
  }
}

void THE_SCRIBE::call(const char* lt_name, int fn, const int* ids, int count) {
  LUA_STATE* state = find_lua_state(lt_name);
  if (!state) {
    log_bug("lua_fun_va st == NULL");
    return;
  }
  if (is_skipped(fn)) return;
  lua_State* L = state->get_lua();
  int top = lua_gettop(L);
  if (push_or_fail(this, state, L, fn)) {
    for (int i = 0; i < count; ++i) lua_pushinteger(L, ids[i]);
    run_protected(this, state, L, fn, count, 0);
  }
  lua_settop(L, top);
}

void THE_SCRIBE::start(const char* lt_name, int fn, const int* ids, int count) {
  if (is_skipped(fn)) return;
  for (bool retry = true; retry;) {
    LUA_THREAD* thread = begin_coroutine(this, lt_name, fn, &retry);
    if (!thread) continue;
    lua_State* co = thread->get_lua();
    for (int i = 0; i < count; ++i) lua_pushinteger(co, ids[i]);
    if (resume_first(this, thread, count, lt_name, &retry) == LUA_OK) thread->kill();
  }
}

AFTER_ERROR THE_SCRIBE::load_failed(const char* path, const char* message) {
  if (!error_pause || paused || fatal_code() != 0) return AFTER_ERROR::QUIT;
  SCRIPT_FAILURE failure;
  failure.function = path;
  failure.line = std::string("Syntax error loading ") + path + ": " + (message ? message : "");
  paused = true;
  call_profile.break_run();
  AFTER_ERROR choice = error_pause->on_script_error(failure);
  paused = false;
  if (choice == AFTER_ERROR::QUIT) report_fatal(1, nullptr);
  return choice;
}

AFTER_ERROR THE_SCRIBE::engine_call_failed(lua_State* L, int fn, const char* lt_name,
                                           const std::string& traceback) {
  const char* func = function_name(fn).dotted.c_str();
  const char* message = error_text(L, -1);
  std::string detail = take_argument_detail(message);
  // Code run from inside the pause (a reload's top-level code) fails without a second
  // pause: logged, and the game goes on.
  bool survived = error_pause && fatal_code() == 0;
  if (survived) {
    log_bug("error running function `%s' (%s): %s", func, lt_name, message);
  } else {
    report_fatal(1, "error running function `%s' (%s): %s", func, lt_name, message);
  }
  if (!detail.empty()) log_bug("%s", detail.c_str());
  log_traceback(func, traceback);
  if (!survived) return AFTER_ERROR::QUIT;
  if (paused) return AFTER_ERROR::SKIP;
  SCRIPT_FAILURE failure;
  failure.function = func;
  failure.line = std::string("error running function `") + func + "' (" + lt_name + "): " + message;
  failure.detail = detail;
  failure.traceback = traceback;
  paused = true;
  call_profile.break_run();
  AFTER_ERROR choice = error_pause->on_script_error(failure);
  paused = false;
  if (choice == AFTER_ERROR::SKIP) {
    if (static_cast<size_t>(fn) >= skipped.size()) skipped.resize(fn + 1);
    skipped[fn] = true;
    any_skipped = true;
    log_line("Skipped from now on: %s", func);
  }
  if (choice == AFTER_ERROR::QUIT) report_fatal(1, nullptr);
  return choice;
}

// call(state, func, arg..., returns): starts func of any state as a coroutine. Its
// failure is logged and survived.
int fun_call(lua_State* L) {
  int n = lua_gettop(L);
  require_args(L, 3);
  if (!lua_isstring(L, 1)) raise_argument_error(L, 1, "a string");
  if (!lua_isstring(L, 2)) raise_argument_error(L, 2, "a string");
  if (!lua_isnumber(L, n)) raise_argument_error(L, n, "a number");
  int returns = arg_int(L, n);
  const char* lt_name = lua_tostring(L, 1);
  const char* func = lua_tostring(L, 2);
  THE_SCRIBE* scribe = script_context(L).scribe;
  LUA_THREAD* thread = scribe->create_lua_thread(lt_name);
  if (!thread) raise_error(L, "Lua state not found.");
  int fn = intern_function(func);
  thread->set_fn(fn);
  lua_State* co = thread->get_lua();
  if (!push_function(scribe->live_state(lt_name), co, fn)) {
    log_bug("error running function `%s': %s", func, error_text(co, -1));
    thread->kill();
    return 0;
  }
  for (int i = 3; i < n; ++i) {
    if (lua_isnumber(L, i)) {
      lua_pushnumber(co, lua_tonumber(L, i));
    } else if (lua_isstring(L, i)) {
      lua_pushstring(co, lua_tostring(L, i));
    } else {
      lua_pushnil(co);
    }
    if (!lua_checkstack(co, 1)) {
      thread->kill();
      raise_error(L, "too many arguments");
    }
  }
  CALL_PROFILE& profile = scribe->profile();
  SCRIPT_DEBUGGER* debugger = script_context(L).debugger;
  if (debugger) debugger->enter_resume(co, L);
  profile.enter(fn);
  int status = lua_resume(co, L, n - 3);
  profile.leave();
  if (debugger) debugger->leave_resume(co);
  if (status == LUA_YIELD) {
    lua_settop(co, 0);
    return 0;
  }
  if (status != LUA_OK) {
    log_bug("error running function `%s': %s", func, error_text(co, -1));
    log_argument_detail(error_text(co, -1));
    log_traceback(func, thread->traceback());
    if (debugger) debugger->on_error(co, error_text(co, -1), 0);
    thread->kill();
    return 0;
  }
  thread->kill();  // finished; its values stay readable until the next tidy
  int returned = lua_gettop(co);
  for (int i = 1; i <= returns; ++i) {
    if (i > returned) {
      lua_pushnil(L);
    } else if (lua_isnumber(co, i)) {
      lua_pushnumber(L, lua_tonumber(co, i));
    } else if (lua_isboolean(co, i)) {
      lua_pushboolean(L, lua_toboolean(co, i));
    } else if (lua_isstring(co, i)) {
      lua_pushstring(L, lua_tostring(co, i));
    } else {
      lua_pushnil(L);
    }
    luaL_checkstack(L, 1, "too many arguments");
  }
  return returns > 0 ? returns : 0;
}

// A script state: one interpreter into which script files (held as file objects) are
// compiled and run, and the list of its coroutines.
#include <cstring>
#include <new>
#include <string>

#include "base/log.h"
#include "objects/file.h"
#include "scripting/args.h"
#include "scripting/debugger.h"
#include "scripting/function_names.h"
#include "scripting/lua_state.h"
#include "scripting/name_cache.h"
#include "scripting/scribe.h"
#include "world/world.h"

int debug_count_lua_state = 0;

LUA_STATE::LUA_STATE(SCRIPT_CONTEXT* context, const char* n, const char* f)
    : context(context), name(n ? n : ""), file(f ? f : "") {
  ++debug_count_lua_state;
  load(file.c_str());
}

LUA_STATE::~LUA_STATE() {
  for (size_t i = threads.size(); i-- > 0;) delete threads[i];
  threads.clear();
  if (lua && context->debugger) context->debugger->forget_interpreter(lua);
  if (lua) lua_close(lua);
  lua = nullptr;
  forget_var_name_cache();
  forget_name_caches();
  --debug_count_lua_state;
}

namespace {

std::string last_traceback;

// Keeps the stack as it was where the error was raised; the error value itself goes back
// unchanged, so the failure line shows exactly what the script raised. A debugger stops
// here, where the failing stack is still whole (upvalue 1 is the state's context).
int message_handler(lua_State* L) {
  auto* context = static_cast<SCRIPT_CONTEXT*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (context && context->debugger) context->debugger->on_error(L, lua_tostring(L, 1), 1);
  luaL_traceback(L, L, nullptr, 1);
  const char* text = lua_tostring(L, -1);
  last_traceback = text ? text : "";
  lua_pop(L, 1);
  return 1;
}

}  // namespace

std::string take_traceback() {
  std::string taken;
  taken.swap(last_traceback);
  return taken;
}

void log_argument_detail(const char* message) {
  std::string detail = take_argument_detail(message);
  if (!detail.empty()) log_bug("%s", detail.c_str());
}

void log_traceback(const char* func, const std::string& traceback) {
  if (!traceback.empty()) log_bug("in `%s', %s", func ? func : "", traceback.c_str());
}

int raise_out_of_memory(lua_State* L) {
  return luaL_error(L, "not enough memory in %s", running_function(L));
}

void register_engine_functions(lua_State* L, SCRIPT_CONTEXT* context) {
  for (const fun_type* f = fun_table; f->name; ++f) {
    lua_pushlightuserdata(L, const_cast<fun_type*>(f));  // a pointer: no number to convert
    lua_pushlightuserdata(L, context);
    lua_pushcclosure(L, f->function, 2);
    lua_setglobal(L, f->name);
  }
}

void LUA_STATE::create_interpreter() {
  lua = luaL_newstate();
  if (!lua) return;
  lua_pushlightuserdata(lua, context);
  lua_pushcclosure(lua, message_handler, 1);  // at MESSAGE_HANDLER_INDEX for good
  luaL_openlibs(lua);
  register_engine_functions(lua, context);
  if (context->debugger) context->debugger->adopt(lua);
}

static O_FILE* find_script_file(WORLD* world, const char* path) {
  OBJECT* obj = world->objects().find_object_varval(T_FILE, "filepath", path);
  O_FILE* script = obj ? obj->to_file() : nullptr;
  return script && script->get_file() ? script : nullptr;
}

void LUA_STATE::load(const char* path) {
  filepath = path ? path : "";
  if (!filepath.empty() && !lua) create_interpreter();
  if (filepath.empty() && !lua) {
    log_bug("LUA_STATE file == '\\0' ");
    paralyze();
    return;
  }
  if (!lua) {
    report_fatal(1, "LUA_STATE: Memory error loading %s!", filepath.c_str());
    paralyze();
    return;
  }
  O_FILE* script = find_script_file(context->world, filepath.c_str());
  if (!script) {
    report_fatal(1, "Script not found: %s", filepath.c_str());
    return;
  }
  int top = lua_gettop(lua);
  while (!compile(script)) {
    // With develop the error screen may keep the game: the file is compiled again once
    // fixed (F5, or a live reload read it anew), or left out.
    AFTER_ERROR choice = context->scribe->load_failed(filepath.c_str(), lua_tostring(lua, -1));
    lua_settop(lua, top);
    if (choice == AFTER_ERROR::SKIP) return;
    script =
        choice == AFTER_ERROR::RETRY ? find_script_file(context->world, filepath.c_str()) : nullptr;
    if (!script) {
      report_fatal(1, nullptr);
      paralyze();
      return;
    }
  }
  // A run-time error in the top-level code is logged but not fatal: what ran before it
  // stays defined, and the file counts as loaded.
  if (lua_pcallk(lua, 0, 0, MESSAGE_HANDLER_INDEX, 0, nullptr) != LUA_OK) {
    log_bug("LUA_STATE: Run-time error loading %s!", filepath.c_str());
    const char* msg = lua_tostring(lua, -1);
    log_bug("Error message: %s", msg ? msg : "(error object is not a string)");
    log_argument_detail(msg);
    log_traceback(filepath.c_str(), take_traceback());
  }
  lua_settop(lua, top);
  log_line("%s loaded.", filepath.c_str());
}

LUA_THREAD* LUA_STATE::new_lua_thread(lua_State* state) {
  if (!state) {
    log_bug("new_lua_thread: state==NULL");
    return nullptr;
  }
  LUA_THREAD* thread = new LUA_THREAD(context);
  thread->m_state = lua_newthread(state);
  if (!thread->m_state) {
    log_bug("new_lua_thread: thread->m_state is 0 for %s", "");
    delete thread;
    return nullptr;
  }
  thread->m_owner = state;
  thread->m_refkey = luaL_ref(state, LUA_REGISTRYINDEX);  // pops the thread
  return thread;
}

LUA_THREAD* LUA_STATE::exec() {
  LUA_THREAD* thread = new_lua_thread(lua);
  if (!thread) {
    log_bug("LUA_STATE::exec : new_lua_thread returns NULL");
    return nullptr;
  }
  threads.push_back(thread);
  return thread;
}

void LUA_STATE::step() {
  // Threads appended during the pass are resumed in it; re-read the list each time.
  for (size_t i = 0; i < threads.size(); ++i) {
    LUA_THREAD* thread = threads[i];
    if (thread && !thread->is_broken() && !thread->step()) thread->kill();
  }
}

void LUA_STATE::tidy() {
  std::vector<LUA_THREAD*> kept;
  kept.reserve(threads.size());
  for (LUA_THREAD* thread : threads) {
    if (!thread) continue;
    if (thread->is_broken()) {
      delete thread;
    } else {
      kept.push_back(thread);
    }
  }
  threads.swap(kept);
}

void LUA_STATE::purge() {
  for (LUA_THREAD* thread : threads) {
    if (thread) thread->kill();
  }
}

void LUA_STATE::paralyze() {
  purge();
  broken = true;
}

int LUA_STATE::thread_count() const {
  int count = 0;
  for (LUA_THREAD* thread : threads) count += thread ? 1 : 0;
  return count;
}

LUA_THREAD* LUA_STATE::find_lua_thread(lua_State* ls) const {
  for (LUA_THREAD* thread : threads) {
    if (thread && thread->get_lua() == ls) return thread;
  }
  return nullptr;
}

// Compiles the script onto the stack; a failure is logged (fatal, unless the error pause
// may keep the game) with its message left on the stack.
bool LUA_STATE::compile(const O_FILE* script) {
  // Named after its file, so that messages read "data/script/x.lua:12: ...".
  const char* text = reinterpret_cast<const char*>(script->get_file());
  std::string chunk = "@" + filepath;
  // Text only ("t"): a precompiled chunk runs unverified, and a damaged one crashes.
  int status = luaL_loadbufferx(lua, text, std::strlen(text), chunk.c_str(), "t");
  if (status == LUA_OK) return true;
  const char* what = status == LUA_ERRSYNTAX ? "Syntax" : status == LUA_ERRMEM ? "Memory" : nullptr;
  if (what) log_bug("LUA_STATE: %s error loading %s!", what, filepath.c_str());
  if (!context->scribe->pauses_on_error() || fatal_code() != 0) report_fatal(1, nullptr);
  const char* msg = lua_tostring(lua, -1);
  log_bug("Error message: %s", msg ? msg : "");
  return false;
}

const std::vector<int>& LUA_STATE::make_function_keys(int fn) {
  size_t index = static_cast<size_t>(fn > 0 ? fn : 0);
  if (index >= keys.size()) keys.resize(index + 1);
  std::vector<int>& made = keys[index];
  if (made.empty() && lua) {
    for (const std::string& segment : function_name(fn).segments) {
      lua_pushlstring(lua, segment.data(), segment.size());
      made.push_back(luaL_ref(lua, LUA_REGISTRYINDEX));
    }
  }
  return made;
}

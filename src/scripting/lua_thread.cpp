// Coroutines: created in a state's registry, resumed once per frame until they end.
#include "base/log.h"
#include "scripting/call_profile.h"
#include "scripting/debugger.h"
#include "scripting/function_names.h"
#include "scripting/lua_state.h"
#include "scripting/scribe.h"
#include "world/world.h"

int debug_count_lua_thread = 0;

LUA_THREAD::LUA_THREAD(SCRIPT_CONTEXT* context) : context(context) {
  ++debug_count_lua_thread;
  init();
}

LUA_THREAD::~LUA_THREAD() {
  if (m_refkey != -1 && m_state) {
    luaL_unref(m_owner ? m_owner : m_state, LUA_REGISTRYINDEX, m_refkey);
    m_state = nullptr;
  }
  --debug_count_lua_thread;
}

void LUA_THREAD::init() {
  m_state = nullptr;
  m_owner = nullptr;
  m_refkey = -1;
  m_fn = 0;
  broken = false;
  ttl = 0;
}

static const char* error_text(lua_State* L) {
  const char* msg = lua_tostring(L, -1);
  return msg ? msg : "(error object is not a string)";
}

bool LUA_THREAD::step() {
  if (broken || fatal_code() != 0) return false;
  // A load waits for the frame's end and ends every coroutine then: until it does, none
  // runs on (the one that called load_game stops at its yield).
  if (context->world->load_is_pending()) return true;
  if (!m_state) {
    log_bug("LUA_THREAD: step - m_state==NULL (%s)", get_fn_name());
    return false;
  }
  CALL_PROFILE& profile = context->scribe->profile();
  profile.enter(m_fn);
  int status = lua_resume(m_state, nullptr, 0);
  profile.leave();
  if (status == LUA_YIELD) {
    lua_settop(m_state, 0);  // yielded values are ignored; keep the stack from growing
    if (ttl > 0 && --ttl == 0) broken = true;
    return true;
  }
  if (status != LUA_OK) {
    log_bug("Lua step error: %s", error_text(m_state));
    log_argument_detail(error_text(m_state));
    log_traceback(get_fn_name(), traceback());
    if (context->debugger) context->debugger->on_error(m_state, error_text(m_state), 0);
  }
  broken = true;
  return false;
}

const char* LUA_THREAD::get_fn_name() const {
  return function_name(m_fn).dotted.c_str();
}

void LUA_THREAD::set_fn_name(const char* str) {
  m_fn = intern_function(str);
}

std::string LUA_THREAD::traceback() const {
  lua_State* L = m_owner ? m_owner : m_state;
  if (!L || !m_state) return "";
  luaL_traceback(L, m_state, nullptr, 0);
  const char* text = lua_tostring(L, -1);
  std::string taken = text ? text : "";
  lua_pop(L, 1);
  return taken;
}

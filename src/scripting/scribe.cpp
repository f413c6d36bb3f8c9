// The script door: named states, the per-frame step pass and clean-up.
#include "scripting/scribe.h"

#include <cstring>

#include "base/log.h"
#include "objects/script_door.h"
#include "scripting/call_profile.h"
#include "scripting/lua_state.h"
#include "scripting/mistakes.h"
#include "world/world.h"

int lua_memory_usage = 0;
int lua_memory_record = 0;
int lua_memory_next_msg = 128;  // KB above which the next record line is written

// The context carries the world and this scribe; its mistakes and debugger pointers stay null
// here.
THE_SCRIBE::THE_SCRIBE(WORLD* world) : context{world, this} {
  call_profile.set_profiler(world ? world->profiler() : nullptr);
  log_line("SCRIBE singleton constructed!");
}

THE_SCRIBE::~THE_SCRIBE() {
  log_line("SCRIBE singleton destroyed!");
  states.clear();
}

void THE_SCRIBE::open(const char* r) {
  root = r ? r : "";
}

// A live state of that name runs the file again; a broken one never matches, so a new state of the
// same name is appended beside it.
void THE_SCRIBE::load(const char* name, const char* file) {
  if (LUA_STATE* state = live_state(name)) {
    state->load(file);
    return;
  }
  states.push_back(new LUA_STATE(&context, name, file));
}

static bool is_named(const LUA_STATE* state, const char* name) {
  return state && !state->is_broken() && name && std::strcmp(state->get_name(), name) == 0;
}

// Returns the first live match in creation order; a null name matches nothing.
LUA_STATE* THE_SCRIBE::live_state(const char* name) const {
  for (LUA_STATE* state : states) {
    if (is_named(state, name)) return state;
  }
  return nullptr;
}

// A state is only deleted after it broke, and only by tidy and clear, which forget it.
LUA_STATE* THE_SCRIBE::find_main_state() {
  // Looks the state up again on each miss, so a broken or deleted main state is never handed out
  // from the cache.
  main_cache = live_state(MAIN_STATE);
  return main_cache;
}

LUA_STATE* THE_SCRIBE::find_lua_state(const char* name) {
  LUA_STATE* state = live_state(name);
  if (!state) log_bug("find_lua_state: Cannot find %s!", name ? name : "");
  return state;
}

LUA_THREAD* THE_SCRIBE::create_lua_thread(const char* name) {
  // Handle 0 names the empty function, so the cost of starting the coroutine is profiled apart
  // from any script function.
  call_profile.enter(0);
  LUA_THREAD* thread = nullptr;
  if (LUA_STATE* state = find_lua_state(name)) {
    thread = state->exec();
    if (!thread) log_bug("create_lua_thread: s->exec() == NULL");
  } else {
    log_bug("create_lua_thread: lua state '%s' not found.", name ? name : "");
  }
  call_profile.leave();
  return thread;
}

void THE_SCRIBE::kill_lua_thread(lua_State* state) {
  for (LUA_STATE* s : states) {
    if (!s) continue;
    if (LUA_THREAD* thread = s->find_lua_thread(state)) {
      // Only flags the thread as broken; its next step returns false instead of resuming it.
      thread->kill();
      return;
    }
  }
  log_bug("kill_lua_thread: lua_State *state not found!");
}

void THE_SCRIBE::step() {
  if (fatal_code() != 0) return;
  int mem = 0;
  // A resume may append states or threads: re-read the list after every state.
  for (size_t i = 0; i < states.size(); ++i) {
    LUA_STATE* state = states[i];
    if (!state || state->is_broken()) continue;
    state->step();
    if (fatal_code() != 0) return;
    // LUA_GCCOUNT gives kilobytes, so mem is the KB sum over every live state.
    if (state->get_lua()) mem += lua_gc(state->get_lua(), LUA_GCCOUNT, 0);
  }
  // With the next message at 128 KB, a record of 200 logs a line and moves the threshold to 256. A
  // later 230 only raises the record, and 300 logs again and moves it to 512.
  if (mem > lua_memory_record) {
    if (mem > lua_memory_next_msg) {
      log_line("Lua memory record: %d KBytes.", mem);
      lua_memory_next_msg *= 2;
    }
    lua_memory_record = mem;
  }
  lua_memory_usage = mem;
}

void THE_SCRIBE::tidy() {
  // Forgotten first, since the loop may delete the state it points to.
  main_cache = nullptr;
  std::vector<LUA_STATE*> kept;
  kept.reserve(states.size());
  for (LUA_STATE* state : states) {
    if (!state) continue;
    // A broken state stays until its last coroutine is gone.
    if (state->is_broken() && state->thread_count() == 0) {
      delete state;
      continue;
    }
    state->tidy();
    kept.push_back(state);
  }
  states.swap(kept);
}

void THE_SCRIBE::purge() {
  for (LUA_STATE* state : states) {
    if (!state || (state->is_broken() && state->thread_count() == 0)) continue;
    state->purge();
  }
}

void THE_SCRIBE::clear() {
  main_cache = nullptr;
  // Deletes newest first, the reverse of creation.
  for (size_t i = states.size(); i-- > 0;) delete states[i];
  states.clear();
}

void THE_SCRIBE::errmsg(const char* str) {
  if (str) log_bug("%s", str);
}

// The engine's door into the scripts (objects/script_door.h): every call goes to the one
// script state, MAIN_STATE.
#include "objects/script_door.h"

#include "scripting/call_profile.h"
#include "scripting/function_names.h"
#include "scripting/lua_state.h"
#include "scripting/scribe.h"

void THE_SCRIBE::load_main() {
  load(MAIN_STATE, "data/script/Main.lua");
}

void THE_SCRIBE::load(const char* path) {
  load(MAIN_STATE, path);
}

bool THE_SCRIBE::ready() {
  return main_state() != nullptr;
}

bool THE_SCRIBE::reload(const char* path) {
  return reload(MAIN_STATE, path);
}

int THE_SCRIBE::live_coroutines() {
  return live_thread_count();
}

int THE_SCRIBE::function(const char* dotted_name) {
  return intern_function(dotted_name);
}

void THE_SCRIBE::call_listener(int fn, int id, VARSET* vs) {
  // Without a main state the event is dropped with no log, whereas call below passes MAIN_STATE by
  // name and logs a bug when no state has it.
  if (LUA_STATE* state = main_state()) call_listener(state, fn, id, vs);
}

void THE_SCRIBE::listener_run_begin() {
  call_profile.run_begin();
}

void THE_SCRIBE::listener_run_end() {
  call_profile.run_end();
}

void THE_SCRIBE::call(int fn) {
  call(MAIN_STATE, fn, nullptr, 0);
}

void THE_SCRIBE::call(int fn, int id) {
  // The id goes as a one-element array; call pushes it as the function's only integer argument
  // before returning, so the local's address need not outlive the call.
  call(MAIN_STATE, fn, &id, 1);
}

void THE_SCRIBE::start(int fn) {
  start(MAIN_STATE, fn, nullptr, 0);
}

void THE_SCRIBE::start(int fn, int a, int b) {
  // a and b become arguments 1 and 2 of a new coroutine, pushed before its first resume; if it
  // yields, it stays for the step pass.
  const int ids[] = {a, b};
  start(MAIN_STATE, fn, ids, 2);
}

void THE_SCRIBE::costliest(size_t count, std::vector<FUNCTION_COST>* out) {
  call_profile.costliest(count, out);
}

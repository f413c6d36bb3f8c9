// The engine's door into the scripts (objects/scripts.h): every call goes to the one
// script state, MAIN_STATE.
#include "objects/scripts.h"

#include "scripting/call_profile.h"
#include "scripting/function_names.h"
#include "scripting/lua_state.h"
#include "scripting/scribe.h"

void SCRIPTS::open(const char* root) {
  THE_SCRIBE::inst()->start(root);
}

void SCRIPTS::close() {
  if (THE_SCRIBE::exists()) delete THE_SCRIBE::inst();
}

void SCRIPTS::load_main() {
  THE_SCRIBE::inst()->load();
}

void SCRIPTS::load(const char* path) {
  THE_SCRIBE::inst()->load(MAIN_STATE, path);
}

bool SCRIPTS::ready() {
  return THE_SCRIBE::inst()->main_state() != nullptr;
}

bool SCRIPTS::reload(const char* path) {
  return THE_SCRIBE::inst()->reload(MAIN_STATE, path);
}

int SCRIPTS::live_coroutines() {
  return THE_SCRIBE::inst()->live_thread_count();
}

int SCRIPTS::function(const char* dotted_name) {
  return intern_function(dotted_name);
}

void SCRIPTS::call_listener(int fn, int id, VARSET* vs) {
  THE_SCRIBE* scribe = THE_SCRIBE::inst();
  if (LUA_STATE* state = scribe->main_state()) scribe->call_listener(state, fn, id, vs);
}

SCRIPTS::LISTENER_RUN::LISTENER_RUN() {
  call_profile.run_begin();
}

SCRIPTS::LISTENER_RUN::~LISTENER_RUN() {
  call_profile.run_end();
}

void SCRIPTS::call(int fn) {
  THE_SCRIBE::inst()->call(MAIN_STATE, fn, nullptr, 0);
}

void SCRIPTS::call(int fn, int id) {
  THE_SCRIBE::inst()->call(MAIN_STATE, fn, &id, 1);
}

void SCRIPTS::start(int fn) {
  THE_SCRIBE::inst()->start(MAIN_STATE, fn, nullptr, 0);
}

void SCRIPTS::start(int fn, int a, int b) {
  const int ids[] = {a, b};
  THE_SCRIBE::inst()->start(MAIN_STATE, fn, ids, 2);
}

void SCRIPTS::step() {
  THE_SCRIBE::inst()->step();
}

void SCRIPTS::tidy() {
  THE_SCRIBE::inst()->tidy();
}

void SCRIPTS::purge() {
  THE_SCRIBE::inst()->purge();
}

void SCRIPTS::clear() {
  THE_SCRIBE::inst()->clear();
}

void SCRIPTS::costliest(size_t count, std::vector<FUNCTION_COST>* out) {
  call_profile.costliest(count, out);
}

// What the script functions work on, handed to each script state once when it is made:
// every engine function is registered with the context as its second upvalue (the first names the
// function), so a call finds it without a lookup and nothing reaches for a singleton.
#pragma once

#include <lua5.2/lua.hpp>

class WORLD;
class THE_SCRIBE;
class MISTAKES;
class SCRIPT_DEBUGGER;

struct SCRIPT_CONTEXT {
  WORLD* world = nullptr;
  THE_SCRIBE* scribe = nullptr;
  MISTAKES* mistakes = nullptr;  // with "develop" only: one pointer test is all it costs
  SCRIPT_DEBUGGER* debugger = nullptr;  // only while a debug server runs
};

// The context of the engine function running now (its upvalue).
inline SCRIPT_CONTEXT& script_context(lua_State* L) {
  return *static_cast<SCRIPT_CONTEXT*>(lua_touserdata(L, lua_upvalueindex(2)));
}

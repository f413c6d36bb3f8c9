// The scripts' own variables in a saved game: every global that is plain data (numbers,
// texts, booleans and tables of them, shared references and cycles kept), skipping
// functions, coroutines, userdata and the Lua library's own tables.
//
// The section is {"tables": [...]}: table 0 is the globals table, every other entry
// one table reachable from it, each {"entries": [[key, value], ...], "meta": n?}, where
// keys and values are the save's scalars (world/save_state.h) or {"table": n}.
#pragma once

#include <lua5.2/lua.hpp>
#include <nlohmann/json.hpp>

#include <string>

bool capture_script_globals(lua_State* L, nlohmann::json* out, std::string* why);
bool check_script_globals(const nlohmann::json& section, std::string* why);
// Tables that still stand at a saved table's place are updated in place, keeping their
// functions and metatables; plain-data entries not in the save are removed.
bool restore_script_globals(lua_State* L, const nlohmann::json& section, std::string* why);

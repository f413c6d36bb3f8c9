// The scripts' globals in a saved game. Both walks run inside a protected call, so a
// memory error of the interpreter ends the walk instead of the program; only raw
// table access is used, so no metamethod of a script runs while saving or loading.
#include "scripting/script_globals.h"

#include <cstring>
#include <vector>

#include "world/save_state.h"

using nlohmann::json;

namespace {

// Stack slots of the protected walks.
enum { ARG = 1, GLOBALS, LIBRARY, TABLES, INDEX };

// Every table the Lua library loaded (package.loaded, the globals table among them).
void push_library_set(lua_State* L) {
  lua_newtable(L);
  luaL_getsubtable(L, LUA_REGISTRYINDEX, "_LOADED");
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    if (lua_istable(L, -1)) {
      lua_pushboolean(L, 1);
      lua_rawset(L, LIBRARY);  // pops the value pushed and the table
    } else {
      lua_pop(L, 1);
    }
  }
  lua_pop(L, 1);
  lua_pushvalue(L, GLOBALS);
  lua_pushboolean(L, 1);
  lua_rawset(L, LIBRARY);
}

bool in_set(lua_State* L, int set, int idx) {
  lua_pushvalue(L, idx);
  lua_rawget(L, set);
  bool found = lua_toboolean(L, -1);
  lua_pop(L, 1);
  return found;
}

bool is_plain(lua_State* L, int idx) {
  idx = lua_absindex(L, idx);
  switch (lua_type(L, idx)) {
    case LUA_TNUMBER:
    case LUA_TSTRING:
    case LUA_TBOOLEAN:
      return true;
    case LUA_TTABLE:
      return !in_set(L, LIBRARY, idx);
    default:
      return false;  // functions, coroutines, userdata
  }
}

// "_VERSION" is the library's own global.
bool is_library_global(lua_State* L, int idx, bool in_globals) {
  return in_globals && lua_type(L, idx) == LUA_TSTRING &&
         std::strcmp(lua_tostring(L, idx), "_VERSION") == 0;
}

bool is_saved_entry(lua_State* L, bool in_globals) {  // key at -2, value at -1
  return is_plain(L, -2) && is_plain(L, -1) && !is_library_global(L, -2, in_globals);
}

// --- capture

struct CAPTURE {
  json* out;
  bool failed = false;
};

int table_number(lua_State* L, int idx, int* count) {
  idx = lua_absindex(L, idx);
  lua_pushvalue(L, idx);
  lua_rawget(L, INDEX);
  if (lua_isnumber(L, -1)) {
    int n = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return n;
  }
  lua_pop(L, 1);
  int n = (*count)++;
  lua_pushvalue(L, idx);
  lua_pushinteger(L, n);
  lua_rawset(L, INDEX);
  lua_pushvalue(L, idx);
  lua_rawseti(L, TABLES, n + 1);
  return n;
}

json encode_lua(lua_State* L, int idx, int* count) {
  switch (lua_type(L, idx)) {
    case LUA_TBOOLEAN:
      return lua_toboolean(L, idx) != 0;
    case LUA_TNUMBER:
      return encode_number(lua_tonumber(L, idx));
    case LUA_TSTRING: {
      size_t n = 0;
      const char* s = lua_tolstring(L, idx, &n);
      return encode_text(s, n);
    }
    default:
      return {{"table", table_number(L, idx, count)}};
  }
}

json capture_table(lua_State* L, int t, bool in_globals, int* count) {
  json entries = json::array();
  lua_pushnil(L);
  while (lua_next(L, t)) {
    if (is_saved_entry(L, in_globals)) {
      json key = encode_lua(L, -2, count);
      entries.push_back(json::array({std::move(key), encode_lua(L, -1, count)}));
    }
    lua_pop(L, 1);
  }
  json table = {{"entries", std::move(entries)}};
  if (lua_getmetatable(L, t)) {
    if (lua_istable(L, -1) && is_plain(L, -1)) table["meta"] = table_number(L, -1, count);
    lua_pop(L, 1);
  }
  return table;
}

int capture_walk(lua_State* L) {
  auto* c = static_cast<CAPTURE*>(lua_touserdata(L, ARG));
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  push_library_set(L);
  lua_newtable(L);  // TABLES: number + 1 -> table, in the order first met
  lua_newtable(L);  // INDEX: table -> number
  try {
    int count = 0;
    table_number(L, GLOBALS, &count);
    json tables = json::array();
    for (int i = 0; i < count; ++i) {  // breadth first: count grows while walking
      lua_rawgeti(L, TABLES, i + 1);
      tables.push_back(capture_table(L, lua_gettop(L), i == 0, &count));
      lua_pop(L, 1);
    }
    *c->out = {{"tables", std::move(tables)}};
  } catch (...) {
    c->failed = true;  // out of memory in the document; nothing may cross Lua
  }
  return 0;
}

// --- checks

bool is_table_ref(const json& j) {
  return j.is_object() && j.size() == 1 && j.contains("table");
}

bool valid_ref(const json& j, size_t count) {
  const json& n = j["table"];
  return n.is_number_integer() && n.get<long long>() >= 0 &&
         n.get<long long>() < static_cast<long long>(count);
}

bool valid_item(const json& j, size_t count, bool key) {
  if (is_table_ref(j)) return valid_ref(j, count);
  if (!is_encoded_scalar(j)) return false;
  return !(key && j.is_object() && j.contains("num") && j["num"] == "nan");  // nil-like key
}

bool valid_table(const json& t, size_t count) {
  if (!t.is_object() || !t.contains("entries") || !t["entries"].is_array()) return false;
  for (const json& e : t["entries"]) {
    if (!e.is_array() || e.size() != 2 || !valid_item(e[0], count, true) ||
        !valid_item(e[1], count, false)) {
      return false;
    }
  }
  if (!t.contains("meta")) return true;
  const json& m = t["meta"];
  return m.is_number_integer() && m.get<long long>() >= 0 &&
         m.get<long long>() < static_cast<long long>(count);
}

// --- restore

struct RESTORE {
  const json* section;
  bool failed = false;
};

void push_item(lua_State* L, const json& j) {
  if (j.is_boolean()) {
    lua_pushboolean(L, j.get<bool>());
  } else if (j.is_string() || (j.is_object() && j.contains("bytes"))) {
    std::string s = decode_text(j);
    lua_pushlstring(L, s.data(), s.size());
  } else if (is_table_ref(j)) {
    lua_rawgeti(L, TABLES, j["table"].get<int>() + 1);
  } else {
    lua_pushnumber(L, decode_number(j));
  }
}

// The saved tables that still stand where the save had them become those tables, so
// functions kept in them (prototype namespaces) and their metatables survive the load.
std::vector<char> map_standing_tables(lua_State* L, const json& tables) {
  std::vector<char> mapped(tables.size(), 0);
  mapped[0] = 1;
  std::vector<size_t> queue{0};
  for (size_t q = 0; q < queue.size(); ++q) {
    size_t i = queue[q];
    lua_rawgeti(L, TABLES, static_cast<int>(i) + 1);
    int t = lua_gettop(L);
    for (const json& e : tables[i]["entries"]) {
      if (!is_table_ref(e[1]) || is_table_ref(e[0])) continue;
      size_t j = e[1]["table"].get<size_t>();
      if (mapped[j]) continue;
      push_item(L, e[0]);
      lua_rawget(L, t);
      if (lua_istable(L, -1) && is_plain(L, -1) && !in_set(L, INDEX, -1)) {
        lua_pushvalue(L, -1);
        lua_pushboolean(L, 1);
        lua_rawset(L, INDEX);  // INDEX holds the tables taken
        lua_rawseti(L, TABLES, static_cast<int>(j) + 1);
        mapped[j] = 1;
        queue.push_back(j);
      } else {
        lua_pop(L, 1);
      }
    }
    lua_pop(L, 1);
  }
  return mapped;
}

// Removes what a save of this table would hold, so entries made after the save go.
void remove_saved_entries(lua_State* L, int t, bool in_globals) {
  lua_newtable(L);
  int keys = lua_gettop(L);
  int n = 0;
  lua_pushnil(L);
  while (lua_next(L, t)) {
    if (is_saved_entry(L, in_globals)) {
      lua_pushvalue(L, -2);
      lua_rawseti(L, keys, ++n);
    }
    lua_pop(L, 1);
  }
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, keys, i);
    lua_pushnil(L);
    lua_rawset(L, t);
  }
  lua_pop(L, 1);
}

void fill_table(lua_State* L, const json& saved, int i, bool standing) {
  lua_rawgeti(L, TABLES, i + 1);
  int t = lua_gettop(L);
  if (standing) remove_saved_entries(L, t, i == 0);
  for (const json& e : saved["entries"]) {
    push_item(L, e[0]);
    push_item(L, e[1]);
    lua_rawset(L, t);
  }
  if (saved.contains("meta")) {
    lua_rawgeti(L, TABLES, saved["meta"].get<int>() + 1);
    lua_setmetatable(L, t);
  }
  lua_pop(L, 1);
}

int restore_walk(lua_State* L) {
  auto* r = static_cast<RESTORE*>(lua_touserdata(L, ARG));
  const json& tables = (*r->section)["tables"];
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  push_library_set(L);
  lua_newtable(L);  // TABLES: saved number + 1 -> the table that takes its place
  lua_newtable(L);  // INDEX: standing tables already taken
  lua_pushvalue(L, GLOBALS);
  lua_rawseti(L, TABLES, 1);
  lua_pushvalue(L, GLOBALS);
  lua_pushboolean(L, 1);
  lua_rawset(L, INDEX);
  try {
    std::vector<char> standing = map_standing_tables(L, tables);
    for (size_t i = 0; i < tables.size(); ++i) {
      if (standing[i]) continue;
      lua_newtable(L);
      lua_rawseti(L, TABLES, static_cast<int>(i) + 1);
    }
    for (size_t i = 0; i < tables.size(); ++i) {
      fill_table(L, tables[i], static_cast<int>(i), standing[i] != 0);
    }
  } catch (...) {
    r->failed = true;
  }
  return 0;
}

bool run_walk(lua_State* L, lua_CFunction walk, void* ctx, std::string* why) {
  int top = lua_gettop(L);
  lua_pushcfunction(L, walk);
  lua_pushlightuserdata(L, ctx);
  int status = lua_pcall(L, 1, 0, 0);
  if (status != LUA_OK && why) {
    const char* msg = lua_tostring(L, -1);
    *why = msg ? msg : "error in the interpreter";
  }
  lua_settop(L, top);
  return status == LUA_OK;
}

}  // namespace

bool capture_script_globals(lua_State* L, json* out, std::string* why) {
  CAPTURE c{out};
  if (!run_walk(L, capture_walk, &c, why)) return false;
  if (c.failed && why) *why = "out of memory";
  return !c.failed;
}

bool check_script_globals(const json& section, std::string* why) {
  if (!section.is_object() || !section.contains("tables") || !section["tables"].is_array() ||
      section["tables"].empty()) {
    if (why) *why = "the script section is missing";
    return false;
  }
  const json& tables = section["tables"];
  for (size_t i = 0; i < tables.size(); ++i) {
    if (!valid_table(tables[i], tables.size())) {
      if (why) *why = "script table " + std::to_string(i) + " is malformed";
      return false;
    }
  }
  return true;
}

bool restore_script_globals(lua_State* L, const json& section, std::string* why) {
  RESTORE r{&section};
  if (!run_walk(L, restore_walk, &r, why)) return false;
  if (r.failed && why) *why = "out of memory";
  return !r.failed;
}

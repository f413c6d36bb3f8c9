// Script functions for saved games: save_game, load_game and save_exists. A save is
// one JSON document (world/save_state.h, scripting/script_globals.h) in "saves/" beside
// "log.txt". Loading reads and checks the whole file at once, so load_game can answer
// false with the running game untouched; the restore itself waits for the frame's end.
#include <memory>
#include <new>
#include <string>

#include "base/log.h"
#include "scripting/args.h"
#include "scripting/functions.h"
#include "scripting/lua_state.h"
#include "scripting/scribe.h"
#include "scripting/script_context.h"
#include "scripting/script_globals.h"
#include "world/save_file.h"
#include "world/save_state.h"
#include "world/world.h"

using nlohmann::json;

namespace {

// A name as it may appear in the log: printable, and not longer than a name may be.
std::string loggable(const char* name, size_t length) {
  std::string out;
  for (size_t i = 0; i < length && out.size() <= SAVE_NAME_MAX; ++i) {
    out += (name[i] >= 32 && name[i] < 127) ? name[i] : '?';
  }
  return out;
}

// The name argument, or none (logged) when it is not a usable save name. Its whole
// length counts: a zero byte inside it refuses it instead of cutting it short.
const char* save_name(lua_State* L, const char* fun) {
  require_args(L, 1);
  size_t length = 0;
  const char* name = lua_isstring(L, 1) ? lua_tolstring(L, 1, &length) : nullptr;
  if (is_valid_save_name(name, length)) return name;
  log_line("%s: the save name \"%s\" is refused: a name is 1 to 64 letters, digits, '-' or '_'.",
           fun, name ? loggable(name, length).c_str() : "(not a text)");
  return nullptr;
}

int push_bool(lua_State* L, bool b) {
  lua_pushboolean(L, b);
  return 1;
}

bool make_save(lua_State* L, WORLD* world, std::string* bytes, std::string* why) {
  try {
    json doc;
    capture_game_state(world, &doc);
    json script;
    if (!capture_script_globals(L, &script, why)) return false;
    doc["script"] = std::move(script);
    *bytes = doc.dump();
    bytes->push_back('\n');
    return true;
  } catch (const std::exception& e) {
    *why = e.what();
    return false;
  }
}

bool check_save(WORLD* world, const json& doc, std::string* why) {
  return check_game_state(world, doc, why) &&
         check_script_globals(doc.value("script", json()), why);
}

bool read_save(WORLD* world, const std::string& path, json* doc, std::string* why) {
  if (!is_regular_file(path)) {
    *why = "there is no such save";
    return false;
  }
  std::string bytes;
  if (!read_whole_file(path, &bytes, why)) return false;
  try {
    *doc = json::parse(bytes);
  } catch (const json::parse_error& e) {
    *why = std::string("not readable (cut short or damaged): ") + e.what();
    return false;
  } catch (const std::bad_alloc&) {
    *doc = json();
    *why = "too big to load: not enough memory";
    return false;
  } catch (const std::exception& e) {
    *why = e.what();
    return false;
  }
  return check_save(world, *doc, why);
}

bool defines_function(lua_State* L, const char* name) {
  lua_getglobal(L, name);
  bool found = lua_isfunction(L, -1);
  lua_pop(L, 1);
  return found;
}

// At the end of the frame: every coroutine ends, the objects, lists, listeners and
// globals become the save's, and "loaded" starts if the scripts define it.
void apply_save(const SCRIPT_CONTEXT& cx, const json& doc, const std::string& path) {
  WORLD* world = cx.world;
  THE_SCRIBE* scribe = cx.scribe;
  std::string why;
  if (!check_save(world, doc, &why)) {  // the frame may have taken an id the save needs
    log_line("load_game: %s refused: %s", path.c_str(), why.c_str());
    return;
  }
  scribe->purge();
  restore_game_state(world, doc);
  LUA_STATE* state = scribe->live_state(MAIN_STATE);
  lua_State* lua = state ? state->get_lua() : nullptr;
  if (lua && !restore_script_globals(lua, doc["script"], &why)) {
    log_bug("load_game: the script globals of %s were not restored: %s", path.c_str(), why.c_str());
  }
  log_line("Game loaded from %s.", path.c_str());
  if (lua && defines_function(lua, "loaded")) scribe->lua_call_va(MAIN_STATE, "loaded", ">");
}

}  // namespace

int fun_save_game(lua_State* L) {
  const char* name = save_name(L, "save_game");
  if (!name) return push_bool(L, false);
  std::string path = save_path(name);
  std::string bytes, why;
  bool ok = make_save(L, script_context(L).world, &bytes, &why) &&
            write_file_atomically(path, bytes, &why);
  if (ok) {
    log_line("Game saved to %s (%zu bytes).", path.c_str(), bytes.size());
  } else {
    log_line("save_game: %s not written: %s", path.c_str(), why.c_str());
  }
  return push_bool(L, ok);
}

int fun_load_game(lua_State* L) {
  const char* name = save_name(L, "load_game");
  if (!name) return push_bool(L, false);
  std::string path = save_path(name);
  auto doc = std::make_shared<json>();
  std::string why;
  SCRIPT_CONTEXT* cx = &script_context(L);
  if (!read_save(cx->world, path, doc.get(), &why)) {
    log_line("load_game: %s refused: %s", path.c_str(), why.c_str());
    return push_bool(L, false);
  }
  // The context belongs to the scribe, which outlives the frame the load waits for.
  cx->world->defer_load([cx, doc, path] {
    try {
      apply_save(*cx, *doc, path);
    } catch (const std::exception& e) {
      log_bug("load_game: %s: %s", path.c_str(), e.what());
    }
  });
  return push_bool(L, true);
}

int fun_save_exists(lua_State* L) {
  const char* name = save_name(L, "save_exists");
  return push_bool(L, name && is_regular_file(save_path(name)));
}

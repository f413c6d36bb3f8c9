/*
 * Builds the game and its script manager around each script test and removes them afterwards. It
 * also provides helpers to add script files, load Main, run a frame and read Main's globals.
 * Instance counts taken in SetUp are compared in TearDown, so objects left alive fail the test.
 * frame runs step, object tidy and script tidy in that order.
 */
#include "scripting/script_fixture.h"

#include <allegro5/allegro.h>

#include "base/log.h"
#include "support/script_file.h"
#include "values/varset.h"

void ScriptTest::SetUp() {
  // The snapshot is taken before anything is created, so TearDown can expect the same counts.
  counts = InstanceCounts();
  clear_fatal();
  game = THE_GAME::inst();
  game->world().set_global();
  game->open_scripts("");
  scribe = game->scribe();
  log = new LogReader;
}

// Scripts are cleared and closed before objects are tidied and deleted, then the game is deleted.
// The fatal code is cleared so the next test starts at 0.
void ScriptTest::TearDown() {
  delete log;
  scribe->clear();
  game->close_scripts();
  game->objects().tidy();
  game->objects().delete_all_objects();
  delete game;
  clear_fatal();
  counts.expect_unchanged();
}

OBJECT* ScriptTest::add_script_file(const std::string& path, const std::string& text,
                                    const char* name) {
  // The object's name defaults to the path.
  return ::add_script_file(game, path, text, name ? name : path.c_str());
}

void ScriptTest::load_main(const std::string& text) {
  add_script_file("data/script/Main.lua", text, "Main.lua");
  scribe->load_main();
}

void ScriptTest::frame() {
  scribe->step();
  game->objects().tidy();
  scribe->tidy();
}

lua_State* ScriptTest::main_lua() {
  LUA_STATE* state = scribe->find_lua_state("Main");
  return state ? state->get_lua() : nullptr;
}

double ScriptTest::global_number(const char* name) {
  lua_State* L = main_lua();
  lua_getglobal(L, name);
  double v = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return v;
}

std::string ScriptTest::global_string(const char* name) {
  lua_State* L = main_lua();
  lua_getglobal(L, name);
  const char* s = lua_tostring(L, -1);
  // Nil or any value Lua cannot turn into a string reads as "<nil>".
  std::string v = s ? s : "<nil>";
  lua_pop(L, 1);
  return v;
}

// Reuses a prototype that has namespace ns or creates one, so repeated calls share a single
// prototype.
OBJECT* ScriptTest::make_instance(const char* ns) {
  OBJECT* proto = game->objects().find_object_varval(T_PROTOTYPE, "namespace", ns);
  if (!proto) {
    proto = game->objects().create_object(T_PROTOTYPE);
    proto->set("name", ns);
    proto->set("script", "x.lua");
    proto->set("namespace", ns);
    game->objects().init_object(proto);
  }
  OBJECT* obj = game->objects().create_object(T_OBJECT);
  obj->set("object_index", proto->get_id());
  game->objects().init_object(obj);
  return obj;
}

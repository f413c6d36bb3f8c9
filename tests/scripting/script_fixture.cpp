#include "scripting/script_fixture.h"

#include <allegro5/allegro.h>

#include "core/error_code.h"
#include "support/script_file.h"
#include "values/varset.h"

void ScriptTest::SetUp() {
  counts = InstanceCounts();
  error_code = 0;
  game = THE_GAME::inst();
  game->set_global();
  scribe = THE_SCRIBE::inst();
  log = new LogReader;
}

void ScriptTest::TearDown() {
  delete log;
  scribe->clear();
  delete scribe;
  game->tidy();
  game->delete_all_objects();
  delete game;
  error_code = 0;
  counts.expect_unchanged();
}

OBJECT* ScriptTest::add_script_file(const std::string& path, const std::string& text,
                                    const char* name) {
  return ::add_script_file(game, path, text, name ? name : path.c_str());
}

void ScriptTest::load_main(const std::string& text) {
  add_script_file("data/script/Main.lua", text, "Main.lua");
  scribe->load();
}

void ScriptTest::frame() {
  scribe->step();
  game->tidy();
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
  std::string v = s ? s : "<nil>";
  lua_pop(L, 1);
  return v;
}

OBJECT* ScriptTest::make_instance(const char* ns) {
  OBJECT* proto = game->find_object_varval(T_PROTOTYPE, "namespace", ns);
  if (!proto) {
    proto = game->create_object(T_PROTOTYPE);
    proto->set("name", ns);
    proto->set("script", "x.lua");
    proto->set("namespace", ns);
    game->init_object(proto);
  }
  OBJECT* obj = game->create_object(T_OBJECT);
  obj->set("object_index", proto->get_id());
  game->init_object(obj);
  return obj;
}

// Script dispatch: raising an event for 1,000 listeners beside calling the same Lua
// function 1,000 times with a plain lua_pcall (compare the two per call: the goal is at
// most 1.5 times), the profile per function's share of that, get / set from Lua, and
// what the author's mode ("develop") costs set and dispatch.
#include <allegro5/allegro.h>
#include <benchmark/benchmark.h>

#include <string>

#include "app/game.h"
#include "scripting/call_profile.h"
#include "scripting/error_pause.h"
#include "scripting/lua_state.h"
#include "scripting/scribe.h"
#include "support/script_file.h"

namespace {

constexpr int LISTENERS = 1000;

const char* const SCRIPT = R"(
  bench = { metadata = function(id) end, on_ping = function(id) end }
  function get_loop(id, n) for i = 1, n do local v = get(id, "x") end end
  function set_loop(id, n) for i = 1, n do set(id, "x", i) end end)";

// Names an object of a game carries besides "object_index" and "x"; the benchmarks of get
// and set give their objects some of these first, so "x" is found after them.
const char* const OTHER_VARIABLES[] = {"position", "walking", "facing",   "frame",       "tick",
                                       "from",     "to",      "t",        "destination", "action",
                                       "fade",     "node",    "old_node", "room"};

struct ScriptWorld {
  explicit ScriptWorld(int other_variables = 0) {
    if (!al_is_system_installed()) al_init();
    game = THE_GAME::inst();
    game->open_scripts("");
    game->world().set_global();
    add_script_file(game, "data/script/Main.lua", SCRIPT, "Main.lua");
    THE_GAME::inst()->scribe()->load_main();
    OBJECT* proto = game->objects().create_object(T_PROTOTYPE);
    proto->set("name", "Bench");
    proto->set("namespace", "bench");
    game->objects().init_object(proto);
    for (int i = 0; i < LISTENERS; ++i) {
      OBJECT* obj = game->objects().create_object(T_OBJECT);
      obj->set("object_index", proto->get_id());
      for (int v = 0; v < other_variables; ++v) obj->set(OTHER_VARIABLES[v], 0.0);
      obj->set("x", 1.0);
      game->objects().init_object(obj);
      game->world().register_event(obj->get_id(), "PING", "on_ping");
      last = obj->get_id();
    }
  }
  ~ScriptWorld() {
    THE_GAME::inst()->scribe()->clear();
    THE_GAME::inst()->close_scripts();
    game->objects().tidy();
    game->objects().delete_all_objects();
    delete game;
  }
  lua_State* lua() { return THE_GAME::inst()->scribe()->find_lua_state("Main")->get_lua(); }

  THE_GAME* game;
  int last = 0;
};

// Arg 1: with the profile per function, as the game runs; 0: only the "LUA" timer, so the
// difference is what the profile costs per call.
void BM_TriggerPerListener(benchmark::State& state) {
  ScriptWorld world;
  world.game->scribe()->profile().by_function = state.range(0) != 0;
  for (auto _ : state) world.game->world().trigger("PING", nullptr);
  world.game->scribe()->profile().by_function = true;
  state.SetItemsProcessed(state.iterations() * LISTENERS);  // items/s = listeners called
}
BENCHMARK(BM_TriggerPerListener)->Arg(1)->Arg(0);

void BM_RawPcallPerCall(benchmark::State& state) {
  ScriptWorld world;
  lua_State* L = world.lua();
  for (auto _ : state) {
    for (int i = 0; i < LISTENERS; ++i) {
      lua_getglobal(L, "bench");
      lua_getfield(L, -1, "on_ping");
      lua_remove(L, -2);
      lua_pushinteger(L, i);
      lua_pcall(L, 1, 0, 0);
    }
  }
  state.SetItemsProcessed(state.iterations() * LISTENERS);
}
BENCHMARK(BM_RawPcallPerCall);

// Arg: how many other variables the object holds before "x".
void run_loop(benchmark::State& state, const char* func) {
  ScriptWorld world(static_cast<int>(state.range(0)));
  lua_State* L = world.lua();
  constexpr int CALLS = 1000;
  for (auto _ : state) {
    lua_getglobal(L, func);
    lua_pushinteger(L, world.last);
    lua_pushinteger(L, CALLS);
    lua_pcall(L, 2, 0, 0);
  }
  state.SetItemsProcessed(state.iterations() * CALLS);  // items/s = script calls
}

void BM_GetFromLua(benchmark::State& state) {
  run_loop(state, "get_loop");
}
BENCHMARK(BM_GetFromLua)->Arg(0)->Arg(14);

void BM_SetFromLua(benchmark::State& state) {
  run_loop(state, "set_loop");
}
BENCHMARK(BM_SetFromLua)->Arg(0)->Arg(14);

}  // namespace

// The author's mode beside the player's, in one run: arg 0 without develop, 1 with it
// (mistake checks on, calls kept for a retry).
class NO_PAUSE : public ERROR_PAUSE {
 public:
  AFTER_ERROR on_script_error(const SCRIPT_FAILURE&) override { return AFTER_ERROR::QUIT; }
};

void BM_SetWithDevelop(benchmark::State& state) {
  ScriptWorld world;
  NO_PAUSE pause;
  world.game->scribe()->set_develop(state.range(0) != 0, &pause);
  lua_State* L = world.lua();
  constexpr int CALLS = 1000;
  for (auto _ : state) {
    lua_getglobal(L, "set_loop");
    lua_pushinteger(L, world.last);
    lua_pushinteger(L, CALLS);
    lua_pcall(L, 2, 0, 0);
  }
  world.game->scribe()->set_develop(false, nullptr);
  state.SetItemsProcessed(state.iterations() * CALLS);
}
BENCHMARK(BM_SetWithDevelop)->ArgName("develop")->Arg(0)->Arg(1);

void BM_TriggerWithDevelop(benchmark::State& state) {
  ScriptWorld world;
  NO_PAUSE pause;
  world.game->scribe()->set_develop(state.range(0) != 0, &pause);
  for (auto _ : state) world.game->world().trigger("PING", nullptr);
  world.game->scribe()->set_develop(false, nullptr);
  state.SetItemsProcessed(state.iterations() * LISTENERS);
}
BENCHMARK(BM_TriggerWithDevelop)->ArgName("develop")->Arg(0)->Arg(1);

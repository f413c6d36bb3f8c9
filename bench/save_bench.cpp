// Saved games: save_game and load_game (read, check, and the restore at the frame's
// end) of a game with 500 objects, and of one with 10,000 objects and a script table
// of 100,000 entries, and the load of a save whose global object has 30,000 and 300,000
// variables. Prints the time of each and the file's size ("file_bytes").
#include <allegro5/allegro.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/game.h"
#include "scripting/lua_state.h"
#include "scripting/scribe.h"
#include "support/script_file.h"

namespace {

const char* const SCRIPT = R"(
  thing = { metadata = function(id) end, on_poke = function(id) end }
  node = { metadata = function(id) end }
  function build(objects, entries)
    local nodes = math.floor(objects / 5)
    local ids = {}
    for i = 1, nodes do
      ids[i] = node_create("spot" .. i, i * 3, i * 2, i % 7)
      set(ids[i], "room", i % 10)
      if i > 1 then node_connect(ids[i - 1], ids[i]) end
    end
    for i = 1, objects - nodes do
      local id = instance_create("Thing")
      set(id, "label", "thing " .. i) set(id, "hp", i) set(id, "x", i * 1.5)
      set(id, "y", i * 0.5) set(id, "awake", i % 2 == 0) set(id, "room", i % 10)
      register_event(id, "POKE", "on_poke")
      node_insert(ids[i % nodes + 1], id)
    end
    lists = {}
    for l = 1, 10 do
      lists[l] = ds_list_create()
      for e = 1, 20 do ds_list_add(lists[l], "item " .. e) end
    end
    world = { name = "bench", nodes = ids, entries = {} }
    for i = 1, entries do world.entries[i] = { n = i, tag = "e" .. i } end
    world.self = world
  end
  function save() assert(save_game("bench")) end
  function load() assert(load_game("bench")) end)";

void add_prototype(THE_GAME* game, const char* name, const char* ns) {
  OBJECT* proto = game->objects().create_object(T_PROTOTYPE);
  proto->set("name", name);
  proto->set("namespace", ns);
  game->objects().init_object(proto);
}

// A game in a scratch working folder, built by the script's build(objects, entries).
struct SaveWorld {
  SaveWorld(int objects, int entries) {
    if (!al_is_system_installed()) al_init();
    char tmpl[] = "/tmp/save_bench.XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "";
    char here[4096];
    home = getcwd(here, sizeof here) ? here : ".";
    if (!dir.empty() && chdir(dir.c_str()) != 0) dir.clear();
    game = THE_GAME::inst();
    game->open_scripts("");
    game->world().set_global();
    add_script_file(game, "data/script/Main.lua", SCRIPT, "Main.lua");
    THE_GAME::inst()->scribe()->load_main();
    add_prototype(game, "Thing", "thing");
    add_prototype(game, "Node", "node");
    lua_State* L = lua();
    lua_getglobal(L, "build");
    lua_pushinteger(L, objects);
    lua_pushinteger(L, entries);
    lua_pcall(L, 2, 0, 0);
    game->objects().tidy();
  }
  ~SaveWorld() {
    THE_GAME::inst()->scribe()->clear();
    THE_GAME::inst()->close_scripts();
    game->objects().tidy();
    game->objects().delete_all_objects();
    delete game;
    if (chdir(home.c_str()) != 0) return;
    if (!dir.empty()) std::system(("rm -rf '" + dir + "'").c_str());
  }
  lua_State* lua() { return THE_GAME::inst()->scribe()->find_lua_state("Main")->get_lua(); }
  void call(const char* fun) {
    lua_State* L = lua();
    lua_getglobal(L, fun);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
      std::fprintf(stderr, "%s failed: %s\n", fun, lua_tostring(L, -1));
      std::abort();
    }
  }
  double file_bytes() {
    struct stat st;
    return stat("saves/bench.sav", &st) == 0 ? static_cast<double>(st.st_size) : 0.0;
  }

  THE_GAME* game;
  std::string dir, home;
};

void BM_SaveGame(benchmark::State& state) {
  SaveWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) world.call("save");
  state.counters["file_bytes"] = world.file_bytes();
}
BENCHMARK(BM_SaveGame)->Args({500, 100})->Args({10000, 100000})->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
  SaveWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  world.call("save");
  for (auto _ : state) {
    world.call("load");                  // reads and checks the whole file
    world.game->world().finish_frame();  // the restore at the end of the frame
    THE_GAME::inst()->scribe()->tidy();  // frees the coroutines the load ended
  }
  state.counters["file_bytes"] = world.file_bytes();
}
BENCHMARK(BM_LoadGame)->Args({500, 100})->Args({10000, 100000})->Unit(benchmark::kMillisecond);

// A save whose global object holds many variables ("globals"): its load is linear in them.
void BM_LoadGameOfManyGlobals(benchmark::State& state) {
  SaveWorld world(10, 10);
  OBJECT* global = world.game->world().get_global_obj();
  for (int i = 0; i < state.range(0); ++i) {
    global->get_varset()->add_new(("g" + std::to_string(i)).c_str(), static_cast<double>(i));
  }
  world.call("save");
  for (auto _ : state) {
    world.call("load");
    world.game->world().finish_frame();
    THE_GAME::inst()->scribe()->tidy();
  }
  state.counters["globals"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadGameOfManyGlobals)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace

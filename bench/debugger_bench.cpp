// What the script debugger costs the scripts while it only watches: 1,000 listeners, each
// calling get and set as the peer scene's sprites do, with no debugger (0), a debugger
// attached and no breakpoint (1), and one breakpoint in a file these listeners never run
// (2: every call then passes the call hook). Compare the three per event in one run.
#include <allegro5/allegro.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/game.h"
#include "scripting/debugger.h"
#include "scripting/scribe.h"
#include "support/script_file.h"

namespace {

constexpr int LISTENERS = 1000;

const char* const SCRIPT = R"(
  blob = { metadata = function(id) end }
  function blob.step(id) set(id, "frame", (get(id, "frame") + 1) % 64) end)";

class SILENT_HOST : public DEBUG_HOST {
 public:
  RESUME stopped(const DEBUG_STOP&, int*) override { return RESUME::CONTINUE; }
  void output(const std::string&) override {}
  std::string client_path(const std::string& path) override { return path; }
};

void BM_ListenersUnderTheDebugger(benchmark::State& state) {
  if (!al_is_system_installed()) al_init();
  THE_GAME* game = THE_GAME::inst();
  game->open_scripts("");
  game->world().set_global();
  add_script_file(game, "data/script/Main.lua", SCRIPT, "Main.lua");
  game->scribe()->load_main();
  OBJECT* proto = game->objects().create_object(T_PROTOTYPE);
  proto->set("name", "Blob");
  proto->set("namespace", "blob");
  game->objects().init_object(proto);
  for (int i = 0; i < LISTENERS; ++i) {
    OBJECT* obj = game->objects().create_object(T_OBJECT);
    obj->set("object_index", proto->get_id());
    obj->set("frame", 0.0);
    game->objects().init_object(obj);
    game->world().register_event(obj->get_id(), "STEP", "step");
  }
  SILENT_HOST host;
  std::unique_ptr<SCRIPT_DEBUGGER> debugger;
  if (state.range(0) > 0) {
    debugger = std::make_unique<SCRIPT_DEBUGGER>(game->scribe(), &host);
    game->scribe()->set_debugger(debugger.get());
  }
  if (state.range(0) > 1) {
    debugger->set_breakpoints("data/script/unused.lua", nlohmann::json::array({{{"line", 1}}}));
  }
  for (auto _ : state) game->world().trigger("STEP", nullptr);
  state.SetItemsProcessed(state.iterations() * LISTENERS);
  game->scribe()->set_debugger(nullptr);
  debugger.reset();
  game->scribe()->clear();
  game->close_scripts();
  game->objects().tidy();
  game->objects().delete_all_objects();
  delete game;
}
BENCHMARK(BM_ListenersUnderTheDebugger)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

// Cost of one empty frame: the step (script resume, "STEP", the update walk over the
// object table, tidy) and the draw ("DRAW", "redraw") with no scripts loaded and 10,000
// live plain objects besides the global one. No display is opened, so the figure is the
// engine's own share of a frame, without clearing and blitting pixels.
#include <benchmark/benchmark.h>

#include <allegro5/allegro.h>

#include "app/game.h"
#include "scripting/scribe.h"

static constexpr int LIVE_OBJECTS = 10000;

static void BM_EmptyFrame(benchmark::State& state) {
  al_install_system(ALLEGRO_VERSION_INT, atexit);  // the profiling timers read its clock
  THE_GAME* game = THE_GAME::inst();
  game->open_scripts("");
  game->world().set_global();
  for (int i = 0; i < LIVE_OBJECTS; ++i)
    game->objects().init_object(game->objects().create_object(T_OBJECT));
  for (auto _ : state) {
    game->step();
    game->draw();
  }
  state.counters["objects"] = LIVE_OBJECTS;
  game->objects().tidy();
  game->objects().delete_all_objects();
  THE_GAME::inst()->close_scripts();
  delete game;
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

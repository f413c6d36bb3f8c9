// A frame of the world: the load of the main script, the step of every coroutine and
// object, the end of the game, and a saved game's load kept for the end of the frame,
// when no script and no walk of the table is running.
#include <cstdlib>

#include "base/log.h"
#include "world/world.h"

namespace {
constexpr unsigned FIXED_RANDOM_SEED = 1;  // the C library's own start: math.random as unseeded
}

void WORLD::load(bool fixed_seed) {
  loaded = true;
  if (fixed_seed) std::srand(FIXED_RANDOM_SEED);  // the same random numbers every run
  load_file("script/Main.lua", "Main.lua");
  if (fatal_code() != 0) return;
  scripts().load_main();
  if (fatal_code() != 0) return;
  scripts().start(scripts().function("main"));
}

void WORLD::step() {
  SCRIPT_DOOR& door = scripts();
  door.step();
  trigger("STEP", nullptr);
  table->update_all();
  if (!step_fn) step_fn = door.function("step");
  if (door.ready()) door.start(step_fn);
  table->tidy();
  door.tidy();
}

void WORLD::over() {
  int global_id = get_global_id();
  for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
    for (OBJECT* o = table->chain_head(slot, T_OBJECT); o; o = OBJECT_TABLE::chain_next(o)) {
      if (!o->is_broken() && o->get_id() != global_id) destroy_object(o);
    }
    for (OBJECT* o = table->chain_head(slot, T_NODE); o; o = OBJECT_TABLE::chain_next(o)) {
      if (!o->is_broken()) destroy_object(o);
    }
  }
  scripts().purge();
  scripts().start(scripts().function("start"));
}

void WORLD::destroy_all() {
  for (int type = 0; type < OBJECT_TYPE_COUNT; ++type) {
    for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
      for (OBJECT* o = table->chain_head(slot, type); o; o = OBJECT_TABLE::chain_next(o)) {
        if (!o->is_broken()) destroy_object(o);
      }
    }
  }
  table->tidy();
}

void WORLD::defer_load(std::function<void()> restore) {
  deferred_load = std::move(restore);
}

void WORLD::finish_frame() {
  if (!deferred_load) return;
  std::function<void()> restore;
  restore.swap(deferred_load);  // a load_game called while restoring waits for the next frame
  restore();
}

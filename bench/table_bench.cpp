// The object table's hot paths: the object life cycle with recycling, lookups by id
// (independent of how many objects live) and by variable value, and variable reads.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/game.h"

namespace {

THE_GAME* fresh_game() {
  if (THE_GAME::exists()) {
    THE_GAME* old = THE_GAME::inst();
    old->objects().tidy();
    old->objects().delete_all_objects();
    delete old;
  }
  return THE_GAME::inst();
}

void populate(THE_GAME* game, int count) {
  for (int i = 0; i < count; ++i) {
    OBJECT* obj = game->objects().create_object(T_OBJECT);
    obj->set("name", ("thing" + std::to_string(i)).c_str());
    game->objects().init_object(obj);
  }
}

// create -> live -> destroy -> tidy -> reuse; after the first turn the table allocates
// nothing (variables an object is given are its own content and come on top).
void BM_ObjectLifeCycle(benchmark::State& state) {
  THE_GAME* game = fresh_game();
  populate(game, static_cast<int>(state.range(0)));
  OBJECT* event =
      game->objects().create_object(T_EVENT);  // a "DESTROY" is raised into a real column
  event->set("name", "CLICK");
  game->objects().init_object(event);
  for (auto _ : state) {
    OBJECT* obj = game->objects().create_object(T_OBJECT);
    game->objects().init_object(obj);
    game->world().destroy_object(obj);
    game->objects().tidy();
  }
  fresh_game();
}
BENCHMARK(BM_ObjectLifeCycle)->Arg(0)->Arg(10000);

// The frame that follows destroying N objects without a name: destroy and tidy, linear
// in N (unnamed objects share one list of the name index).
void BM_DestroyAndTidyMany(benchmark::State& state) {
  THE_GAME* game = fresh_game();
  OBJECT_TABLE& table = game->objects();
  std::vector<OBJECT*> made(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    for (OBJECT*& obj : made) obj = table.create_object(T_OBJECT);
    table.init_all();
    state.ResumeTiming();
    for (OBJECT* obj : made) game->world().destroy_object(obj);
    table.tidy();
  }
  state.counters["objects"] = static_cast<double>(made.size());
  fresh_game();
}
BENCHMARK(BM_DestroyAndTidyMany)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_FindObjectById(benchmark::State& state) {
  THE_GAME* game = fresh_game();
  int first = OBJECT::next_id;
  int count = static_cast<int>(state.range(0));
  populate(game, count);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(game->objects().find_object(first + i));
    i = (i + 1) % count;  // ids in the order they were handed out, as the step walks them
  }
  fresh_game();
}
BENCHMARK(BM_FindObjectById)->Arg(100)->Arg(100000);

void BM_FindObjectVarvalString(benchmark::State& state) {
  THE_GAME* game = fresh_game();
  populate(game, 1000);
  for (auto _ : state) {
    benchmark::DoNotOptimize(game->objects().find_object_varval(T_OBJECT, "name", "THING999"));
  }
  fresh_game();
}
BENCHMARK(BM_FindObjectVarvalString);

// A sprite or an image found by its name among 1,000 of its kind, spread over the slots
// as a game loads them, in another case than it was given.
void BM_FindByNameAmongThousand(benchmark::State& state) {
  THE_GAME* game = fresh_game();
  int type = static_cast<int>(state.range(0));
  for (int i = 0; i < 1000; ++i) {
    OBJECT* obj = game->objects().create_object(type);
    obj->set("name", ("picture" + std::to_string(i)).c_str());
    game->objects().init_object(obj);
  }
  int i = 0;
  const char* names[] = {"PICTURE0", "Picture500", "picture999"};
  for (auto _ : state) {
    benchmark::DoNotOptimize(game->objects().find_object_varval(type, "name", names[i]));
    i = (i + 1) % 3;
  }
  state.SetLabel(type == T_SPRITE ? "sprite" : "image");
  fresh_game();
}
BENCHMARK(BM_FindByNameAmongThousand)->Arg(T_SPRITE)->Arg(T_IMAGE);

void BM_VarsetReadTenthOfTwenty(benchmark::State& state) {
  VARSET vs;
  for (int i = 0; i < 20; ++i) vs.set_val(("var" + std::to_string(i)).c_str(), i);
  for (auto _ : state) benchmark::DoNotOptimize(vs.get_double_val("var9"));
}
BENCHMARK(BM_VarsetReadTenthOfTwenty);

}  // namespace

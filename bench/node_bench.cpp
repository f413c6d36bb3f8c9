// Cost per node of one step's node update: 1,000 nodes in the current room (projected,
// measured against the mouse, competing for the selection) and 1,000 in other rooms
// (fading and dropping objects that left them).
#include <allegro5/allegro.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "app/game.h"
#include "objects/node.h"

static constexpr int NODES_PER_GROUP = 1000;

static O_NODE* make_node(THE_GAME* game, int room, int i) {
  OBJECT* obj = game->objects().create_object(T_NODE);
  obj->set("room", room);
  obj->set("startx", static_cast<double>(i % 800));
  obj->set("starty", static_cast<double>((i * 7) % 600));
  obj->set("z", static_cast<double>(i % 200 - 100));
  obj->set("parallax", i % 2 == 0);
  obj->set("fade", 0.0);
  game->objects().init_object(obj);
  return obj->to_node();
}

// Each node of another room holds an object that now stands elsewhere, still fading in.
static void give_visitor(THE_GAME* game, O_NODE* node) {
  OBJECT* visitor = game->objects().create_object(T_OBJECT);
  visitor->set("node", 0);
  visitor->set("fade", 100.0);
  game->objects().init_object(visitor);
  node->insert(visitor->get_id());
}

static void BM_NodeStepUpdate(benchmark::State& state) {
  if (!al_is_system_installed()) al_init();
  THE_GAME* game = THE_GAME::inst();
  game->open_scripts("");
  game->world().set_global();
  OBJECT* global = game->world().get_global_obj();
  global->set("room_id", 1);
  global->set("eye_z", 150.0);
  global->set("eye_a", 0.1);
  global->set("speed", 1.0);
  for (int i = 0; i < NODES_PER_GROUP; ++i) {
    make_node(game, 1, i);
    give_visitor(game, make_node(game, 2 + i % 5, i));
  }
  std::vector<OBJECT*> nodes;
  game->objects().fetch_object_list(T_NODE, &nodes);

  for (auto _ : state) {
    for (OBJECT* node : nodes) node->update();
    benchmark::ClobberMemory();
  }
  const double per_step = static_cast<double>(nodes.size());
  state.counters["nodes"] = per_step;
  state.counters["per_node"] = benchmark::Counter(
      per_step, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);

  game->objects().tidy();
  game->objects().delete_all_objects();
  delete game;
}
BENCHMARK(BM_NodeStepUpdate)->Unit(benchmark::kMicrosecond);

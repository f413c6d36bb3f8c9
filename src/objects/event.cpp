#include "objects/event.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/utils.h"
#include "objects/object_table.h"
#include "values/var_name.h"

void O_EVENT::add_listener(int id, const char* fun) {
  if (!table) return;
  OBJECT* target = table->find_object(id);
  if (!target) return;
  OBJECT* proto = table->find_object(target->get_int("object_index"));
  if (!proto) return;
  auto nest = std::make_unique<EV_NEST>();
  nest->target = id;
  nest->fun = fun ? fun : "";
  const char* name = proto->get_str("name");
  const char* ns = proto->get_str("namespace");
  nest->obj = name ? name : "";
  nest->ns = ns ? ns : "";
  nest->call = table->door().function((nest->ns + "." + nest->fun).c_str());
  listeners.push_back(std::move(nest));
  sorted_as.valid = false;
}

static bool is_draw_event(const OBJECT* event) {
  return !str_cmp(event->get_str("name"), "DRAW");
}

namespace {

// The variables every draw listener reads, by their interned names: no text compared.
struct DRAW_NAMES {
  const char* room = intern_var_name("room");
  const char* room_id = intern_var_name("room_id");
  const char* depth = intern_var_name("depth");
};
const DRAW_NAMES& draw_names() {
  static const DRAW_NAMES names;
  return names;
}

// A draw listener is skipped for an object that belongs to another room than the current.
bool in_other_room(OBJECT_TABLE* table, OBJECT* target) {
  const DRAW_NAMES& names = draw_names();
  const VARIABLE* room = target->get_varset()->find_interned(names.room);
  const VALUE* value = room ? room->get_value() : nullptr;
  if (!value || !value->to_double()) return false;
  OBJECT* global = table->global();
  if (!global) return true;
  return round_int(global->get_varset()->get_double_interned(names.room_id)) !=
         round_int(value->to_double()->get_val());
}

}  // namespace

OBJECT* O_EVENT::callable_target(const EV_NEST* nest, bool draw) const {
  if (!table || !table->door().ready()) return nullptr;
  OBJECT* target = table->find_object(nest->target);
  if (!target || (draw && in_other_room(table, target))) return nullptr;
  return target;
}

void O_EVENT::trigger(const EV_NEST* nest, VARSET* vs) {
  bool draw = is_draw_event(this);
  OBJECT* target = callable_target(nest, draw);
  if (!target) return;
  table->door().call_listener(nest->call, nest->target, vs);
  if (draw) target->redraw();
}

// Dispatch waits on memory more than it computes: a listener's nest, its target's entry
// in the id index, the target and its variables all lie apart, and a walk over
// thousands of them reaches each cold (the thread may also have moved to another core
// since the last frame). Walking ahead, each step asks for the memory of later listeners
// one stage further (a stage needs what the one before brought in), STEP listeners
// apart, so by its turn all a listener reads is at hand.
template <size_t STEP>
void O_EVENT::read_ahead(size_t i) const {
  size_t n = listeners.size();
  auto target_at = [&](size_t ahead) -> OBJECT* {
    return i + ahead < n ? table->indexed(listeners[i + ahead]->target) : nullptr;
  };
  if (i + 5 * STEP < n) read_soon(listeners[i + 5 * STEP].get());
  if (i + 4 * STEP < n) table->prefetch_id(listeners[i + 4 * STEP]->target);
  if (OBJECT* o = target_at(3 * STEP)) read_soon(o);  // its first line holds its set's array
  if (OBJECT* o = target_at(2 * STEP)) o->get_varset()->prefetch_entries();
  if (OBJECT* o = target_at(STEP)) o->get_varset()->prefetch_variables();
}

void O_EVENT::trigger(VARSET* vs) {
  if (!table) return;
  // A listener appended during the walk is called in the same trigger. The array may
  // grow (and move) while a listener runs, but the listeners themselves stay in place
  // until the tidy pass, so each is reached by position afresh.
  class FEED : public LISTENER_FEED {
   public:
    explicit FEED(O_EVENT* event) : event(event), draw(is_draw_event(event)) {}
    bool next(int* fn, int* id) override {
      while (at < event->listeners.size()) {
        event->read_ahead<1>(at);  // a listener's call is long enough to bring in the next
        const EV_NEST* nest = event->listeners[at++].get();
        target = event->callable_target(nest, draw);
        if (!target) continue;
        *fn = nest->call;
        *id = nest->target;
        return true;
      }
      return false;
    }
    void called() override {
      if (draw) target->redraw();
    }

   private:
    O_EVENT* event;
    bool draw;
    size_t at = 0;
    OBJECT* target = nullptr;  // the listener's, as next() found it
  };
  FEED feed(this);
  LISTENER_RUN run(table->door());
  table->door().call_listeners(feed, vs);
}

void O_EVENT::trigger(int id, VARSET* vs) {
  for (size_t i = 0; i < listeners.size(); ++i) {
    if (listeners[i]->target == id) {
      trigger(listeners[i].get(), vs);
      return;
    }
  }
}

namespace {

// A listener with what the draw order compares, read once per sort instead of twice per
// comparison: thousands of "DRAW" listeners are sorted every frame.
struct DRAW_KEY {
  double depth;
  bool live;
  int target;
  std::unique_ptr<EV_NEST> nest;
};

// Draw order: deeper objects (greater "depth") first; where either object is gone, by id.
bool draw_key_before(const DRAW_KEY& a, const DRAW_KEY& b) {
  if (a.live && b.live) return a.depth > b.depth;
  return a.target < b.target;
}

}  // namespace

void O_EVENT::sort(const char* name) {
  if (str_cmp(name, "DRAW")) return;
  if (!table) return;
  const char* depth = draw_names().depth;
  // Depths seldom change between frames; while nothing the order stands on has, it holds.
  SORTED_AS now{true, table->arrivals(), table->departures(), var_name_writes(depth)};
  if (sorted_as.valid && sorted_as.arrivals == now.arrivals &&
      sorted_as.departures == now.departures && sorted_as.depth_writes == now.depth_writes) {
    return;
  }
  sorted_as = now;
  static std::vector<DRAW_KEY> keys;  // kept between frames: no allocation per sort
  keys.clear();
  for (size_t i = 0; i < listeners.size(); ++i) {
    read_ahead<4>(i);  // little work between reads: ask further ahead
    const std::unique_ptr<EV_NEST>& nest = listeners[i];
    OBJECT* target = table->find_object(nest->target);
    keys.push_back({target ? target->get_varset()->get_double_interned(depth) : 0.0,
                    target != nullptr, nest->target, nullptr});
  }
  // When the order still holds, it stands (equal depths have no order of their own).
  if (std::is_sorted(keys.begin(), keys.end(), draw_key_before)) return;
  for (size_t i = 0; i < keys.size(); ++i) keys[i].nest = std::move(listeners[i]);
  std::sort(keys.begin(), keys.end(), draw_key_before);
  for (size_t i = 0; i < keys.size(); ++i) listeners[i] = std::move(keys[i].nest);
}

void O_EVENT::tidy() {
  if (!table) return;
  // A listener is only added for a live target, so none can be gone while no object
  // has left since the last walk: most frames nothing leaves.
  if (table->departures() == tidied_at) return;
  tidied_at = table->departures();
  auto gone = [this](const std::unique_ptr<EV_NEST>& nest) {
    return !table->find_object(nest->target);
  };
  listeners.erase(std::remove_if(listeners.begin(), listeners.end(), gone), listeners.end());
}

void O_EVENT::renumber(const ID_MOVES& moved) {
  sorted_as.valid = false;
  for (std::unique_ptr<EV_NEST>& nest : listeners) {
    auto it = moved.find(nest->target);
    if (it != moved.end()) nest->target = it->second;
  }
}

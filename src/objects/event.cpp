#include "objects/event.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/utils.h"
#include "objects/scripts.h"

O_EVENT::O_EVENT() {
  O_EVENT::clear();
}

O_EVENT::~O_EVENT() {
  O_EVENT::destroy();
}

bool O_EVENT::destroy() {
  bool was_live = OBJECT::destroy();
  O_EVENT::clear();
  return was_live;
}

void O_EVENT::clear() {
  OBJECT::clear();
  type = T_EVENT;
  for (size_t i = listeners.size(); i-- > 0;) delete listeners[i];
  listeners.clear();
}

void O_EVENT::add_listener(int id, const char* fun) {
  THE_GAME* game = THE_GAME::inst();
  OBJECT* target = game->find_object(id);
  if (!target) return;
  OBJECT* proto = game->find_object(target->get_int("object_index"));
  if (!proto) return;
  EV_NEST* nest = new EV_NEST;
  nest->target = id;
  nest->fun = fun ? fun : "";
  const char* name = proto->get_str("name");
  const char* ns = proto->get_str("namespace");
  nest->obj = name ? name : "";
  nest->ns = ns ? ns : "";
  nest->call = SCRIPTS::function((nest->ns + "." + nest->fun).c_str());
  listeners.push_back(nest);
}

static bool is_draw_event(const OBJECT* event) {
  return !str_cmp(event->get_str("name"), "DRAW");
}

// A draw listener is skipped for an object that belongs to another room than the current.
static bool in_other_room(OBJECT* target) {
  VARSET* vars = target->get_varset();
  if (!vars->has_var("room") || !vars->is_double("room")) return false;
  OBJECT* global = THE_GAME::inst()->get_global_obj();
  if (!global) return true;
  return global->get_int("room_id") != target->get_int("room");
}

void O_EVENT::trigger(const EV_NEST* nest, VARSET* vs) {
  trigger(nest, vs, is_draw_event(this));
}

void O_EVENT::trigger(const EV_NEST* nest, VARSET* vs, bool draw) {
  if (!SCRIPTS::ready()) return;
  OBJECT* target = THE_GAME::inst()->find_object(nest->target);
  if (!target) return;
  if (draw && in_other_room(target)) return;
  SCRIPTS::call_listener(nest->call, nest->target, vs);
  if (draw) target->redraw();
}

void O_EVENT::trigger(VARSET* vs) {
  // A listener appended during the walk is called in the same trigger. The array may
  // grow (and move) while a listener runs, but the listeners themselves stay in place
  // until the tidy pass, so each is reached by position afresh.
  bool draw = is_draw_event(this);
  SCRIPTS::LISTENER_RUN run;
  for (size_t i = 0; i < listeners.size(); ++i) trigger(listeners[i], vs, draw);
}

void O_EVENT::trigger(int id, VARSET* vs) {
  for (size_t i = 0; i < listeners.size(); ++i) {
    if (listeners[i]->target == id) {
      trigger(listeners[i], vs);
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
  EV_NEST* nest;
};

// Draw order: deeper objects (greater "depth") first; where either object is gone, by id.
bool draw_key_before(const DRAW_KEY& a, const DRAW_KEY& b) {
  if (a.live && b.live) return a.depth > b.depth;
  return a.target < b.target;
}

}  // namespace

void O_EVENT::sort(const char* name) {
  if (str_cmp(name, "DRAW")) return;
  THE_GAME* game = THE_GAME::inst();
  static std::vector<DRAW_KEY> keys;  // kept between frames: no allocation per sort
  keys.clear();
  for (EV_NEST* nest : listeners) {
    OBJECT* target = game->find_object(nest->target);
    keys.push_back(
        {target ? target->get_double("depth") : 0.0, target != nullptr, nest->target, nest});
  }
  std::sort(keys.begin(), keys.end(), draw_key_before);
  for (size_t i = 0; i < keys.size(); ++i) listeners[i] = keys[i].nest;
}

void O_EVENT::tidy() {
  THE_GAME* game = THE_GAME::inst();
  std::vector<EV_NEST*> kept;
  kept.reserve(listeners.size());
  for (EV_NEST* nest : listeners) {
    if (game->find_object(nest->target)) {
      kept.push_back(nest);
    } else {
      delete nest;
    }
  }
  listeners.swap(kept);
}

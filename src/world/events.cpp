// Registering listeners, raising named events, and destroying objects after their
// "DESTROY" listeners ran.
#include "base/log.h"
#include "base/profiler.h"
#include "base/utils.h"
#include "objects/event.h"
#include "world/world.h"

O_EVENT* WORLD::register_event(int id, const char* name, const char* fun) {
  OBJECT* obj = table->find_object_varval(T_EVENT, "name", name);
  if (!obj) {
    obj = table->create_object(T_EVENT);
    if (!obj) {
      log_bug("Unable to create event object for %s!", name ? name : "");
      return nullptr;
    }
    obj->set("name", name);
    table->init_object(obj);
    log_line("Registred a new event: %s", name ? name : "");
  }
  O_EVENT* event = obj->to_event();
  if (event) event->add_listener(id, fun);
  return event;
}

// Calls `raise` on every live event named `name`, slot by slot, each chain newest first.
// An object of the event column that is no event stops the walk.
template <typename RAISE>
static void for_each_event(const OBJECT_TABLE& table, const char* name, RAISE raise) {
  for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
    for (OBJECT* o = table.chain_head(slot, T_EVENT); o; o = OBJECT_TABLE::chain_next(o)) {
      if (o->is_broken() || str_cmp(o->get_str("name"), name)) continue;
      O_EVENT* event = o->to_event();
      if (!event) {
        log_bug("Event is not event!");
        return;
      }
      raise(event);
    }
  }
}

void WORLD::trigger(const char* name, VARSET* vs) {
  if (table->count(T_EVENT) == 0) return;  // no events at all: skip the 1024 slots
  TIMED timed(profiler(), TIMER_TRIGGER);
  for_each_event(*table, name, [vs](O_EVENT* event) { event->trigger(vs); });
}

void WORLD::trigger(const char* name, int id, VARSET* vs) {
  if (table->count(T_EVENT) == 0 || !table->find_object(id)) return;
  for_each_event(*table, name, [id, vs](O_EVENT* event) { event->trigger(id, vs); });
}

void WORLD::sort_event_listeners(const char* name) {
  if (table->count(T_EVENT) == 0) return;  // no events at all: skip the 1024 slots
  for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
    for (OBJECT* o = table->chain_head(slot, T_EVENT); o; o = OBJECT_TABLE::chain_next(o)) {
      if (o->is_broken() || str_cmp(o->get_str("name"), name)) continue;
      if (O_EVENT* event = o->to_event()) event->sort(name);
      return;
    }
  }
}

void WORLD::destroy_object(OBJECT* obj) {
  if (!obj) return;
  // A destroy from inside the object's own "DESTROY" listeners only marks it: raising
  // the event again would recurse until the script stack overflows.
  if (!obj->is_broken() && !obj->is_dying()) {
    obj->set_dying(true);
    trigger("DESTROY", obj->get_id(), nullptr);  // the object's own listeners run first
    obj->set_dying(false);
    if (obj->is_broken()) {
      log_line("Object type %d, id %d already broken!", obj->get_type(), obj->get_id());
    }
  }
  table->destroy_object(obj);
}

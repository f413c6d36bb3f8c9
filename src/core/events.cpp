// Registering listeners and raising named events.
#include "core/game.h"
#include "core/utils.h"
#include "objects/event.h"

O_EVENT* THE_GAME::register_event(int id, const char* name, const char* fun) {
  OBJECT* obj = find_object_varval(T_EVENT, "name", name);
  if (!obj) {
    obj = create_object(T_EVENT);
    if (!obj) {
      log_bug("Unable to create event object for %s!", name ? name : "");
      return nullptr;
    }
    obj->set("name", name);
    init_object(obj);
    log("Registred a new event: %s", name ? name : "");
  }
  O_EVENT* event = obj->to_event();
  if (event) event->add_listener(id, fun);
  return event;
}

// Calls `raise` on every live event named `name`, slot by slot, each chain newest first.
// An object of the event column that is no event stops the walk.
template <typename RAISE>
static void for_each_event(OBJECT* const (*object_list)[OBJECT_TYPE_COUNT], const char* name,
                           RAISE raise) {
  for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
    for (OBJECT* o = object_list[slot][T_EVENT]; o; o = THE_GAME::chain_next(o)) {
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

void THE_GAME::trigger(const char* name, VARSET* vs) {
  if (chain_count[T_EVENT] == 0) return;  // no events at all: skip the 1024 slots
  timer(TIMER_TRIGGER);
  for_each_event(object_list, name, [vs](O_EVENT* event) { event->trigger(vs); });
  timer(TIMER_TRIGGER);
}

void THE_GAME::trigger(const char* name, int id, VARSET* vs) {
  if (chain_count[T_EVENT] == 0 || !find_object(id)) return;
  for_each_event(object_list, name, [id, vs](O_EVENT* event) { event->trigger(id, vs); });
}

void THE_GAME::sort_event_listeners(const char* name) {
  for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
    for (OBJECT* o = object_list[slot][T_EVENT]; o; o = o->next) {
      if (o->broken || str_cmp(o->get_str("name"), name)) continue;
      if (O_EVENT* event = o->to_event()) event->sort(name);
      return;
    }
  }
}

// The object table: 1024 slots x 9 type chains, per-type free lists, the pending list
// and the deletion queue. Destruction only marks and queues; unlinking waits for tidy,
// so listeners and scripts may destroy objects in the middle of a walk.
#include <algorithm>
#include <cstring>

#include "core/game.h"
#include "core/utils.h"
#include "objects/audio.h"
#include "objects/event.h"
#include "objects/node.h"
#include "objects/object_factory.h"
#include "objects/sprite.h"

static bool valid_type(int type) {
  return type >= 0 && type < OBJECT_TYPE_COUNT;
}

int THE_GAME::slot_of(int id) {
  return id % OBJECT_SLOTS;
}

OBJECT* THE_GAME::create_object(int type) {
  if (!valid_type(type)) return nullptr;
  OBJECT* obj = object_free[type];
  if (obj) {
    object_free[type] = obj->next;
    obj->next = nullptr;
    obj->clear();  // releases what it held in its previous life
  } else {
    obj = construct_object(type);
    if (!obj) return nullptr;
  }
  obj->prev = nullptr;
  obj->next = object_new;
  if (object_new) object_new->prev = obj;
  object_new = obj;
  return obj;
}

void THE_GAME::init_object(OBJECT* obj) {
  if (!obj) {
    log_bug("Attemting to init object NULL.");
    return;
  }
  bool pending = false;
  for (OBJECT* o = object_new; o; o = o->next) {
    if (o == obj) {
      pending = true;
      break;
    }
  }
  if (!pending) return;
  if (obj->prev) obj->prev->next = obj->next;
  if (obj->next) obj->next->prev = obj->prev;
  if (object_new == obj) object_new = obj->next;
  obj->next = obj->prev = nullptr;
  if (!obj->create()) log("Failed creating object.");
  insert_live(obj);
}

void THE_GAME::insert_live(OBJECT* obj) {
  if (obj->id > 0) object_by_id.put(obj->id, obj);
  obj->in_chain = true;
  ++chain_count[obj->type];
  object_by_name.put(obj, slot_of(obj->id));
  OBJECT*& head = object_list[slot_of(obj->id)][obj->type];
  obj->prev = nullptr;
  obj->next = head;
  if (head) head->prev = obj;
  head = obj;
}

void THE_GAME::init_all() {
  while (object_new) init_object(object_new);
}

// Lookups by id go through an index kept beside the chains, so their cost does not grow
// with the number of live objects; ids are unique, so the index and the chains agree.
OBJECT* THE_GAME::find_object(int id, int type) {
  OBJECT* o = find_object(id);
  return o && o->type == type ? o : nullptr;
}

OBJECT* THE_GAME::find_object_varval(int type, const char* name, int value) {
  if (!valid_type(type) || chain_count[type] == 0) return nullptr;
  timer(TIMER_FVV);
  OBJECT* found = nullptr;
  for (int slot = 0; slot < OBJECT_SLOTS && !found; ++slot) {
    for (OBJECT* o = object_list[slot][type]; o; o = o->next) {
      if (!o->broken && o->get_int(name) == value) {
        found = o;
        break;
      }
    }
  }
  timer(TIMER_FVV);
  return found;
}

OBJECT* THE_GAME::find_object_varval(int type, const char* name, const char* value) {
  if (!valid_type(type) || chain_count[type] == 0) return nullptr;
  timer(TIMER_FVV);
  OBJECT* found = nullptr;
  if (value && name && std::strcmp(name, "name") == 0) {
    found = object_by_name.find(type, value, slot_of);
    timer(TIMER_FVV);
    return found;
  }
  for (int slot = 0; slot < OBJECT_SLOTS && !found; ++slot) {
    for (OBJECT* o = object_list[slot][type]; o; o = o->next) {
      if (!o->broken && !str_cmp(o->get_str(name), value)) {
        found = o;
        break;
      }
    }
  }
  timer(TIMER_FVV);
  return found;
}

void THE_GAME::fetch_object_list(int type, std::vector<OBJECT*>* out) {
  if (!out || !valid_type(type) || chain_count[type] == 0) return;
  for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
    for (OBJECT* o = object_list[slot][type]; o; o = o->next) {
      if (!o->broken) out->push_back(o);
    }
  }
}

void THE_GAME::destroy_object(OBJECT* obj) {
  if (!obj) return;
  // A destroy from inside the object's own "DESTROY" listeners only marks it: raising
  // the event again would recurse until the script stack overflows.
  if (!obj->broken && !obj->dying) {
    obj->dying = true;
    trigger("DESTROY", obj->id, nullptr);  // the object's own listeners run first
    obj->dying = false;
    if (obj->broken) log("Object type %d, id %d already broken!", obj->type, obj->id);
  }
  obj->broken = true;
  if (!obj->queued) {
    obj->queued = true;
    object_del.push_back(obj);
  }
}

void THE_GAME::unlink(OBJECT* obj) {
  if (obj->in_chain) {
    if (obj->id > 0 && object_by_id.get(obj->id) == obj) object_by_id.erase(obj->id);
    object_by_name.remove(obj);
    --chain_count[obj->type];
    obj->in_chain = false;
    OBJECT*& head = object_list[slot_of(obj->id)][obj->type];
    if (head == obj) head = obj->next;
  } else if (object_new == obj) {
    object_new = obj->next;
  }
  if (obj->next) obj->next->prev = obj->prev;
  if (obj->prev) obj->prev->next = obj->next;
  obj->prev = nullptr;
  obj->next = nullptr;
}

void THE_GAME::tidy() {
  for (OBJECT* obj : object_del) {
    unlink(obj);
    obj->queued = false;
    obj->next = object_free[obj->type];
    object_free[obj->type] = obj;
    obj->varset->clear();
  }
  object_del.clear();
  init_all();
  tidy_resources();
}

// Per-class clean-up of references to objects that are gone, in type order 2, 6, 5, 4.
void THE_GAME::tidy_resources() {
  for (int type : {T_EVENT, T_SPRITE, T_NODE, T_AUDIO}) {
    if (chain_count[type] == 0) continue;  // nothing of this type: skip the 1024 slots
    for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
      for (OBJECT* o = object_list[slot][type]; o; o = o->next) {
        if (o->broken) continue;
        if (O_EVENT* e = o->to_event()) e->tidy();
        if (O_SPRITE* s = o->to_sprite()) s->tidy();
        if (O_NODE* n = o->to_node()) n->tidy();
        if (O_AUDIO* a = o->to_audio()) a->tidy();
      }
    }
  }
}

static void delete_chain(OBJECT* head, OBJECT* (*next_of)(const OBJECT*)) {
  while (head) {
    OBJECT* next = next_of(head);
    delete head;
    head = next;
  }
}

void THE_GAME::delete_all_objects() {
  // Queued objects still sit in a chain or the pending list, so they are deleted there.
  object_del.clear();
  object_by_id.clear();
  object_by_name.clear();
  for (int& count : chain_count) count = 0;
  for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
    for (int type = 0; type < OBJECT_TYPE_COUNT; ++type) {
      delete_chain(object_list[slot][type], chain_next);
      object_list[slot][type] = nullptr;
    }
  }
  for (int type = 0; type < OBJECT_TYPE_COUNT; ++type) {
    delete_chain(object_free[type], chain_next);
    object_free[type] = nullptr;
  }
  delete_chain(object_new, chain_next);
  object_new = nullptr;
}

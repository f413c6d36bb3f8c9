#include "objects/object_table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/log.h"
#include "base/profiler.h"
#include "base/utils.h"
#include "objects/object_kinds.h"
#include "values/varset.h"

// Every set of an object's "name" reaches the name index of its table.
static void index_name_change(void* owner) {
  OBJECT* obj = static_cast<OBJECT*>(owner);
  if (OBJECT_TABLE* table = obj->get_table()) table->name_changed(obj);
}

OBJECT_TABLE::OBJECT_TABLE() {
  VARSET::name_changed = index_name_change;
}

OBJECT_TABLE::~OBJECT_TABLE() {
  delete_all_objects();
}

bool OBJECT_TABLE::global_flag(const char* name) {
  OBJECT* g = global();
  return g && g->get_bool(name);
}

// The counter stays above every id in use, as create_object_with_id keeps it.
static void claim(int id) {
  if (OBJECT::next_id > 0 && id >= OBJECT::next_id) {
    OBJECT::next_id = id == INT32_MAX ? -1 : id + 1;
  }
}

int OBJECT_TABLE::slot_of(int id) {
  return id % OBJECT_SLOTS;
}

OBJECT* OBJECT_TABLE::create_object(int type) {
  if (!object_kind(type)) return nullptr;
  OBJECT* obj = object_free[type];
  if (obj) {
    object_free[type] = obj->next;
    obj->next = nullptr;
    obj->clear();  // releases what it held in its previous life
  } else {
    obj = construct_object(type);
    if (!obj) return nullptr;
    obj->table = this;
  }
  obj->prev = nullptr;
  obj->next = object_new;
  if (object_new) object_new->prev = obj;
  object_new = obj;
  return obj;
}

void OBJECT_TABLE::init_object(OBJECT* obj) {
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
  if (!obj->create()) log_line("Failed creating object.");
  insert_live(obj);
}

void OBJECT_TABLE::insert_live(OBJECT* obj) {
  ++arrived;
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

void OBJECT_TABLE::init_all() {
  while (object_new) init_object(object_new);
}

// Lookups by id go through an index kept beside the chains, so their cost does not grow
// with the number of live objects; ids are unique, so the index and the chains agree.
OBJECT* OBJECT_TABLE::find_object(int id, int type) {
  OBJECT* o = find_object(id);
  return o && o->type == type ? o : nullptr;
}

OBJECT* OBJECT_TABLE::find_object_varval(int type, const char* name, int value) {
  if (!object_kind(type) || chain_count[type] == 0) return nullptr;
  TIMED timed(profiler, TIMER_FVV);
  OBJECT* found = nullptr;
  for (int slot = 0; slot < OBJECT_SLOTS && !found; ++slot) {
    for (OBJECT* o = object_list[slot][type]; o; o = o->next) {
      if (!o->broken && o->get_int(name) == value) {
        found = o;
        break;
      }
    }
  }
  return found;
}

OBJECT* OBJECT_TABLE::find_object_varval(int type, const char* name, const char* value) {
  if (!object_kind(type) || chain_count[type] == 0) return nullptr;
  TIMED timed(profiler, TIMER_FVV);
  if (value && name && std::strcmp(name, "name") == 0) {
    return object_by_name.find(type, value, slot_of);
  }
  OBJECT* found = nullptr;
  for (int slot = 0; slot < OBJECT_SLOTS && !found; ++slot) {
    for (OBJECT* o = object_list[slot][type]; o; o = o->next) {
      if (!o->broken && !str_cmp(o->get_str(name), value)) {
        found = o;
        break;
      }
    }
  }
  return found;
}

void OBJECT_TABLE::fetch_object_list(int type, std::vector<OBJECT*>* out) {
  if (!out || !object_kind(type) || chain_count[type] == 0) return;
  for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
    for (OBJECT* o = object_list[slot][type]; o; o = o->next) {
      if (!o->broken) out->push_back(o);
    }
  }
}

void OBJECT_TABLE::destroy_object(OBJECT* obj) {
  if (!obj) return;
  obj->broken = true;
  ++departed;
  if (object_kind(obj->type)) object_by_name.changed(obj->type);
  if (!obj->queued) {
    obj->queued = true;
    object_del.push_back(obj);
  }
}

OBJECT* OBJECT_TABLE::create_object_with_id(int type, int id) {
  if (id <= 0 || object_by_id.get(id)) return nullptr;
  OBJECT* obj = create_object(type);  // now the head of the pending list
  if (!obj) return nullptr;
  unlink(obj);
  obj->id = id;
  claim(id);  // objects made after this one (events of restored listeners) get ids above it
  obj->broken = false;
  insert_live(obj);
  return obj;
}

bool OBJECT_TABLE::change_id(OBJECT* obj, int id) {
  if (!obj || obj->broken || !obj->in_chain || obj->queued) return false;
  if (id == 0) id = OBJECT::next_id;
  if (id <= 0 || object_by_id.get(id)) return false;
  unlink(obj);
  obj->id = id;
  claim(id);
  insert_live(obj);
  return true;
}

void OBJECT_TABLE::unlink(OBJECT* obj) {
  if (obj->in_chain) {
    ++departed;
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

void OBJECT_TABLE::update_all() {
  for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
    for (int type = 0; type < OBJECT_TYPE_COUNT; ++type) {
      if (!object_kind(type)->updates) continue;  // thousands of plain objects: nothing to do
      for (OBJECT* o = object_list[slot][type]; o; o = o->next) {
        if (!o->broken) o->update();
      }
    }
  }
}

void OBJECT_TABLE::tidy() {
  for (OBJECT* obj : object_del) {
    unlink(obj);
    obj->queued = false;
    obj->next = object_free[obj->type];
    object_free[obj->type] = obj;
    obj->get_varset()->clear();
  }
  object_del.clear();
  init_all();
  tidy_kinds();
}

// Calls visit(obj) for every live object of the kinds that hold ids of other objects.
template <typename VISIT>
void OBJECT_TABLE::for_each_holder(VISIT visit) {
  for (int type = 0; type < OBJECT_TYPE_COUNT; ++type) {
    if (object_kind(type)->tidies) for_each_live(type, visit);
  }
}

// The kinds that hold ids of other objects drop those that are gone.
void OBJECT_TABLE::tidy_kinds() {
  for_each_holder([](OBJECT* o) { o->tidy(); });
}

void OBJECT_TABLE::renumber(const ID_MOVES& moved) {
  if (!moved.empty()) for_each_holder([&moved](OBJECT* o) { o->renumber(moved); });
}

static void delete_chain(OBJECT* head, OBJECT* (*next_of)(const OBJECT*)) {
  while (head) {
    OBJECT* next = next_of(head);
    delete head;
    head = next;
  }
}

void OBJECT_TABLE::delete_all_objects() {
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

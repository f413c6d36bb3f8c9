// OBJECT_TABLE: every object of the game, in 1024 slots x 9 type chains, with per-type
// free lists, the pending list and the deletion queue, and indexes by id and by "name".
// Destruction only marks and queues; unlinking waits for tidy, so listeners and scripts
// may destroy objects in the middle of a walk. The table also hands its objects what
// they reach beyond themselves: the script door, the device and the global object.
#pragma once

#include <vector>

#include "objects/id_index.h"
#include "objects/name_index.h"
#include "objects/object.h"
#include "objects/script_door.h"

class DEVICE;
class PROFILER;

constexpr int OBJECT_SLOTS = 1024;

class OBJECT_TABLE {
 public:
  OBJECT_TABLE();
  ~OBJECT_TABLE();  // deletes every object
  OBJECT_TABLE(const OBJECT_TABLE&) = delete;
  OBJECT_TABLE& operator=(const OBJECT_TABLE&) = delete;

  // --- what objects reach through their table
  void plug_scripts(SCRIPT_DOOR* door) { scripts = door ? door : &no_scripts; }
  SCRIPT_DOOR& door() const { return *scripts; }
  void set_device(DEVICE* d) { dev = d; }
  DEVICE* device() const { return dev; }  // none in tests without Allegro
  void set_profiler(PROFILER* p) { profiler = p; }
  PROFILER* get_profiler() const { return profiler; }
  void set_global_id(int id) { global_id = id; }
  int get_global_id() const { return global_id; }
  OBJECT* global() { return find_object(global_id); }  // none before it is made
  bool global_flag(const char* name);                  // false without a global object

  // --- life of objects
  OBJECT* create_object(int type);  // pending: live at init_object
  void init_object(OBJECT* obj);
  void init_all();
  // Marks and queues; the caller has run the object's "DESTROY" listeners.
  void destroy_object(OBJECT* obj);
  // Destroyed without "DESTROY": replaced by a save, or by the end of the game.
  void discard_object(OBJECT* obj) { destroy_object(obj); }
  OBJECT* create_object_with_id(int type, int id);  // live at once; none if the id is taken
  // A live object takes another id, free until then (0: the next unused one). The
  // objects that hold its old id are not told: see OBJECT::renumber. False when it
  // cannot (not live, the id taken, or no id left).
  bool change_id(OBJECT* obj, int id = 0);
  // Every object that holds ids of others follows the objects that took new ids.
  void renumber(const ID_MOVES& moved);
  void update_all();          // per-frame updates of the kinds with some, slot by slot
  void tidy();                // unlinks the queue, makes the pending live, tidies the kinds
  void delete_all_objects();  // shutdown: empties the table, free lists and queues

  // --- finding objects
  OBJECT* find_object(int id) {  // the live object with this id, of any type, or none
    OBJECT* o = id > 0 ? object_by_id.get(id) : nullptr;
    return o && !o->is_broken() ? o : nullptr;
  }
  OBJECT* find_object(int id, int type);
  // For reading ahead only: the id's entry brought towards the processor, and the object
  // the index holds for it, live or destroyed, without touching the object.
  void prefetch_id(int id) const { object_by_id.prefetch(id); }
  // Counts the objects that stopped being found by id (destroyed, unlinked, renumbered):
  // a holder of ids that saw the same count at its last tidy has nothing to drop.
  uint64_t departures() const { return departed; }
  // Counts the objects that started being found by id: with departures, whether the set
  // of live ids may have changed.
  uint64_t arrivals() const { return arrived; }
  OBJECT* indexed(int id) const { return id > 0 ? object_by_id.get(id) : nullptr; }
  OBJECT* find_object_varval(int type, const char* name, int value);
  OBJECT* find_object_varval(int type, const char* name, const char* value);
  void fetch_object_list(int type, std::vector<OBJECT*>* out);
  int count(int type) const { return chain_count[type]; }  // in the chains, live or queued

  // --- walking the chains: slot by slot, each chain newest first
  OBJECT* chain_head(int slot, int type) const { return object_list[slot][type]; }
  static OBJECT* chain_next(const OBJECT* obj) { return obj->next; }
  static int slot_of(int id);
  // Calls visit(obj) for every live object of `type`; the walk skips empty types.
  template <typename VISIT>
  void for_each_live(int type, VISIT visit) {
    if (chain_count[type] == 0) return;
    for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
      for (OBJECT* o = object_list[slot][type]; o; o = o->next) {
        if (!o->is_broken()) visit(o);
      }
    }
  }
  void name_changed(OBJECT* obj) { object_by_name.renamed(obj); }
  // What find_object_varval(type, "name", ...) answers changes only with this version.
  uint64_t names_version(int type) const { return object_by_name.version(type); }

 private:
  void unlink(OBJECT* obj);
  void insert_live(OBJECT* obj);
  void tidy_kinds();
  template <typename VISIT>
  void for_each_holder(VISIT visit);

  OBJECT* object_list[OBJECT_SLOTS][OBJECT_TYPE_COUNT] = {};
  OBJECT* object_free[OBJECT_TYPE_COUNT] = {};
  OBJECT* object_new = nullptr;
  std::vector<OBJECT*> object_del;
  ID_INDEX object_by_id;                    // id index over the chains
  NAME_INDEX object_by_name;                // "name" index over the chains
  int chain_count[OBJECT_TYPE_COUNT] = {};  // objects in the chains of each type
  int global_id = 0;
  uint64_t departed = 1;
  uint64_t arrived = 0;

  NO_SCRIPTS no_scripts;
  SCRIPT_DOOR* scripts = &no_scripts;
  DEVICE* dev = nullptr;
  PROFILER* profiler = nullptr;
};

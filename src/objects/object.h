// The object base: a typed, id-carrying holder of a variable set. Every thing the game
// consists of at run time is an OBJECT living in the game's object table.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

#include "values/varset.h"

class O_PROTOTYPE;
class O_EVENT;
class O_IMAGE;
class O_AUDIO;
class O_FILE;
class O_NODE;
class O_SPRITE;
class O_DS_LIST;
class O_SAMPLE;  // named by to_sample, never defined

// Type numbers; part of the script interface.
enum OBJECT_TYPE {
  T_OBJECT = 0,
  T_PROTOTYPE = 1,
  T_EVENT = 2,
  T_IMAGE = 3,
  T_AUDIO = 4,
  T_NODE = 5,
  T_SPRITE = 6,
  T_DS_LIST = 7,
  T_FILE = 8,
};
constexpr int OBJECT_TYPE_COUNT = 9;

extern int debug_count_object;  // live OBJECT instances of every class

class OBJECT_TABLE;

using ID_MOVES = std::unordered_map<int, int>;  // old id -> new id

// Aligned to a cache line, so that what is read of every object on the way to its
// variables (its type and id, whether it is live, where its variables are) is one line.
class alignas(64) OBJECT {
  friend class OBJECT_TABLE;  // links and unlinks objects
  friend class NAME_INDEX;

 public:
  static int next_id;  // shared id counter, starts at 1

  explicit OBJECT(int type = T_OBJECT);
  virtual ~OBJECT();
  OBJECT(const OBJECT&) = delete;
  OBJECT& operator=(const OBJECT&) = delete;

  virtual O_PROTOTYPE* to_prototype() { return nullptr; }
  virtual O_EVENT* to_event() { return nullptr; }
  virtual O_IMAGE* to_image() { return nullptr; }
  virtual O_AUDIO* to_audio() { return nullptr; }
  virtual O_FILE* to_file() { return nullptr; }
  virtual O_NODE* to_node() { return nullptr; }
  virtual O_SPRITE* to_sprite() { return nullptr; }
  virtual O_DS_LIST* to_ds_list() { return nullptr; }
  virtual O_SAMPLE* to_sample() { return nullptr; }
  virtual void redraw() {}
  // Per-frame work; a kind that has some says so in its row of the kinds table, or the
  // table's frame update passes it by.
  virtual void update() {}
  // Drops references to objects that are gone; the table calls it after each deletion
  // pass for the kinds that hold such references.
  virtual void tidy() {}
  // Follows objects that took other ids (a loaded save puts them back where it had them):
  // each id it holds that is a key of `moved` becomes the value. Kinds that tidy hold ids.
  virtual void renumber(const ID_MOVES& moved) {}
  bool create();   // broken -> live with the next id
  bool destroy();  // live -> cleared; false when already broken
  void clear();    // broken, id 0, no variables, class resources released

  // The table the object lives in; none for an object made on its own (tests).
  OBJECT_TABLE* get_table() const { return table; }
  bool is_dying() const { return dying; }  // its "DESTROY" listeners are running
  void set_dying(bool now) { dying = now; }

  bool is_broken() const { return broken; }
  int get_id() const { return id; }
  int get_type() const { return type; }
  VARSET* get_varset() const { return &variables; }

  void set(const char* name, int val);
  void set(const char* name, const char* val);
  void set(const char* name, bool val);
  void set(const char* name, double val);
  const char* get_str(const char* name) const;
  bool get_bool(const char* name) const;
  double get_double(const char* name) const;
  int get_int(const char* name) const;  // rounded, halves away from zero

 protected:
  // What a class holds beyond its variables, let go when the object is cleared for
  // reuse. A class keeps its resources in owners, so dying needs no call of its own.
  virtual void release() {}

  // What a lookup by id and a variable's search or set read and write stands first,
  // within one cache line with the vtable: the set's array, name bits and count of
  // changes end the line.
  const int type;
  int id = 0;
  bool broken = true;
  mutable VARSET variables;  // cleared, never replaced
  OBJECT_TABLE* table = nullptr;
  OBJECT* next = nullptr;  // chain links, not owning
  OBJECT* prev = nullptr;
  bool queued = false;                 // in the table's deletion queue
  bool in_chain = false;               // in a chain of the table (not pending, not free)
  unsigned long long chain_order = 0;  // when it joined its chain: later ones stand first
  bool name_indexed = false;           // listed in the name index under name_key
  size_t name_pos = 0;                 // its place in that list
  std::string name_key;
  bool dying = false;  // its "DESTROY" listeners are running
};

// A registered object prototype, described by its "name", "script" and "namespace".
class O_PROTOTYPE : public OBJECT {
 public:
  O_PROTOTYPE() : OBJECT(T_PROTOTYPE) {}
  O_PROTOTYPE* to_prototype() override { return this; }
};

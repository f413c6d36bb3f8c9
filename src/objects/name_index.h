// An index from an object's "name" (compared without case) to the live objects of each
// type carrying it, so that finding by name does not walk a type's 1,024 chains. Of
// several objects with one name it answers the one the walk meets first: the lowest
// slot, and in a slot the one that joined its chain last.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "objects/object.h"

class NAME_INDEX {
 public:
  void put(OBJECT* obj, int slot);  // obj joined a chain of `slot`
  void remove(OBJECT* obj);         // obj left its chain
  void renamed(OBJECT* obj);        // obj's "name" changed or was cleared
  OBJECT* find(int type, const char* name, int (*slot_of)(int id));
  void clear();
  // Changes with anything that may change what find answers for `type` (an object
  // joining, leaving, renamed or destroyed), so a cache of answers can tell it is stale.
  // Never repeats, not even across indexes, so a cache needs no owner in its keys.
  uint64_t version(int type) const { return versions[type]; }
  void changed(int type) { versions[type] = next_version(); }

  NAME_INDEX();

 private:
  using BUCKETS = std::unordered_map<std::string, std::vector<OBJECT*>>;
  // The key obj is listed under: its name folded to lower case; false when its "name"
  // is no text (it then matches no name).
  static bool key_of(const OBJECT* obj, std::string* key);
  void list(OBJECT* obj);
  void unlist(OBJECT* obj);

  BUCKETS names[OBJECT_TYPE_COUNT];
  unsigned long long joined = 0;  // chain joins so far: orders objects within a slot
  std::string scratch;            // the folded name a lookup asks for
  uint64_t versions[OBJECT_TYPE_COUNT];
  static uint64_t next_version();
};

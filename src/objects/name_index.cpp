/*
 * Keeps buckets of objects for each type, keyed by their case-folded "name". Each object stores
 * its bucket key and its position in the bucket, so leaving is a swap with the last entry. put and
 * renamed unlist and then relist. Each listing, and each unlisting of a listed object, takes a new
 * version for the type.
 */
#include "objects/name_index.h"

#include "base/utils.h"

NAME_INDEX::NAME_INDEX() {
  for (uint64_t& v : versions) v = next_version();
}

uint64_t NAME_INDEX::next_version() {
  static uint64_t last = 0;
  return ++last;
}

bool NAME_INDEX::key_of(const OBJECT* obj, std::string* key) {
  const VARSET* vars = obj->get_varset();
  if (!vars) return false;
  if (!vars->has_var("name")) {
    key->clear();  // no name reads as ""
    return true;
  }
  // Returning false leaves the object unlisted with name_indexed unset, so find never answers it.
  if (!vars->is_str("name")) return false;
  fold_case(vars->get_str_val("name"), key);
  return true;
}

void NAME_INDEX::list(OBJECT* obj) {
  changed(obj->type);
  if (!key_of(obj, &obj->name_key)) return;
  std::vector<OBJECT*>& same = names[obj->type][obj->name_key];
  obj->name_pos = same.size();
  same.push_back(obj);
  obj->name_indexed = true;
}

void NAME_INDEX::unlist(OBJECT* obj) {
  if (!obj->name_indexed) return;
  obj->name_indexed = false;
  changed(obj->type);
  BUCKETS& buckets = names[obj->type];
  auto it = buckets.find(obj->name_key);
  if (it == buckets.end()) return;
  // Its place is known: the last one takes it, so thousands of unnamed objects (one
  // bucket, "") leave in constant time each.
  std::vector<OBJECT*>& same = it->second;
  size_t pos = obj->name_pos;
  // A position that no longer points at this object is ignored rather than removing another entry.
  if (pos >= same.size() || same[pos] != obj) return;
  same[pos] = same.back();
  same[pos]->name_pos = pos;
  same.pop_back();
  if (same.empty()) buckets.erase(it);
}

void NAME_INDEX::put(OBJECT* obj, int slot) {
  // Stamped before relisting, so an object that rejoins becomes the newest in its slot.
  obj->chain_order = ++joined;
  unlist(obj);
  list(obj);
}

void NAME_INDEX::remove(OBJECT* obj) {
  unlist(obj);
}

void NAME_INDEX::renamed(OBJECT* obj) {
  if (!obj->in_chain) return;  // listed when it joins a chain
  unlist(obj);
  list(obj);
}

OBJECT* NAME_INDEX::find(int type, const char* name, int (*slot_of)(int id)) {
  fold_case(name, &scratch);
  auto it = names[type].find(scratch);
  if (it == names[type].end()) return nullptr;
  OBJECT* best = nullptr;
  int best_slot = 0;
  for (OBJECT* o : it->second) {
    if (o->broken) continue;
    int slot = slot_of(o->id);
    // Example: objects in slots 3 and 1 give the one in slot 1. Two objects in slot 1 with
    // chain_order 5 and 8 give the one with 8.
    if (!best || slot < best_slot || (slot == best_slot && o->chain_order > best->chain_order)) {
      best = o;
      best_slot = slot;
    }
  }
  return best;
}

void NAME_INDEX::clear() {
  for (BUCKETS& buckets : names) buckets.clear();
  // Fresh versions rather than zero, so caches keyed on the old versions read as stale.
  for (uint64_t& v : versions) v = next_version();
}

#include "objects/id_index.h"

ID_INDEX::ID_INDEX() : slots(1024), mask(1023) {}

void ID_INDEX::put(int id, OBJECT* obj) {
  if ((count + 1) * 2 > slots.size()) grow();  // keep at most half full
  size_t i = home(id);
  while (slots[i].id != 0 && slots[i].id != id) i = (i + 1) & mask;
  if (slots[i].id == 0) ++count;
  slots[i].id = id;
  slots[i].obj = obj;
}

// Removal shifts later entries of the probe run back, so no tombstones are needed.
void ID_INDEX::erase(int id) {
  size_t i = home(id);
  while (slots[i].id != id) {
    if (slots[i].id == 0) return;
    i = (i + 1) & mask;
  }
  --count;
  for (size_t j = (i + 1) & mask; slots[j].id != 0; j = (j + 1) & mask) {
    size_t want = home(slots[j].id);
    // Move slots[j] into the hole at i unless its home lies cyclically in (i, j].
    bool stays = i <= j ? (i < want && want <= j) : (i < want || want <= j);
    if (stays) continue;
    slots[i] = slots[j];
    i = j;
  }
  slots[i] = SLOT();
}

void ID_INDEX::clear() {
  for (SLOT& s : slots) s = SLOT();
  count = 0;
}

void ID_INDEX::grow() {
  std::vector<SLOT> old;
  old.swap(slots);
  slots.assign(old.size() * 2, SLOT());
  mask = slots.size() - 1;
  count = 0;
  for (const SLOT& s : old) {
    if (s.id != 0) put(s.id, s.obj);
  }
}

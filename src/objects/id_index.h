// An index from object id to object: open addressing with linear probing in one flat
// array, so that insertion and removal allocate nothing once the table has grown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/utils.h"

class OBJECT;

class ID_INDEX {
 public:
  ID_INDEX();
  void put(int id, OBJECT* obj);  // id > 0
  OBJECT* get(int id) const {     // none when absent
    for (size_t i = home(id);; i = (i + 1) & mask) {
      if (slots[i].id == id) return slots[i].obj;
      if (slots[i].id == 0) return nullptr;
    }
  }
  void prefetch(int id) const { read_soon(&slots[home(id)]); }  // before a get
  void erase(int id);
  void clear();
  size_t size() const { return count; }

 private:
  struct SLOT {
    int id = 0;  // 0 marks an empty slot
    OBJECT* obj = nullptr;
  };
  // Four ids in a row share a home block of four slots (one cache line), so objects made
  // one after another are found side by side; the blocks themselves are scattered.
  size_t home(int id) const {
    uint32_t u = static_cast<uint32_t>(id);
    return ((static_cast<size_t>((u >> 2) * 2654435761u) << 2) | (u & 3u)) & mask;
  }
  void grow();

  std::vector<SLOT> slots;
  size_t mask = 0;
  size_t count = 0;
};

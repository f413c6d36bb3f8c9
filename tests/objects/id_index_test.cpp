#include "objects/id_index.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

namespace {

OBJECT* fake(int n) {
  return reinterpret_cast<OBJECT*>(static_cast<uintptr_t>(n) * 16);
}

// Random puts and erases, with ids that collide in the table and force it to grow, give
// the same answers as a reference map; erasing must not lose entries of a probe run.
TEST(IdIndexTest, AgreesWithAReferenceMapThroughGrowthAndErasure) {
  ID_INDEX index;
  std::unordered_map<int, OBJECT*> reference;
  std::mt19937 random(7);
  for (int step = 0; step < 200000; ++step) {
    int id = 1 + static_cast<int>(random() % 5000) * 1024;  // many share a home slot
    if (random() % 3 == 0) {
      index.erase(id);
      reference.erase(id);
    } else {
      index.put(id, fake(step));
      reference[id] = fake(step);
    }
  }
  EXPECT_EQ(index.size(), reference.size());
  for (int i = 0; i < 5000; ++i) {
    int id = 1 + i * 1024;
    auto it = reference.find(id);
    EXPECT_EQ(index.get(id), it == reference.end() ? nullptr : it->second) << id;
  }
  index.clear();
  EXPECT_EQ(index.get(1), nullptr);
  EXPECT_EQ(index.size(), 0u);
}

}  // namespace

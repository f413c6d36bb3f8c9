// Finding objects by "name" through the index answers what a walk over the type's
// chains answers: case ignored, of duplicates the one in the lowest slot and there the
// newest, renames, destruction and recycled slots followed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "base/log.h"
#include "app/game.h"
#include "support/game_fixture.h"
#include "base/utils.h"

namespace {

class NameIndexTest : public GameFixture {
 protected:
  // Made with the id given, when one is.
  OBJECT* make_live(int type, const char* name, int id = 0) {
    if (id > 0) OBJECT::next_id = id;
    return GameFixture::make_live(type, name);
  }
  OBJECT* find(int type, const char* name) {
    return game()->objects().find_object_varval(type, "name", name);
  }
  // What the walk over the chains finds: the first live object in walk order.
  OBJECT* walk(int type, const char* name) {
    std::vector<OBJECT*> all;
    game()->objects().fetch_object_list(type, &all);
    for (OBJECT* o : all) {
      if (o->get_varset()->has_var("name") && !o->get_varset()->is_str("name")) continue;
      if (!str_cmp(o->get_str("name"), name)) return o;
    }
    return nullptr;
  }
};

TEST_F(NameIndexTest, DuplicatesAnswerTheLowestSlotThenTheNewest) {
  OBJECT* high = make_live(T_IMAGE, "door", 700);
  OBJECT* low = make_live(T_IMAGE, "Door", 3);
  OBJECT* low_newer = make_live(T_IMAGE, "DOOR", 3 + OBJECT_SLOTS);
  EXPECT_EQ(find(T_IMAGE, "door"), low_newer);
  game()->world().destroy_object(low_newer);
  EXPECT_EQ(find(T_IMAGE, "door"), low);
  game()->world().destroy_object(low);
  game()->objects().tidy();
  EXPECT_EQ(find(T_IMAGE, "dOOr"), high);
  EXPECT_EQ(find(T_SPRITE, "door"), nullptr);  // types are apart
}

TEST_F(NameIndexTest, RenamesAreFollowed) {
  OBJECT* a = make_live(T_SPRITE, "hero");
  a->set("name", "Villain");
  EXPECT_EQ(find(T_SPRITE, "hero"), nullptr);
  EXPECT_EQ(find(T_SPRITE, "villain"), a);
  a->set("name", 5.0);  // a kind clash keeps the text
  EXPECT_EQ(find(T_SPRITE, "VILLAIN"), a);
}

TEST_F(NameIndexTest, MissingNameMatchesEmptyAndNumberNameMatchesNothing) {
  OBJECT* unnamed = make_live(T_NODE, nullptr);
  OBJECT* numbered = game()->objects().create_object(T_NODE);
  numbered->set("name", 7);
  game()->objects().init_object(numbered);
  EXPECT_EQ(find(T_NODE, ""), unnamed);
  EXPECT_EQ(find(T_NODE, "7"), nullptr);
}

TEST_F(NameIndexTest, ANameSetWhilePendingCountsOnlyOnceLive) {
  OBJECT* o = game()->objects().create_object(T_AUDIO);
  o->set("name", "bell");
  EXPECT_EQ(find(T_AUDIO, "bell"), nullptr);  // pending objects are not in the chains
  game()->objects().init_object(o);
  EXPECT_EQ(find(T_AUDIO, "bell"), o);
}

TEST_F(NameIndexTest, ARecycledObjectIsFoundOnlyUnderItsNewName) {
  OBJECT* first = make_live(T_FILE, "old", 40);
  game()->world().destroy_object(first);
  game()->objects().tidy();
  OBJECT* again = make_live(T_FILE, "new", 40);
  EXPECT_EQ(again, first);  // the same object from the free list, in the same slot
  EXPECT_EQ(find(T_FILE, "old"), nullptr);
  EXPECT_EQ(find(T_FILE, "new"), again);
}

// Thousands of random creations, renames, destructions and tidies: after each step the
// index and the walk agree for every name in play.
TEST_F(NameIndexTest, AgreesWithTheWalkThroughRandomChanges) {
  const char* names[] = {"a", "A", "b", "B", "c", "", "long name of some length"};
  std::mt19937 random(11);
  std::vector<OBJECT*> live;
  for (int step = 0; step < 3000; ++step) {
    int what = random() % 10;
    const char* name = names[random() % 7];
    if (what < 4 || live.empty()) {
      // Unique ids in three slots, so that chains hold many objects.
      live.push_back(make_live(T_SPRITE, what == 0 ? nullptr : name,
                               1 + static_cast<int>(random() % 3) + step * OBJECT_SLOTS));
    } else if (what < 7) {
      live[random() % live.size()]->set("name", name);
    } else if (what < 9) {
      size_t i = random() % live.size();
      game()->world().destroy_object(live[i]);
      live.erase(live.begin() + static_cast<long>(i));
    } else {
      game()->objects().tidy();
    }
    for (const char* n : names) {
      ASSERT_EQ(find(T_SPRITE, n), walk(T_SPRITE, n)) << "step " << step << " name " << n;
    }
  }
}

TEST_F(NameIndexTest, ManyNewEventNamesRegisterInLinearTime) {
  // Each registration looks its name up first; through the index 20,000 take moments.
  for (int i = 0; i < 20000; ++i) {
    std::string name = "EVENT_" + std::to_string(i);
    ASSERT_TRUE(game()->world().register_event(1, name.c_str(), "f"));
  }
  EXPECT_TRUE(find(T_EVENT, "event_19999"));
  EXPECT_EQ(game()->world().register_event(2, "event_5", "g"),
            find(T_EVENT, "EVENT_5")->to_event());
}

}  // namespace

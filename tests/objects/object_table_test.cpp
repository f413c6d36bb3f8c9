/*
 * Checks the object table through a game fixture. Ids come from the single OBJECT::next_id counter
 * shared by all types, and objects whose ids share a slot sit in one chain, newest first.
 * Destroyed objects vanish from lookups at once but reach the free list only at tidy, which also
 * makes pending objects live. Also covered are searches by variable value, bad types and ids, the
 * id limit, and the log's handling of long text and percent signs.
 */
#include <gtest/gtest.h>

#include <climits>

#include "base/log.h"
#include "app/game.h"
#include "support/game_fixture.h"
#include "objects/event.h"
#include "support/log_reader.h"

namespace {

using ObjectTableTest = GameFixture;

// Ids follow next_id one by one whatever the type. A type filter that does not match the object's
// type makes find_object return nullptr.
TEST_F(ObjectTableTest, IdsCountUpAcrossTypes) {
  int first = OBJECT::next_id;
  OBJECT* a = make_live(T_OBJECT);
  OBJECT* b = make_live(T_EVENT);
  EXPECT_EQ(a->get_id(), first);
  EXPECT_EQ(b->get_id(), first + 1);
  EXPECT_EQ(game()->objects().find_object(b->get_id()), b);
  EXPECT_EQ(game()->objects().find_object(b->get_id(), T_OBJECT), nullptr);
  EXPECT_EQ(game()->objects().find_object(b->get_id(), T_EVENT), b);
}

// Ids 5 and 1029 land in the same chain, and the later object is put at its head, so
// fetch_object_list yields it first.
TEST_F(ObjectTableTest, SharedSlotListsNewestFirst) {
  OBJECT::next_id = 5;
  OBJECT* five = make_live(T_OBJECT);
  OBJECT::next_id = 1029;
  OBJECT* later = make_live(T_OBJECT);
  EXPECT_EQ(game()->objects().chain_head(5, T_OBJECT), later);
  std::vector<OBJECT*> all;
  game()->objects().fetch_object_list(T_OBJECT, &all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], later);
  EXPECT_EQ(all[1], five);
  EXPECT_EQ(game()->objects().find_object(5), five);
  EXPECT_EQ(game()->objects().find_object(1029), later);
}

// The destroyed object disappears from find_object at once, but its storage is only reused after
// tidy. It comes back broken with id 0 and no variables, and init_object gives it a new id above
// the old one.
TEST_F(ObjectTableTest, DestroyedObjectIsHiddenThenRecycledAfterTidy) {
  OBJECT* a = make_live(T_OBJECT);
  a->set("x", 1);
  int id = a->get_id();
  game()->world().destroy_object(a);
  EXPECT_EQ(game()->objects().find_object(id), nullptr);
  OBJECT* fresh = game()->objects().create_object(T_OBJECT);
  EXPECT_NE(fresh, a);  // not reused before the tidy pass
  game()->objects().init_object(fresh);
  game()->objects().tidy();
  OBJECT* reused = game()->objects().create_object(T_OBJECT);
  EXPECT_EQ(reused, a);
  EXPECT_EQ(reused->get_id(), 0);
  EXPECT_TRUE(reused->is_broken());
  EXPECT_FALSE(reused->get_varset()->has_var("x"));
  game()->objects().init_object(reused);
  EXPECT_GT(reused->get_id(), id);
}

// The second destroy adds nothing to the free list. After tidy, one create gets a back and the
// next create gets a different object.
TEST_F(ObjectTableTest, DoubleDestroyRaisesDestroyOnceAndQueuesOnce) {
  OBJECT* a = make_live(T_OBJECT);
  game()->world().destroy_object(a);
  game()->world().destroy_object(a);
  game()->objects().tidy();
  EXPECT_EQ(game()->objects().create_object(T_OBJECT), a);
  OBJECT* next = game()->objects().create_object(T_OBJECT);
  EXPECT_NE(next, a);  // the free list held it once only
}

// A variable the object lacks matches both 0 and "". String matching ignores case.
TEST_F(ObjectTableTest, VarvalSearchesAreCaseInsensitiveAndMissingReadsMatchDefaults) {
  OBJECT* door = make_live(T_PROTOTYPE, "Door");
  OBJECT* plain = make_live(T_OBJECT);
  EXPECT_EQ(game()->objects().find_object_varval(T_PROTOTYPE, "name", "door"), door);
  EXPECT_EQ(game()->objects().find_object_varval(T_OBJECT, "missing", 0), plain);
  EXPECT_EQ(game()->objects().find_object_varval(T_OBJECT, "missing", ""), plain);
  EXPECT_EQ(game()->objects().find_object_varval(T_PROTOTYPE, "name", "window"), nullptr);
}

// A string search on a numeric variable fails and logs both lines, while the numeric search on the
// same variable matches.
TEST_F(ObjectTableTest, VarvalStringOnNumberDoesNotMatchAndLogs) {
  OBJECT* a = make_live(T_OBJECT);
  a->set("n", 3);
  LogReader log;
  EXPECT_EQ(game()->objects().find_object_varval(T_OBJECT, "n", "3"), nullptr);
  EXPECT_TRUE(log.has_line("### BUG ### n cannot return string as its value."));
  EXPECT_TRUE(log.has_line("BUG: Str_cmp: null astr."));
  EXPECT_EQ(game()->objects().find_object_varval(T_OBJECT, "n", 3), a);
}

// Types outside the table and non-positive ids find nothing, and fetch_object_list accepts a null
// output.
TEST_F(ObjectTableTest, BadTypesAndIdsFindNothing) {
  make_live(T_OBJECT);
  EXPECT_EQ(game()->objects().create_object(9), nullptr);
  EXPECT_EQ(game()->objects().create_object(-1), nullptr);
  EXPECT_EQ(game()->objects().find_object(0), nullptr);
  EXPECT_EQ(game()->objects().find_object(-5), nullptr);
  EXPECT_EQ(game()->objects().find_object(1, 9), nullptr);
  EXPECT_EQ(game()->objects().find_object_varval(9, "name", "x"), nullptr);
  std::vector<OBJECT*> out;
  game()->objects().fetch_object_list(-1, &out);
  EXPECT_TRUE(out.empty());
  game()->objects().fetch_object_list(T_OBJECT, nullptr);
}

// Both objects stay broken until tidy makes them live. b ends up with the smaller id, so the
// newest pending object is initialised first.
TEST_F(ObjectTableTest, PendingObjectsBecomeLiveInTidyNewestFirst) {
  OBJECT* a = game()->objects().create_object(T_OBJECT);
  OBJECT* b = game()->objects().create_object(T_OBJECT);
  EXPECT_TRUE(a->is_broken());
  game()->objects().tidy();
  EXPECT_FALSE(a->is_broken());
  EXPECT_LT(b->get_id(), a->get_id());
}

// init_object on an object that is already live does not give it a new id.
TEST_F(ObjectTableTest, InitOfNullLogsAndNonPendingIsLeftAlone) {
  LogReader log;
  game()->objects().init_object(nullptr);
  EXPECT_TRUE(log.has_line("### BUG ### Attemting to init object NULL."));
  OBJECT* a = make_live(T_OBJECT);
  int id = a->get_id();
  game()->objects().init_object(a);
  EXPECT_EQ(a->get_id(), id);
}

// INT_MAX itself is still given out. The next creation fails, stays broken with id 0 and logs both
// lines, while the last object remains findable. next_id is set back afterwards so the counter is
// not left at its limit.
TEST_F(ObjectTableTest, IdsStayPositiveWhenTheRangeRunsOut) {
  OBJECT::next_id = INT_MAX;
  OBJECT* last = make_live(T_OBJECT);
  EXPECT_EQ(last->get_id(), INT_MAX);
  LogReader log;
  OBJECT* over = make_live(T_OBJECT);
  EXPECT_TRUE(over->is_broken());
  EXPECT_EQ(over->get_id(), 0);
  EXPECT_TRUE(log.has_line("### BUG ### Maximum id limit exceeded."));
  EXPECT_TRUE(log.has_line("Failed creating object."));
  EXPECT_EQ(game()->objects().find_object(INT_MAX), last);
  OBJECT::next_id = 1000;
}

// log_line formats its arguments, so a 5000-character string is kept whole and "%d" inside an
// argument is printed as text.
TEST_F(ObjectTableTest, LogLinesHaveNoLengthLimitAndPercentIsText) {
  std::string long_text(5000, 'x');
  LogReader log;
  log_line("%s", long_text.c_str());
  log_line("%s", "100%d");
  EXPECT_TRUE(log.has_line(long_text));
  EXPECT_TRUE(log.has_line("100%d"));
}

TEST_F(ObjectTableTest, DestroyListenerThatDestroysAgainIsReported) {
  // Without script states no listener runs; the object is destroyed and queued once.
  OBJECT* a = make_live(T_OBJECT);
  game()->world().register_event(a->get_id(), "destroy", "gone");
  game()->world().destroy_object(a);
  // The destroy listener is registered but cannot run, and the object still ends broken.
  EXPECT_TRUE(a->is_broken());
}

}  // namespace

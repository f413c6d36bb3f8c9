/*
 * Tests the script-visible list of mixed values, where bools, numbers and texts are kept in order,
 * looked up by kind, and inserted, deleted or replaced by position. The fixture builds live lists
 * through the game's object store, and contents() turns each element into text so expectations
 * read as plain string vectors. Insert, delete and replace ignore positions outside the list.
 * Reads of the wrong kind or outside the list log a flagged line, set fatal code 3 and return a
 * default. A destroyed list, once tidied, comes back empty from the next create.
 */
#include "objects/ds_list.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/log.h"
#include "support/game_fixture.h"

namespace {

class DsListTest : public GameFixture {
 protected:
  O_DS_LIST* make_list() { return make_live(T_DS_LIST)->to_ds_list(); }

  O_DS_LIST* list_of(std::initializer_list<const char*> texts) {
    O_DS_LIST* list = make_list();
    for (const char* t : texts) list->add_value(t);
    return list;
  }

  // Each element as text, in its own kind, the way a script would receive it.
  static std::vector<std::string> contents(const O_DS_LIST* list) {
    std::vector<std::string> out;
    for (int i = 0; i < list->get_size(); ++i) {
      // Elements of none of the three kinds are skipped, so the result can be shorter than
      // get_size().
      if (list->is_str_value(i)) {
        out.push_back(list->find_str_value(i));
      } else if (list->is_double_value(i)) {
        char buf[32];
        // %g prints a whole number without a decimal point, so 5.0 reads as "5".
        std::snprintf(buf, sizeof buf, "%g", list->find_double_value(i));
        out.push_back(buf);
      } else if (list->is_bool_value(i)) {
        out.push_back(list->find_bool_value(i) ? "true" : "false");
      }
    }
    return out;
  }
};

using Texts = std::vector<std::string>;

// find_index only compares elements of the same kind, so 1.0 does not find true; NaN equals
// nothing, not even itself, so it is not found even after it was added.
TEST_F(DsListTest, FindIndexMatchesOnlyElementsOfTheSameKind) {
  O_DS_LIST* list = make_list();
  list->add_value(true);
  list->add_value(2.5);
  list->add_value("door");
  EXPECT_EQ(list->get_size(), 3);
  EXPECT_EQ(list->find_index("door"), 2);
  EXPECT_EQ(list->find_index(2.5), 1);
  EXPECT_EQ(list->find_index(true), 0);
  EXPECT_EQ(list->find_index(false), -1);
  EXPECT_EQ(list->find_index("Door"), -1);  // texts compare byte for byte
  EXPECT_EQ(list->find_index(1.0), -1);     // true is no number
  list->add_value(std::nan(""));
  EXPECT_EQ(list->find_index(std::nan("")), -1);
}

TEST_F(DsListTest, InsertNeedsAnExistingPosition) {
  O_DS_LIST* list = make_list();
  // Insert needs 0 <= position < size: on an empty list even position 0 is refused, and on a
  // one-element list position 1 is refused as well.
  list->insert_value(0, "x");
  EXPECT_TRUE(list->is_empty());
  list->add_value("a");
  list->insert_value(1, "end");  // appending is add_value's job
  list->insert_value(-1, "x");
  EXPECT_EQ(contents(list), Texts({"a"}));
}

TEST_F(DsListTest, InsertAndDeleteMoveTheFollowingElements) {
  O_DS_LIST* list = list_of({"a", "b", "c"});
  list->insert_value(1, "x");
  EXPECT_EQ(contents(list), Texts({"a", "x", "b", "c"}));
  list->delete_value(3);
  EXPECT_EQ(contents(list), Texts({"a", "x", "b"}));
  list->delete_value(3);
  list->delete_value(-1);
  EXPECT_EQ(list->get_size(), 3);
}

TEST_F(DsListTest, ReplaceKeepsTheElementOfTheSameKindAndSwapsOtherKinds) {
  O_DS_LIST* list = make_list();
  for (double v : {1.0, 2.0, 3.0}) list->add_value(v);
  list->replace_value(2, "three");
  EXPECT_EQ(contents(list), Texts({"1", "2", "three"}));
  // Replacing with a value of the same kind writes into the existing element, so value_at returns
  // the same pointer afterwards; a value of another kind replaces the element, and position 3,
  // past the end, is ignored.
  VALUE* first = list->value_at(0);
  list->replace_value(0, 5.0);
  EXPECT_EQ(list->value_at(0), first);
  EXPECT_EQ(contents(list), Texts({"5", "2", "three"}));
  list->replace_value(1, true);
  list->replace_value(3, "beyond");
  EXPECT_EQ(contents(list), Texts({"5", "true", "three"}));
}

TEST_F(DsListTest, ClearValuesEmptiesTheList) {
  O_DS_LIST* list = list_of({"a", "b"});
  list->clear_values();
  EXPECT_TRUE(list->is_empty());
  // value_at gives null for a position that holds no element.
  EXPECT_EQ(list->value_at(0), nullptr);
}

TEST_F(DsListTest, ReadingAnElementOfItsKindIsSilent) {
  O_DS_LIST* list = make_list();
  list->add_value(true);
  list->add_value(4.0);
  // Comparing the number of log lines before and after shows that reads of the right kind add no
  // line and leave the fatal code at zero.
  size_t lines = log_lines().size();
  EXPECT_TRUE(list->find_bool_value(0));
  EXPECT_EQ(list->find_double_value(1), 4.0);
  EXPECT_EQ(log_lines().size(), lines);
  EXPECT_EQ(fatal_code(), 0);
}

// One table row: a label for the trace, a read expected to return its default, and the exact last
// log line it must leave.
struct BadRead {
  const char* what;
  std::function<bool(const O_DS_LIST*)> read_gives_default;
  const char* message;
};

TEST_F(DsListTest, BadReadsLogFlaggedAndSetCodeThree) {
  const std::vector<BadRead> cases = {
      {"bool as string", [](auto* l) { return l->find_str_value(0) == nullptr; },
       "### BUG ### Value is not string."},
      {"whole number as int", [](auto* l) { return l->find_int_value(1) == 0; },
       "### BUG ### Value is not integer."},
      {"text as double", [](auto* l) { return l->find_double_value(2) == 0.0; },
       "### BUG ### Value is not double."},
      {"number as bool", [](auto* l) { return !l->find_bool_value(1); },
       "### BUG ### Value is not bool."},
      {"double past the end", [](auto* l) { return l->find_double_value(3) == 0.0; },
       "### BUG ### Invalid position 3 for find double value. (3)"},
      {"int before the start", [](auto* l) { return l->find_int_value(-1) == 0; },
       "### BUG ### Invalid position -1 for find int value. (3)"},
      {"bool past the end", [](auto* l) { return !l->find_bool_value(7); },
       "### BUG ### Invalid position 7 for find bool value. (3)"},
      {"str past the end", [](auto* l) { return l->find_str_value(3) == nullptr; },
       "### BUG ### Invalid position 3 for find str value. (3)"},
  };
  O_DS_LIST* list = make_list();
  list->add_value(true);
  list->add_value(7.0);
  list->add_value("seven");
  for (const BadRead& c : cases) {
    SCOPED_TRACE(c.what);
    // The fatal code is reset before each case so that every read is shown to set 3 by itself.
    clear_fatal();
    EXPECT_TRUE(c.read_gives_default(list));
    EXPECT_EQ(fatal_code(), 3);
    EXPECT_EQ(log_lines().back(), c.message);
  }
  // 7.0 is stored as a double: reading it as an int was refused above even though it is whole, but
  // reading it as a double works.
  EXPECT_EQ(list->find_double_value(1), 7.0);  // the whole number is a double
}

TEST_F(DsListTest, RecycledListStartsEmpty) {
  O_DS_LIST* list = list_of({"a", "b"});
  game()->world().destroy_object(list);
  game()->objects().tidy();
  OBJECT* again = game()->objects().create_object(T_DS_LIST);
  // After destroy and tidy, the next create of the same type returns the very same list.
  ASSERT_EQ(again, list);
  EXPECT_TRUE(again->to_ds_list()->is_empty());
  game()->objects().init_object(again);
}

}  // namespace

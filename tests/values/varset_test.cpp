/*
 * Tests VARSET directly, with no fixture: numbers are stored as doubles, order follows the first
 * setting, names are case-sensitive, and a set of another kind is refused with a flagged log line.
 * Reads of missing names give silent defaults, while reads of the wrong kind give defaults and are
 * logged. It also checks the instance counters on clear and the per-name write count.
 */
#include "values/varset.h"

#include <gtest/gtest.h>

#include "support/log_reader.h"
#include "values/var_name.h"

namespace {

TEST(VarsetTest, IntegersAreStoredAsDoubles) {
  VARSET vs;
  // An integer argument becomes a double, so is_int is false.
  vs.set_val("x", 5);
  EXPECT_TRUE(vs.is_double("x"));
  EXPECT_FALSE(vs.is_int("x"));
  EXPECT_DOUBLE_EQ(vs.get_double_val("x"), 5.0);
}

TEST(VarsetTest, IntReadTruncatesTowardZero) {
  VARSET vs;
  vs.set_val("a", 2.7);
  vs.set_val("b", -2.7);
  EXPECT_EQ(vs.get_int_val("a"), 2);
  EXPECT_EQ(vs.get_int_val("b"), -2);
}

TEST(VarsetTest, LaterSetKeepsPlaceAndOrderIsFirstSetting) {
  VARSET vs;
  vs.set_val("a", 3);
  vs.set_val("b", 1);
  // Setting "a" again changes its value but keeps its place before "b".
  vs.set_val("a", 4.5);
  vs.set_val("c", true);
  std::vector<VARIABLE*> all;
  vs.fetch_all(&all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_STREQ(all[0]->get_name(), "a");
  EXPECT_STREQ(all[1]->get_name(), "b");
  EXPECT_STREQ(all[2]->get_name(), "c");
  EXPECT_DOUBLE_EQ(vs.get_double_val("a"), 4.5);
}

TEST(VarsetTest, NamesAreCaseSensitive) {
  VARSET vs;
  vs.set_val("Room", 1);
  vs.set_val("room", "x");
  EXPECT_TRUE(vs.is_double("Room"));
  EXPECT_TRUE(vs.is_str("room"));
}

TEST(VarsetTest, KindConflictsKeepOldValueAndLogFlaggedLine) {
  LogReader log;
  VARSET vs;
  vs.set_val("x", "abc");
  // Each refused set leaves the old value in place; the value appears in the message as text, with
  // 1 shown as "1".
  vs.set_val("x", 1);
  vs.set_val("b", true);
  vs.set_val("b", "no");
  vs.set_val("n", 1.0);
  vs.set_val("n", true);
  EXPECT_STREQ(vs.get_str_val("x"), "abc");
  EXPECT_TRUE(vs.get_bool_val("b"));
  EXPECT_DOUBLE_EQ(vs.get_double_val("n"), 1.0);
  EXPECT_TRUE(log.has_line("### BUG ### Variable types conflicting when setting x to 1."));
  EXPECT_TRUE(log.has_line("### BUG ### Variable types conflicting when setting b to no."));
  EXPECT_TRUE(log.has_line("### BUG ### Variable types conflicting when setting n to 1."));
}

TEST(VarsetTest, MissingReadsAreSilentDefaults) {
  LogReader log;
  VARSET vs;
  // A missing string reads as "", while a string read of a number below gives nullptr.
  EXPECT_STREQ(vs.get_str_val("none"), "");
  EXPECT_DOUBLE_EQ(vs.get_double_val("none"), 0.0);
  EXPECT_EQ(vs.get_int_val("none"), 0);
  EXPECT_FALSE(vs.get_bool_val("none"));
  EXPECT_FALSE(vs.is_str("none"));
  EXPECT_TRUE(log.new_lines().empty());
}

TEST(VarsetTest, WrongKindReadsLogAndGiveDefaults) {
  LogReader log;
  VARSET vs;
  vs.set_val("n", 2.0);
  vs.set_val("s", "t");
  EXPECT_EQ(vs.get_str_val("n"), nullptr);
  EXPECT_DOUBLE_EQ(vs.get_double_val("s"), 0.0);
  EXPECT_FALSE(vs.get_bool_val("s"));
  EXPECT_TRUE(log.has_line("### BUG ### n cannot return string as its value."));
  EXPECT_TRUE(log.has_line("### BUG ### s cannot return double as its value."));
  EXPECT_TRUE(log.has_line("### BUG ### s cannot return bool as its value."));
}

TEST(VarsetTest, ClearDestroysEveryVariableAndValue) {
  // Counters are compared with their values at the start rather than with zero, since other tests
  // may have left the globals at any value.
  int variables = debug_count_variable, values = debug_count_value;
  {
    VARSET vs;
    vs.set_val("a", 1);
    vs.set_val("b", "x");
    EXPECT_EQ(debug_count_variable, variables + 2);
    EXPECT_EQ(debug_count_value, values + 2);
    vs.clear();
    EXPECT_FALSE(vs.has_var("a"));
    EXPECT_EQ(debug_count_variable, variables);
    EXPECT_EQ(debug_count_value, values);
  }
}

// Readers of one name across all objects (the draw order) trust the count to move on
// every change that could alter what they read, refused sets included.
TEST(VarsetTest, NameWritesCountEverySetMakingAndClearing) {
  const char* depth = intern_var_name("writes_test_depth");
  const char* other = intern_var_name("writes_test_other");
  uint64_t before = var_name_writes(depth);
  VARSET vs;
  vs.set_val("writes_test_depth", 1.0);        // made
  vs.set_interned(depth, 2.0);                 // set by interned name
  // This set is refused because the kind differs, yet it still counts, since readers of the name
  // must look again.
  vs.set_val("writes_test_depth", "refused");  // another kind: refused, still counted
  EXPECT_EQ(var_name_writes(depth), before + 3);
  uint64_t others = var_name_writes(other);
  vs.set_val("writes_test_other", true);
  EXPECT_EQ(var_name_writes(depth), before + 3);
  vs.clear();
  // clear adds one more per name: depth goes 3 to 4, and other goes 1 to 2 (made, then cleared).
  EXPECT_EQ(var_name_writes(depth), before + 4);
  EXPECT_EQ(var_name_writes(other), others + 2);
}

}  // namespace

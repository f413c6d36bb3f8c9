/*
 * Takes a snapshot of the six global debug counters when constructed; expect_unchanged compares
 * each counter with it and reports every differing counter as its own gtest failure, naming what
 * leaked.
 */
#include "support/instance_counts.h"

#include <gtest/gtest.h>

#include "objects/object.h"
#include "scripting/scribe.h"
#include "values/varset.h"

// Assigning a fresh InstanceCounts takes the snapshot again, which is how the fixtures reset it in
// SetUp.
InstanceCounts::InstanceCounts()
    : objects(debug_count_object),
      varsets(debug_count_varset),
      variables(debug_count_variable),
      values(debug_count_value),
      lua_states(debug_count_lua_state),
      lua_threads(debug_count_lua_thread) {}

void InstanceCounts::expect_unchanged() const {
  EXPECT_EQ(debug_count_object, objects) << "objects leaked";
  EXPECT_EQ(debug_count_varset, varsets) << "variable sets leaked";
  EXPECT_EQ(debug_count_variable, variables) << "variables leaked";
  EXPECT_EQ(debug_count_value, values) << "values leaked";
  EXPECT_EQ(debug_count_lua_state, lua_states) << "script states leaked";
  EXPECT_EQ(debug_count_lua_thread, lua_threads) << "coroutines leaked";
}

// The six live-instance counters, noted when made; expect_unchanged() checks that a test
// gave back every value, variable, set, object, script state and coroutine it made.
#pragma once

class InstanceCounts {
 public:
  InstanceCounts();
  void expect_unchanged() const;

 private:
  int objects, varsets, variables, values, lua_states, lua_threads;
};

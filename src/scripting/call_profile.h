// Where the script time goes. Every entry into script code (a protected call, a resume)
// is bracketed by enter and leave, one clock reading each; the same readings run the
// "LUA" timer (time with at least one entry open) and a table of each function's own time:
// time inside an entry nested in another counts for the inner function only, so the
// functions' times add up to the "LUA" timer.
#pragma once

#include <cstdint>
#include <vector>

#include "base/profile_clock.h"
#include "objects/script_door.h"

class PROFILER;

// One per scribe: its states' entries nest into one another, so they share the table.
class CALL_PROFILE {
 public:
  // The profiler whose "LUA" timer the entries run; none (tests, tools) leaves it out.
  void set_profiler(PROFILER* p) { profiler = p; }
  void enter(int fn);  // fn 0: script time that belongs to no function (making a coroutine)
  void leave();
  // Between these, calls made one after another from the engine share readings: the one
  // that ends a call begins the next, so a call's time includes the engine's dispatch of it.
  void run_begin() { ++runs; }
  void run_end();
  // Before the game pauses inside a run (the error screen): the wait is nobody's time.
  void break_run();
  void reset();             // forgets every cost; only between entries
  bool by_function = true;  // off: only the "LUA" timer runs (to measure the table's cost)
  int depth() const { return depth_; }
  void costliest(size_t count, std::vector<FUNCTION_COST>* out) const;

 private:
  struct COST {
    int64_t calls = 0;
    PROFILE_TICKS ticks = 0;
  };
  void charge(PROFILE_TICKS now);
  void toggle_lua_timer(PROFILE_TICKS now);

  PROFILER* profiler = nullptr;

  std::vector<COST> costs;  // by function handle
  std::vector<int> open;    // the entered functions, innermost last
  int depth_ = 0;
  int runs = 0;               // open runs of calls
  PROFILE_TICKS last = 0;     // the reading that began the innermost entry's current stretch
  PROFILE_TICKS carried = 0;  // the last call's end reading, for the next call of a run
};

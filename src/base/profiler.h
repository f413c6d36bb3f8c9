// The profiler's twelve toggling timers: each call of toggle() starts or stops one, and
// a timer stopped while others run remembers how deep it was nested. The report that
// names them is written by the game when it ends.
#pragma once

#include "base/profile_clock.h"

constexpr int PROFILE_TIMERS = 12;

// Profiling timer indexes.
enum PROFILE_TIMER {
  TIMER_FVV = 0,
  TIMER_GET = 1,
  TIMER_SET = 2,
  TIMER_DRAW = 3,
  TIMER_STEP = 4,
  TIMER_REDRAW = 5,
  TIMER_IDLE = 6,
  TIMER_TRIGGER = 7,
  TIMER_LUA = 8,
  TIMER_FLIP = 9,
  TIMER_LOADING = 10,
  TIMER_FINAL_DRAW = 11,
};

extern const char* const PROFILE_TIMER_NAMES[PROFILE_TIMERS];  // as the report prints them

class PROFILER {
 public:
  void toggle(int index) { toggle(index, profile_ticks()); }
  void toggle(int index, PROFILE_TICKS now) {  // the same toggle with a clock reading in hand
    if (index < 0 || index >= PROFILE_TIMERS) return;
    if (clocks[index] == 0) {
      clocks[index] = now;
      cdepth[index] = 0;
      ++running_timers;
      return;
    }
    timers[index] += now - clocks[index];
    clocks[index] = 0;
    --running_timers;
    cdepth[index] += running_timers;  // the others still running: this one's nesting depth
  }
  double seconds(int index) const { return timers[index] * seconds_per_tick(); }
  int depth(int index) const { return cdepth[index]; }
  bool is_running(int index) const { return clocks[index] != 0; }

 private:
  PROFILE_TICKS clocks[PROFILE_TIMERS] = {};  // start readings; 0 while stopped
  PROFILE_TICKS timers[PROFILE_TIMERS] = {};  // accumulated ticks
  int cdepth[PROFILE_TIMERS] = {};
  int running_timers = 0;  // how many clocks are non-zero
};

// Stops and starts a timer around a scope, when there is a profiler.
class TIMED {
 public:
  TIMED(PROFILER* profiler, int index) : profiler(profiler), index(index) {
    if (profiler) profiler->toggle(index);
  }
  ~TIMED() {
    if (profiler) profiler->toggle(index);
  }
  TIMED(const TIMED&) = delete;
  TIMED& operator=(const TIMED&) = delete;

 private:
  PROFILER* profiler;
  int index;
};

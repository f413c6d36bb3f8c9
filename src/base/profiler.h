// The profiler's twelve toggling timers: each call of toggle() starts or stops one, and
// a timer stopped while others run remembers how deep it was nested. The report that
// names them is written by the game when it ends.
//
// The timers around single script calls (GET, SET, DRAW) run for a few tens of
// nanoseconds, millions of times a second, where two clock readings would cost a fifth of
// the call. Those time a sample of their runs instead: the first, then about one in
// SAMPLE_EVERY picked by a pseudo-random sequence (so no loop's rhythm can line up with
// it), and report the sampled time scaled by runs / sampled runs.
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
  static constexpr uint64_t SAMPLE_EVERY = 8;  // a power of two
  static constexpr unsigned SAMPLED_TIMERS = 1u << TIMER_GET | 1u << TIMER_SET | 1u << TIMER_DRAW;

  void toggle(int index) {
    if (index >= 0 && index < PROFILE_TIMERS && (SAMPLED_TIMERS >> index & 1u) && passes(index)) {
      return;
    }
    toggle(index, profile_ticks());
  }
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
  double seconds(int index) const {
    double scale =
        sampled_runs[index] > 0 ? static_cast<double>(runs[index]) / sampled_runs[index] : 1.0;
    return static_cast<double>(timers[index]) * seconds_per_tick() * scale;
  }
  int depth(int index) const { return cdepth[index]; }
  bool is_running(int index) const { return clocks[index] != 0; }

 private:
  PROFILE_TICKS clocks[PROFILE_TIMERS] = {};  // start readings; 0 while stopped
  PROFILE_TICKS timers[PROFILE_TIMERS] = {};  // accumulated ticks
  int cdepth[PROFILE_TIMERS] = {};
  int running_timers = 0;  // how many clocks are non-zero
  // Sampled timers only: their runs, the runs timed, and which are running untimed.
  uint64_t runs[PROFILE_TIMERS] = {};
  uint64_t sampled_runs[PROFILE_TIMERS] = {};
  bool passing[PROFILE_TIMERS] = {};
  uint64_t dice = 0x9E3779B97F4A7C15u;  // xorshift state

  // For a sampled timer: true when this toggle is to be let pass without the clock (a
  // start left out of the sample, or the stop of such a start).
  bool passes(int index) {
    if (passing[index]) {
      passing[index] = false;
      return true;
    }
    if (clocks[index] != 0) return false;  // the stop of a timed run
    dice ^= dice << 13;
    dice ^= dice >> 7;
    dice ^= dice << 17;
    if (runs[index]++ > 0 && dice % SAMPLE_EVERY != 0) {
      passing[index] = true;
      return true;
    }
    ++sampled_runs[index];
    return false;
  }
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

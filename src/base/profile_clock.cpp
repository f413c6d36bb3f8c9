// Converting profile ticks to seconds: the tick rate is measured against the monotonic
// clock over the whole time since the first reading, which is precise enough for a profile
// after some milliseconds; a very short run waits for those first.
#include "base/profile_clock.h"

#include <chrono>

namespace {

using steady = std::chrono::steady_clock;
constexpr double MIN_SPAN = 0.005;        // seconds of measurement before trusting the rate
constexpr PROFILE_TICKS MAX_GAP = 20000;  // ticks between the paired readings: not preempted

struct CLOCK_PAIR {
  PROFILE_TICKS ticks;
  steady::time_point time;
};

// A tick reading and a system clock reading taken together (retried when the thread was
// interrupted between them).
CLOCK_PAIR read_pair() {
  for (;;) {
    PROFILE_TICKS before = profile_ticks();
    steady::time_point time = steady::now();
    PROFILE_TICKS after = profile_ticks();
    if (after - before < MAX_GAP) return {before + (after - before) / 2, time};
  }
}

const CLOCK_PAIR first_pair = read_pair();  // at start-up

}  // namespace

double seconds_per_tick() {
  CLOCK_PAIR now = read_pair();
  double span = std::chrono::duration<double>(now.time - first_pair.time).count();
  while (span < MIN_SPAN) {
    now = read_pair();
    span = std::chrono::duration<double>(now.time - first_pair.time).count();
  }
  if (now.ticks <= first_pair.ticks) return 1e-9;
  return span / static_cast<double>(now.ticks - first_pair.ticks);
}

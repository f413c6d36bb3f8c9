#include "base/profiler.h"

#include <gtest/gtest.h>

namespace {

// Holds the caller for at least `ticks` of the profiler's clock.
void spin(PROFILE_TICKS ticks) {
  PROFILE_TICKS start = profile_ticks();
  while (profile_ticks() - start < ticks) {
  }
}

constexpr PROFILE_TICKS RUN_TICKS = 2000;
constexpr int RUNS = 2000;

// Each run lasts at least RUN_TICKS, so whichever runs the sample takes, the scaled total
// can be no less than RUNS of them; a sample scaled wrongly (or not at all) falls short.
TEST(ProfilerTest, SampledTimersReportEveryRunsTime) {
  for (int timer : {TIMER_GET, TIMER_SET, TIMER_DRAW, TIMER_FVV}) {
    PROFILER profiler;
    for (int i = 0; i < RUNS; ++i) {
      profiler.toggle(timer);
      spin(RUN_TICKS);
      profiler.toggle(timer);
    }
    EXPECT_FALSE(profiler.is_running(timer)) << PROFILE_TIMER_NAMES[timer];
    EXPECT_GE(profiler.seconds(timer), RUNS * RUN_TICKS * seconds_per_tick())
        << PROFILE_TIMER_NAMES[timer];
  }
}

TEST(ProfilerTest, ASingleSampledRunIsTimed) {
  PROFILER profiler;
  profiler.toggle(TIMER_GET);
  EXPECT_TRUE(profiler.is_running(TIMER_GET));
  spin(RUN_TICKS);
  profiler.toggle(TIMER_GET);
  EXPECT_GE(profiler.seconds(TIMER_GET), RUN_TICKS * seconds_per_tick());
}

// A run left out of the sample must not upset the nesting of the timers around it.
TEST(ProfilerTest, UntimedRunsKeepTheOtherTimersDepth) {
  PROFILER profiler;
  profiler.toggle(TIMER_LUA);
  for (int i = 0; i < 100; ++i) {
    profiler.toggle(TIMER_GET);
    profiler.toggle(TIMER_GET);
  }
  profiler.toggle(TIMER_TRIGGER);
  profiler.toggle(TIMER_TRIGGER);
  profiler.toggle(TIMER_LUA);
  EXPECT_EQ(profiler.depth(TIMER_GET), 1);
  EXPECT_EQ(profiler.depth(TIMER_TRIGGER), 1);
  EXPECT_EQ(profiler.depth(TIMER_LUA), 0);
  EXPECT_FALSE(profiler.is_running(TIMER_LUA));
}

}  // namespace

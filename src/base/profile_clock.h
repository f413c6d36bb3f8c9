// The profiler's clock. Script calls read it twice each, so it must be cheap: on x86-64
// it is the processor's time-stamp counter (about 10 ns a read here, against about 27 ns
// for the system's monotonic clock), counted in ticks and turned into seconds only when
// a figure is reported.
#pragma once

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#else
#include <chrono>
#endif

using PROFILE_TICKS = uint64_t;

// Never 0, so that a stored reading of 0 can mean "not running".
inline PROFILE_TICKS profile_ticks() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return static_cast<PROFILE_TICKS>(std::chrono::steady_clock::now().time_since_epoch().count()) +
         1;
#endif
}

double seconds_per_tick();  // measured against the system's monotonic clock

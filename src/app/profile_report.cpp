// The profile report written when the game ends: the timers, then the costliest script
// functions, and the instance counts after shutdown.
#include <allegro5/allegro.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/game.h"
#include "base/utils.h"
#include "objects/object.h"
#include "scripting/scribe.h"
#include "values/varset.h"

// `total` is the wall-clock length of the measured run, which run() passes as al_get_time() -
// run_start. Each timer's share is truncated, not rounded, and is 0 when total is 0 rather than
// dividing by it.
void THE_GAME::write_profile_report(double total) {
  for (int i = 0; i < PROFILE_TIMERS; ++i) {
    // A negative depth is clamped to 0 so the size cannot wrap around as size_t. A depth of 2
    // gives four spaces.
    std::string indent(static_cast<size_t>(2 * std::max(profile.depth(i), 0)), ' ');
    double seconds = profile.seconds(i);
    // 1.57 s of a 10 s run gives 15.7, shown as 15%.
    int share = total > 0.0 ? trunc_int(100.0 * seconds / total) : 0;
    log_line("%sTimer %s took %f (%d%%)", indent.c_str(), PROFILE_TIMER_NAMES[i], seconds, share);
  }
  // The cost is whatever the loop did not spend waiting for events. An idle time of 7.3 s out of
  // 10 s gives 73, so the game is reported at 27%.
  double idle_share = total > 0.0 ? 100.0 * profile.seconds(TIMER_IDLE) / total : 0.0;
  log_line("Game ran at the cost of %d%%.", round_int(100.0 - idle_share));
  write_function_profile();
}

// The costliest script functions by their own time (docs/log-and-profile.md).
void THE_GAME::write_function_profile() {
  std::vector<FUNCTION_COST> costs;
  table.door().costliest(PROFILED_FUNCTIONS, &costs);
  // When no function was profiled, even the heading is left out.
  if (costs.empty()) return;
  double lua = profile.seconds(TIMER_LUA);
  log_line("Script functions by own time, costliest first:");
  for (const FUNCTION_COST& c : costs) {
    // The mean is in microseconds; a function with 0 calls shows 0 rather than dividing by zero.
    double mean_us = c.calls > 0 ? 1e6 * c.seconds / static_cast<double>(c.calls) : 0.0;
    // This share is measured against the LUA timer's time, not the whole run's.
    int share = lua > 0.0 ? trunc_int(100.0 * c.seconds / lua) : 0;
    log_line("  Function %s: %lld calls, %.3f ms, %.3f us each (%d%% of LUA)", c.name.c_str(),
             static_cast<long long>(c.calls), 1e3 * c.seconds, mean_us, share);
  }
}

// run() calls this after deinit. A frame also calls it while developer_keys is set and F12 is
// held.
void THE_GAME::write_instance_counts() {
  log_line("LUA_STATE  count: %d", debug_count_lua_state);
  log_line("LUA_THREAD count: %d", debug_count_lua_thread);
  log_line("OBJECT     count: %d", debug_count_object);
  log_line("VARSET     count: %d", debug_count_varset);
  log_line("VARIABLE   count: %d", debug_count_variable);
  log_line("VALUE      count: %d", debug_count_value);
}

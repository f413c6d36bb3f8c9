// Twelve toggling profiling timers and the report written when the game ends.
#include <allegro5/allegro.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/utils.h"
#include "objects/object.h"
#include "objects/scripts.h"
#include "values/varset.h"

// Entry i is the label for timer i in the report, so the names must stay in timer order.
static const char* const TIMER_NAMES[PROFILE_TIMERS] = {
    "FVV",  "GET",     "SET", "DRAW",         "STEP",    "REDRAW",
    "IDLE", "TRIGGER", "LUA", "FLIP DISPLAY", "LOADING", "FINAL DRAW",
};

void THE_GAME::write_profile_report(double total) {
  for (int i = 0; i < PROFILE_TIMERS; ++i) {
    // The indent is two spaces per cdepth level, and a negative depth counts as zero: a depth of 2
    // gives four spaces.
    std::string indent(static_cast<size_t>(2 * std::max(cdepth[i], 0)), ' ');
    double seconds = get_timer_seconds(i);
    // When the total is zero or less, every timer reports 0% instead of dividing by zero.
    int share = total > 0.0 ? trunc_int(100.0 * seconds / total) : 0;
    log("%sTimer %s took %f (%d%%)", indent.c_str(), TIMER_NAMES[i], seconds, share);
  }
  // The cost is 100 minus the idle share: with 1 s idle out of 4 s, the idle share is 25 and the
  // log says 75%. A zero total reports 100%.
  double idle_share = total > 0.0 ? 100.0 * get_timer_seconds(TIMER_IDLE) / total : 0.0;
  log("Game ran at the cost of %d%%.", round_int(100.0 - idle_share));
  write_function_profile();
}

// The costliest script functions by their own time (docs/log-and-profile.md).
void THE_GAME::write_function_profile() {
  std::vector<FUNCTION_COST> costs;
  SCRIPTS::costliest(PROFILED_FUNCTIONS, &costs);
  // Without any costs, the heading line is not written.
  if (costs.empty()) return;
  double lua = get_timer_seconds(TIMER_LUA);
  log("Script functions by own time, costliest first:");
  for (const FUNCTION_COST& c : costs) {
    // The mean is in microseconds: 0.002 s over 4 calls gives 500 us. A function with zero calls
    // shows 0 instead of dividing by zero.
    double mean_us = c.calls > 0 ? 1e6 * c.seconds / static_cast<double>(c.calls) : 0.0;
    // The share is measured against the LUA timer, not against the whole run.
    int share = lua > 0.0 ? trunc_int(100.0 * c.seconds / lua) : 0;
    log("  Function %s: %lld calls, %.3f ms, %.3f us each (%d%% of LUA)", c.name.c_str(),
        static_cast<long long>(c.calls), 1e3 * c.seconds, mean_us, share);
  }
}

void THE_GAME::write_instance_counts() {
  log("LUA_STATE  count: %d", debug_count_lua_state);
  log("LUA_THREAD count: %d", debug_count_lua_thread);
  log("OBJECT     count: %d", debug_count_object);
  log("VARSET     count: %d", debug_count_varset);
  log("VARIABLE   count: %d", debug_count_variable);
  log("VALUE      count: %d", debug_count_value);
}

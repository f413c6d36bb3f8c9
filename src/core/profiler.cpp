// Twelve toggling profiling timers and the report written when the game ends.
#include <allegro5/allegro.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "core/game.h"
#include "core/utils.h"
#include "objects/object.h"
#include "objects/scripts.h"
#include "values/varset.h"

static const char* const TIMER_NAMES[PROFILE_TIMERS] = {
    "FVV",  "GET",     "SET", "DRAW",         "STEP",    "REDRAW",
    "IDLE", "TRIGGER", "LUA", "FLIP DISPLAY", "LOADING", "FINAL DRAW",
};

// The monotonic clock Allegro's own timing reads, read directly: the script calls toggle
// a timer twice each, and going through Allegro doubled the cost of a listener call. The
// offset keeps every reading above 0, which marks a running timer.
static double now_seconds() {
  using clock = std::chrono::steady_clock;
  static const clock::time_point start = clock::now() - std::chrono::seconds(1);
  return std::chrono::duration<double>(clock::now() - start).count();
}

void THE_GAME::timer(int index) {
  if (index < 0 || index >= PROFILE_TIMERS) return;
  if (clocks[index] == 0.0) {
    clocks[index] = now_seconds();
    cdepth[index] = 0;
    ++running_timers;
    return;
  }
  timers[index] += now_seconds() - clocks[index];
  clocks[index] = 0.0;
  --running_timers;
  cdepth[index] += running_timers;  // the others still running: this one's nesting depth
}

void THE_GAME::write_profile_report(double total) {
  for (int i = 0; i < PROFILE_TIMERS; ++i) {
    std::string indent(static_cast<size_t>(2 * std::max(cdepth[i], 0)), ' ');
    int share = total > 0.0 ? trunc_int(100.0 * timers[i] / total) : 0;
    log("%sTimer %s took %f (%d%%)", indent.c_str(), TIMER_NAMES[i], timers[i], share);
  }
  double idle_share = total > 0.0 ? 100.0 * timers[TIMER_IDLE] / total : 0.0;
  log("Game ran at the cost of %d%%.", round_int(100.0 - idle_share));
}

void THE_GAME::write_instance_counts() {
  log("LUA_STATE  count: %d", debug_count_lua_state);
  log("LUA_THREAD count: %d", debug_count_lua_thread);
  log("OBJECT     count: %d", debug_count_object);
  log("VARSET     count: %d", debug_count_varset);
  log("VARIABLE   count: %d", debug_count_variable);
  log("VALUE      count: %d", debug_count_value);
}

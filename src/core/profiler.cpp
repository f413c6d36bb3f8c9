// Twelve toggling profiling timers and the report written when the game ends.
#include <allegro5/allegro.h>

#include <algorithm>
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

void THE_GAME::write_profile_report(double total) {
  for (int i = 0; i < PROFILE_TIMERS; ++i) {
    std::string indent(static_cast<size_t>(2 * std::max(cdepth[i], 0)), ' ');
    double seconds = get_timer_seconds(i);
    int share = total > 0.0 ? trunc_int(100.0 * seconds / total) : 0;
    log("%sTimer %s took %f (%d%%)", indent.c_str(), TIMER_NAMES[i], seconds, share);
  }
  double idle_share = total > 0.0 ? 100.0 * get_timer_seconds(TIMER_IDLE) / total : 0.0;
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

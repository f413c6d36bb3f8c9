#include "scripting/call_profile.h"

#include <algorithm>

#include "base/profiler.h"
#include "scripting/function_names.h"

void CALL_PROFILE::toggle_lua_timer(PROFILE_TICKS now) {
  if (profiler) profiler->toggle(TIMER_LUA, now);
}

void CALL_PROFILE::charge(PROFILE_TICKS now) {
  costs[static_cast<size_t>(open.back())].ticks += now - last;
  last = now;
}

void CALL_PROFILE::enter(int fn) {
  PROFILE_TICKS now;
  if (depth_ > 0) {
    now = profile_ticks();
  } else if (carried) {
    now = carried;  // the next call of a run: the "LUA" timer was left running
    carried = 0;
  } else {
    now = profile_ticks();
    toggle_lua_timer(now);
  }
  ++depth_;
  if (!by_function) return;
  if (!open.empty()) charge(now);
  if (static_cast<size_t>(fn) >= costs.size()) costs.resize(static_cast<size_t>(fn) + 1);
  ++costs[static_cast<size_t>(fn)].calls;
  open.push_back(fn);
  last = now;
}

void CALL_PROFILE::leave() {
  PROFILE_TICKS now = profile_ticks();
  if (by_function && !open.empty()) {
    charge(now);
    open.pop_back();
  }
  if (--depth_ != 0) return;
  if (runs > 0) {
    carried = now;  // the next call of the run starts here; the run's end stops the timer
  } else {
    toggle_lua_timer(now);
  }
}

void CALL_PROFILE::run_end() {
  if (runs == 0 || --runs > 0 || !carried) return;
  toggle_lua_timer(carried);
  carried = 0;
}

void CALL_PROFILE::break_run() {
  if (!carried) return;
  toggle_lua_timer(carried);
  carried = 0;
}

void CALL_PROFILE::reset() {
  costs.clear();
  open.clear();
  depth_ = 0;
  runs = 0;
  carried = 0;
}

void CALL_PROFILE::costliest(size_t count, std::vector<FUNCTION_COST>* out) const {
  if (!out) return;
  double tick = seconds_per_tick();
  std::vector<FUNCTION_COST> all;
  for (size_t fn = 1; fn < costs.size(); ++fn) {
    if (costs[fn].calls == 0) continue;
    all.push_back({function_name(static_cast<int>(fn)).dotted, costs[fn].calls,
                   static_cast<double>(costs[fn].ticks) * tick});
  }
  // Costliest first; equal costs by name, so the order is the same from run to run.
  std::sort(all.begin(), all.end(), [](const FUNCTION_COST& a, const FUNCTION_COST& b) {
    if (a.seconds != b.seconds) return a.seconds > b.seconds;
    return a.name < b.name;
  });
  if (all.size() > count) all.resize(count);
  out->insert(out->end(), all.begin(), all.end());
}

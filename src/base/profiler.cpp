/*
 * Names the twelve profiler timers, in enum order, for the report.
 */
#include "base/profiler.h"

const char* const PROFILE_TIMER_NAMES[PROFILE_TIMERS] = {
    "FVV",  "GET",     "SET", "DRAW",         "STEP",    "REDRAW",
    "IDLE", "TRIGGER", "LUA", "FLIP DISPLAY", "LOADING", "FINAL DRAW",
};

// Live script states and coroutines, for leak checks.
#pragma once

extern int debug_count_lua_state;
extern int debug_count_lua_thread;

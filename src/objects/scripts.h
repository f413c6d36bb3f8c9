// SCRIPTS: the one door from the engine into its scripts. The object model and the game
// core reach the scripts only through these calls; src/scripting implements them and
// alone knows Lua and the one script state. A script function is named once by its dotted
// name ("door.on_click") and then called by the handle that naming gave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VARSET;

extern int debug_count_lua_state;   // live script states, for leak checks
extern int debug_count_lua_thread;  // live coroutines
extern int lua_memory_usage;  // KB in use by all live states after the last step pass

// One script function's own time in the run (time in functions it called is theirs).
struct FUNCTION_COST {
  std::string name;   // dotted name; a coroutine counts under the function that started it
  int64_t calls = 0;  // calls, or for a coroutine its resumes
  double seconds = 0.0;
};

class SCRIPTS {
 public:
  static void open(const char* root);  // before the game runs
  static void close();                 // after it: the scripting singleton is gone
  static void load_main();             // makes the script state from data/script/Main.lua
  static void load(const char* path);  // runs one more script file in the state
  static bool ready();                 // the script state exists and is live
  // Runs a changed script file again in the live state (the author's live reload):
  // compiled first, so a syntax error is logged and the old code stays. False on failure.
  static bool reload(const char* path);
  static int live_coroutines();  // for the debug overlay

  static int function(const char* dotted_name);  // a handle (never 0) for later calls

  // Protected calls on the state's main thread, run to completion. A listener is skipped
  // silently while there is no state; the others log its absence.
  static void call_listener(int fn, int id, VARSET* vs);  // fn(id[, table of vs])
  // Listener calls made one after another share clock readings while one of these is
  // held: the reading that ends a call begins the next (see the profile's guide).
  class LISTENER_RUN {
   public:
    LISTENER_RUN();
    ~LISTENER_RUN();
    LISTENER_RUN(const LISTENER_RUN&) = delete;
    LISTENER_RUN& operator=(const LISTENER_RUN&) = delete;
  };
  static void call(int fn);          // fn()
  static void call(int fn, int id);  // fn(id)
  // Coroutines: the first resume happens here, later ones in step().
  static void start(int fn);
  static void start(int fn, int a, int b);

  static void step();   // resumes every live coroutine once
  static void tidy();   // frees ended coroutines and dead states
  static void purge();  // ends every coroutine; the state and its globals stay
  static void clear();  // closes the state

  // The `count` costliest script functions of the run so far, costliest first.
  static void costliest(size_t count, std::vector<FUNCTION_COST>* out);
};

// SCRIPT_DOOR: the one door from the engine into its scripts. The object model and the
// world reach the scripts only through this interface; src/scripting implements it and
// alone knows Lua. A script function is named once by its dotted name ("door.on_click")
// and then called by the handle that naming gave.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VARSET;

// One script function's own time in the run (time in functions it called is theirs).
struct FUNCTION_COST {
  std::string name;   // dotted name; a coroutine counts under the function that started it
  int64_t calls = 0;  // calls, or for a coroutine its resumes
  double seconds = 0.0;
};

// The listeners of one trigger, handed to the door one after another, so that the door
// may run a whole trigger inside one protected call of its own.
class LISTENER_FEED {
 public:
  virtual ~LISTENER_FEED() = default;
  // The next listener to call, its function handle and its target; false at the end.
  virtual bool next(int* fn, int* id) = 0;
  virtual void called() = 0;  // after the listener next() gave ran (or was skipped)
};

class SCRIPT_DOOR {
 public:
  virtual ~SCRIPT_DOOR() = default;

  virtual void load_main() = 0;             // makes the script state from data/script/Main.lua
  virtual void load(const char* path) = 0;  // runs one more script file in the state
  virtual bool ready() = 0;                 // the script state exists and is live
  // Runs a changed script file again in the live state (the author's live reload):
  // compiled first, so a syntax error is logged and the old code stays. False on failure.
  virtual bool reload(const char* path) = 0;
  virtual int live_coroutines() = 0;  // for the debug overlay

  virtual int function(const char* dotted_name) = 0;  // a handle (never 0) for later calls

  // Protected calls on the state's main thread, run to completion. A listener is skipped
  // silently while there is no state; the others log its absence.
  virtual void call_listener(int fn, int id, VARSET* vs) = 0;  // fn(id[, table of vs])
  // Every listener the feed gives, in its order, each as call_listener would call it.
  virtual void call_listeners(LISTENER_FEED& feed, VARSET* vs) = 0;
  // The plain way to do that: one call_listener each.
  void call_each_listener(LISTENER_FEED& feed, VARSET* vs) {
    for (int fn, id; feed.next(&fn, &id); feed.called()) call_listener(fn, id, vs);
  }
  // Listener calls made one after another between these share clock readings: the
  // reading that ends a call begins the next (see the profile's guide).
  virtual void listener_run_begin() = 0;
  virtual void listener_run_end() = 0;
  virtual void call(int fn) = 0;          // fn()
  virtual void call(int fn, int id) = 0;  // fn(id)
  // Coroutines: the first resume happens here, later ones in step().
  virtual void start(int fn) = 0;
  virtual void start(int fn, int a, int b) = 0;

  virtual void step() = 0;   // resumes every live coroutine once
  virtual void tidy() = 0;   // frees ended coroutines and dead states
  virtual void purge() = 0;  // ends every coroutine; the state and its globals stay
  virtual void clear() = 0;  // closes the state

  // The `count` costliest script functions of the run so far, costliest first.
  virtual void costliest(size_t count, std::vector<FUNCTION_COST>* out) = 0;
};

// A run of listener calls, begun and ended with the scope.
class LISTENER_RUN {
 public:
  explicit LISTENER_RUN(SCRIPT_DOOR& door) : door(door) { door.listener_run_begin(); }
  ~LISTENER_RUN() { door.listener_run_end(); }
  LISTENER_RUN(const LISTENER_RUN&) = delete;
  LISTENER_RUN& operator=(const LISTENER_RUN&) = delete;

 private:
  SCRIPT_DOOR& door;
};

// The door while no scripts are plugged in: nothing is ready, every call does nothing.
class NO_SCRIPTS : public SCRIPT_DOOR {
 public:
  void load_main() override {}
  void load(const char*) override {}
  bool ready() override { return false; }
  bool reload(const char*) override { return false; }
  int live_coroutines() override { return 0; }
  int function(const char*) override { return 1; }
  void call_listener(int, int, VARSET*) override {}
  void call_listeners(LISTENER_FEED& feed, VARSET* vs) override { call_each_listener(feed, vs); }
  void listener_run_begin() override {}
  void listener_run_end() override {}
  void call(int) override {}
  void call(int, int) override {}
  void start(int) override {}
  void start(int, int, int) override {}
  void step() override {}
  void tidy() override {}
  void purge() override {}
  void clear() override {}
  void costliest(size_t, std::vector<FUNCTION_COST>*) override {}
};

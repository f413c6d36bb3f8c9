// WORLD: the game's state as scripts see it, above the object table: the global object
// and the option words that set it, named events and their listeners, prototypes and
// their instances, sprites, the loaders of data files, the reload of scripts, the room
// dump and the load of a saved game at the end of a frame. It works on a table, a device
// and a profiler handed in by whoever runs the game, and reaches the scripts only
// through the table's script door.
#pragma once

#include <functional>

#include "objects/object_table.h"
#include "world/translations.h"

class DEVICE;
class PROFILER;
class O_EVENT;
class O_IMAGE;
class O_AUDIO;
class O_FILE;
class O_SPRITE;

// The global object's variables that the option words of the command line set
// ("windowed", "develop", "headless", ...): they belong to the running program.
bool is_option_word(const char* name);

class WORLD {
 public:
  // The table's device and profiler are the world's; neither needs to exist in tests.
  explicit WORLD(OBJECT_TABLE* table);
  WORLD(const WORLD&) = delete;
  WORLD& operator=(const WORLD&) = delete;

  OBJECT_TABLE& objects() { return *table; }
  DEVICE* device() const { return table->device(); }
  PROFILER* profiler() const { return table->get_profiler(); }
  SCRIPT_DOOR& scripts() const { return table->door(); }
  void timer(int index);  // toggles a profiling timer, when there is a profiler

  // --- the global object and the settings it carries (global.cpp)
  void set_global();
  OBJECT* get_global_obj() { return table->global(); }
  int get_global_id() const { return table->get_global_id(); }
  void read_options(int argc, char** argv);  // option words -> global booleans
  void set_display(int w, int h);            // the logical screen; fixed while running
  void set_max_fps(float v);
  float get_max_fps() const { return max_fps; }
  int get_screen_width() const { return screen_width; }
  int get_screen_height() const { return screen_height; }
  void set_running(bool now) { running = now; }
  // game_exit: the main loop ends at its next turn.
  void request_exit() { exit_requested = true; }
  bool exit_is_requested() const { return exit_requested; }

  // --- objects that die with their "DESTROY" listeners (events.cpp)
  void destroy_object(OBJECT* obj);

  // --- events (events.cpp)
  O_EVENT* register_event(int id, const char* name, const char* fun);
  void trigger(const char* name, VARSET* vs);
  void trigger(const char* name, int id, VARSET* vs);
  void sort_event_listeners(const char* name);

  // --- sprites (sprites.cpp)
  // More frames than this in one call cannot be meant (a count of math.huge saturates to
  // 2^31 - 1): such a call is refused with a log line.
  static constexpr int MAX_SPRITE_FRAMES = 65536;
  O_SPRITE* register_sprite(const char* name, const char* group, const char* image, int x, int y,
                            int w, int h, int count, bool flip, double scale);

  // --- loaders (loaders.cpp)
  O_IMAGE* load_gfx(const char* fn, const char* name);
  O_AUDIO* load_sfx(const char* fn, const char* name);
  O_FILE* load_file(const char* fn, const char* name);
  bool reread(OBJECT* obj);  // a file, image or sound read again from the data

  // --- translations (translation_load.cpp)
  // Reads the PO file "data/" + fn as the game's translations; a missing or refused file
  // is logged and leaves the game untranslated (false).
  bool load_translations(const char* fn);
  void clear_translations() { catalogue.clear(); }
  const TRANSLATIONS& translations() const { return catalogue; }
  TRANSLATIONS& translations() { return catalogue; }  // filled from bytes by tools and benchmarks

  // --- prototypes and instances, the reload of scripts (prototypes.cpp)
  O_PROTOTYPE* register_object(const char* name, const char* script, const char* ns);
  OBJECT* instance_create(const char* name, int otype);
  void reload_scripts();

  // --- a frame of the world (frame.cpp)
  // Loads data/script/Main.lua and starts `main`; `fixed_seed` for replays and headless.
  void load(bool fixed_seed);
  bool is_loaded() const { return loaded; }
  void step();         // coroutines, "STEP", every object's update, `step`, tidy
  void over();         // game_over: plain instances and nodes go, `start` runs
  void destroy_all();  // shutdown: every live object destroyed, then tidied

  // --- the room dump (room_dump.cpp)
  void dump_room();

  // --- a saved game's load, kept for the end of the frame (frame.cpp)
  void defer_load(std::function<void()> restore);
  void finish_frame();  // runs a deferred load, if any
  bool load_is_pending() const { return static_cast<bool>(deferred_load); }

 private:
  OBJECT_TABLE* table;
  float max_fps = 60.0f;
  int screen_width = 640;
  int screen_height = 480;
  bool running = false;
  bool loaded = false;
  bool exit_requested = false;
  int step_fn = 0;                      // handle of the scripts' `step`, named on the first step
  std::function<void()> deferred_load;  // a checked save waiting for the end of the frame
  TRANSLATIONS catalogue;
};

// THE_GAME: the game singleton. It owns the log, the global object, the object table,
// the Allegro display, timer, queue, fonts and audio, and the profiler; its operations
// are spread over src/core by concern (table, events, loaders, loop, ...).
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/id_index.h"
#include "core/input_tape.h"
#include "core/log.h"
#include "core/name_index.h"
#include "core/profile_clock.h"
#include "objects/object.h"

struct ALLEGRO_DISPLAY;
struct ALLEGRO_EVENT_QUEUE;
struct ALLEGRO_TIMER;
struct ALLEGRO_FONT;
struct ALLEGRO_VOICE;
struct ALLEGRO_MIXER;
struct ALLEGRO_BITMAP;

class O_EVENT;
class O_IMAGE;
class O_AUDIO;
class O_FILE;
class O_SPRITE;

constexpr int OBJECT_SLOTS = 1024;
constexpr int PROFILE_TIMERS = 12;
constexpr int PROFILED_FUNCTIONS = 20;  // script functions listed in the profile report

// Profiling timer indexes.
enum PROFILE_TIMER {
  TIMER_FVV = 0,
  TIMER_GET = 1,
  TIMER_SET = 2,
  TIMER_DRAW = 3,
  TIMER_STEP = 4,
  TIMER_REDRAW = 5,
  TIMER_IDLE = 6,
  TIMER_TRIGGER = 7,
  TIMER_LUA = 8,
  TIMER_FLIP = 9,
  TIMER_LOADING = 10,
  TIMER_FINAL_DRAW = 11,
};

class THE_GAME {
 public:
  static THE_GAME* inst() {  // created on first use; the entry point deletes it
    return p_inst ? p_inst : create();
  }
  static bool exists() { return p_inst != nullptr; }
  ~THE_GAME();
  THE_GAME(const THE_GAME&) = delete;
  THE_GAME& operator=(const THE_GAME&) = delete;

  // --- log (game.cpp)
  void log(const char* format, ...) ENGINE_PRINTF(2, 3);
  void vlog(const char* format, va_list args);
  void flush_log();
  bool bug = false;  // while true every line carries "### BUG ### "

  // --- settings and the global object (global.cpp)
  void set_display(int w, int h);
  void set_max_fps(float v);
  float get_max_fps() const { return max_fps; }
  int get_screen_width() const { return screen_width; }
  int get_screen_height() const { return screen_height; }
  ALLEGRO_FONT* get_font(const char* name) const;
  ALLEGRO_FONT* get_font() const { return font; }
  // Fonts made outside set-up (unit tests, benchmarks): the fixed font becomes the default.
  // The caller keeps them; only deinit would destroy them.
  void set_fonts(ALLEGRO_FONT* fixed, ALLEGRO_FONT* text) {
    font_fixed = font = fixed;
    font_zuvo = text;
  }
  ALLEGRO_DISPLAY* get_display() const { return display; }
  ALLEGRO_BITMAP* get_screenbuf() const { return screenbuf; }
  ALLEGRO_VOICE* get_voice() const { return voice; }
  ALLEGRO_MIXER* get_mixer() const { return mixer; }
  void renew_mixer();  // a fresh mixer on the voice; the old one's instances are unattached
  bool is_running() const { return running; }
  bool is_broken() const { return broken; }
  // Set-up's failure message; empty while the game started (or has not tried yet).
  const std::string& get_start_failure() const { return start_failure; }
  void set_start_failure(const char* message) { start_failure = message ? message : ""; }
  void set_global();
  OBJECT* get_global_obj();
  int get_global_id() const { return global_id; }
  void read_options(int argc, char** argv);  // option words -> global booleans

  // --- object table (object_table.cpp)
  OBJECT* create_object(int type);
  void init_object(OBJECT* obj);
  void init_all();
  OBJECT* find_object(int id) {  // the live object with this id, of any type, or none
    OBJECT* o = id > 0 ? object_by_id.get(id) : nullptr;
    return o && !o->is_broken() ? o : nullptr;
  }
  OBJECT* find_object(int id, int type);
  OBJECT* find_object_varval(int type, const char* name, int value);
  OBJECT* find_object_varval(int type, const char* name, const char* value);
  void fetch_object_list(int type, std::vector<OBJECT*>* out);
  void destroy_object(OBJECT* obj);
  void tidy();
  void delete_all_objects();  // shutdown: empties the table, free lists and queues
  OBJECT* chain_head(int slot, int type) const { return object_list[slot][type]; }
  static OBJECT* chain_next(const OBJECT* obj) { return obj->next; }
  static int slot_of(int id);
  void name_changed(OBJECT* obj) { object_by_name.renamed(obj); }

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

  // --- main loop, set-up and profiler (main_loop.cpp, setup.cpp, profiler.cpp)
  void run();
  void exit();
  void over();
  void timer(int index) { timer(index, profile_ticks()); }
  void timer(int index, PROFILE_TICKS now) {  // the same toggle with a clock reading in hand
    if (index < 0 || index >= PROFILE_TIMERS) return;
    if (clocks[index] == 0) {
      clocks[index] = now;
      cdepth[index] = 0;
      ++running_timers;
      return;
    }
    timers[index] += now - clocks[index];
    clocks[index] = 0;
    --running_timers;
    cdepth[index] += running_timers;  // the others still running: this one's nesting depth
  }
  void step();
  void draw();
  void load();
  bool init();
  void deinit();
  void clear();
  void write_profile_report(double total_seconds);
  void write_function_profile();  // part of the report
  void write_instance_counts();
  double get_timer_seconds(int index) const { return timers[index] * seconds_per_tick(); }
  int get_timer_depth(int index) const { return cdepth[index]; }
  bool is_timer_running(int index) const { return clocks[index] != 0; }

  // --- how this run is paced and fed (run_options.cpp, input_tape.cpp)
  void set_run_options(const RUN_OPTIONS& options) { run_options = options; }
  const RUN_OPTIONS& get_run_options() const { return run_options; }
  INPUT_TAPE& get_input_tape() { return input_tape; }

  // --- loaders (loaders.cpp)
  O_IMAGE* load_gfx(const char* fn, const char* name);
  O_AUDIO* load_sfx(const char* fn, const char* name);
  O_FILE* load_file(const char* fn, const char* name);
  ALLEGRO_FONT* load_font(const char* fn, int size, int flags);
  void unload_font(ALLEGRO_FONT* loaded);  // a font of load_font, and its bytes
  bool reread(OBJECT* obj);                // a file, image or sound read again from the data

  // --- prototypes and instances (prototypes.cpp)
  O_PROTOTYPE* register_object(const char* name, const char* script, const char* ns);
  OBJECT* instance_create(const char* name, int otype);

  // --- scripts (prototypes.cpp) and the room dump (room_dump.cpp)
  void reload_scripts();
  void dump_room();

  // --- saved games (save_state_table.cpp)
  OBJECT* create_object_with_id(int type, int id);  // live at once; none if the id is taken
  void discard_object(OBJECT* obj);  // destroyed without "DESTROY": replaced by a save
  void defer_load(std::function<void()> restore);  // runs at the end of the frame
  void finish_frame();                             // runs a deferred load, if any

 private:
  THE_GAME();
  static THE_GAME* create();
  void unlink(OBJECT* obj);
  void insert_live(OBJECT* obj);
  void tidy_resources();

  static THE_GAME* p_inst;

  ALLEGRO_DISPLAY* display = nullptr;
  ALLEGRO_EVENT_QUEUE* event_queue = nullptr;
  ALLEGRO_TIMER* atimer = nullptr;
  ALLEGRO_FONT* font_zuvo = nullptr;   // TrueType text font
  ALLEGRO_FONT* font_fixed = nullptr;  // bitmap font "data/fixed_font.tga"
  ALLEGRO_FONT* font = nullptr;        // the default font: font_fixed
  ALLEGRO_VOICE* voice = nullptr;
  ALLEGRO_MIXER* mixer = nullptr;
  ALLEGRO_BITMAP* screenbuf = nullptr;
  bool running = false;
  float max_fps = 60.0f;
  int screen_width = 640;
  int screen_height = 480;
  bool broken = false;
  bool loaded = false;
  std::string start_failure;
  FILE* log_file = nullptr;
  std::vector<char> log_buffer;

  OBJECT* object_list[OBJECT_SLOTS][OBJECT_TYPE_COUNT] = {};
  OBJECT* object_free[OBJECT_TYPE_COUNT] = {};
  OBJECT* object_new = nullptr;
  std::vector<OBJECT*> object_del;
  ID_INDEX object_by_id;                    // id index over the chains
  NAME_INDEX object_by_name;                // "name" index over the chains
  int chain_count[OBJECT_TYPE_COUNT] = {};  // objects in the chains of each type
  int global_id = 0;

  PROFILE_TICKS clocks[PROFILE_TIMERS] = {};  // start readings; 0 while stopped
  PROFILE_TICKS timers[PROFILE_TIMERS] = {};  // accumulated ticks
  int cdepth[PROFILE_TIMERS] = {};
  int running_timers = 0;  // how many clocks are non-zero

  std::vector<std::pair<ALLEGRO_FONT*, void*>> font_buffers;  // bytes each font reads from

  // A checked save waiting for the end of the frame.
  std::function<void()> deferred_load;

  RUN_OPTIONS run_options;
  INPUT_TAPE input_tape;
};

// The entry point: start-up, run and shutdown. Returns the process's exit status: 0, or
// 1 when the game could not start or ended on a fatal error.
int game_main(int argc, char** argv);

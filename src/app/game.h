// THE_GAME: the game at the roof. It owns every part of the running game, each with one
// concern, and hands each what it needs: the log file, the profiler, the device, the
// object table, the world, the script host, the run options and the input tape. Only
// the application knows them all; the floors below receive theirs.
#pragma once

#include <memory>
#include <string>

#include "app/input_tape.h"
#include "app/run_options.h"
#include "base/log.h"
#include "base/profiler.h"
#include "objects/object_table.h"
#include "platform/device.h"
#include "world/world.h"

class THE_SCRIBE;

constexpr int PROFILED_FUNCTIONS = 20;  // script functions listed in the profile report

class THE_GAME {
 public:
  // The one game of the process, made on first use (tests and tools reach it here); the
  // entry point deletes it.
  static THE_GAME* inst() { return p_inst ? p_inst : create(); }
  static bool exists() { return p_inst != nullptr; }
  ~THE_GAME();
  THE_GAME(const THE_GAME&) = delete;
  THE_GAME& operator=(const THE_GAME&) = delete;

  // --- the parts
  PROFILER& profiler() { return profile; }
  DEVICE& device() { return dev; }
  OBJECT_TABLE& objects() { return table; }
  WORLD& world() { return game_world; }
  THE_SCRIBE* scribe() { return scripts.get(); }  // none before open_scripts
  const RUN_OPTIONS& get_run_options() const { return run_options; }
  void set_run_options(const RUN_OPTIONS& options) { run_options = options; }
  INPUT_TAPE& get_input_tape() { return input_tape; }

  // --- scripts: the host is made over the world and plugged into the table's door
  void open_scripts(const char* root);
  void close_scripts();

  // --- the run (main_loop.cpp, setup.cpp)
  void run();
  bool init();    // the device as the global object's options ask, the renderer attached
  void deinit();  // every object destroyed, then the device
  // Set-up failed or the scripts asked to end: the main loop stops at its next turn.
  bool is_broken() const { return broken || game_world.exit_is_requested(); }
  void step() { game_world.step(); }
  void draw();

  // --- the profile report (profile_report.cpp)
  void write_profile_report(double total_seconds);
  void write_function_profile();
  void write_instance_counts();

 private:
  THE_GAME();
  static THE_GAME* create();
  DEVICE_OPTIONS device_options();

  static THE_GAME* p_inst;

  FILE_SINK log_file;
  PROFILER profile;
  DEVICE dev;
  OBJECT_TABLE table;
  WORLD game_world;
  std::unique_ptr<THE_SCRIBE> scripts;
  RUN_OPTIONS run_options;
  INPUT_TAPE input_tape;
  bool broken = false;
  int redraw_fn = 0;  // handle of the scripts' `redraw`, named on the first draw
};

// The entry point: start-up, run and shutdown. Returns the process's exit status: 0, or
// 1 when the game could not start or ended on a fatal error.
int game_main(int argc, char** argv);

// The entry point: start-up, the main loop and shutdown in their fixed order.
#include <allegro5/allegro.h>
#include <allegro5/allegro_physfs.h>
#include <physfs.h>

#include <cstdio>
#include <string>

#include "app/game.h"
#include "base/log.h"

// Exit status of a start refused for a bad option value or input file.
static constexpr int REFUSED_START = 2;

// PhysFS 3 keeps its 1.x calls, marked deprecated; the engine mounts with them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
static bool mount_data(const char* argv0, bool use_folder) {
  if (!PHYSFS_init(argv0)) {
    report_fatal(1004, "Unable to init PHYSFS: %s", PHYSFS_getLastError());
    return false;
  }
  if (use_folder) {
    PHYSFS_addToSearchPath(PHYSFS_getBaseDir(), 1);
  } else {
    PHYSFS_addToSearchPath("drune.dat", 1);  // a missing archive shows up at font loading
  }
  al_set_physfs_file_interface();
  return true;
}
#pragma GCC diagnostic pop

// Reads the run options and opens the input tape; a bad value or input file ends the run
// before it starts, said in the log and on standard error.
static bool prepare_run(THE_GAME* game, OBJECT* global, int argc, char** argv) {
  RUN_OPTIONS options;
  std::string error;
  if (!read_run_options(argc, argv, &options, &error) ||
      !game->get_input_tape().open(options, &error)) {
    log_bug("Unable to start: %s", error.c_str());
    std::fprintf(stderr, "game: %s (nothing was run; see log.txt)\n", error.c_str());
    return false;
  }
  if (options.headless) {
    global->set("headless", true);
    global->set("no_sound", true);  // no audio device either
  }
  game->set_run_options(options);
  return true;
}

// One line on standard error for a start that failed, so a window that only flashes (or
// never opens) still tells why; the details are in the log.
static void report_start_failure(const std::string& why, bool use_folder) {
  const char* hint = "";
  if (why.find("fixed_font") != std::string::npos) {
    hint = use_folder ? " (no \"data\" folder beside the program?)"
                      : " (no \"drune.dat\" in the working folder?)";
  } else if (why.find("keyboard") != std::string::npos || why.find("mouse") != std::string::npos) {
    hint = " (no display to open?)";  // without X, Allegro fails on the input devices first
  }
  std::fprintf(stderr, "game: could not start: %s%s; see log.txt\n", why.c_str(), hint);
}

int game_main(int argc, char** argv) {
  clear_fatal();
  THE_GAME* game = THE_GAME::inst();
  WORLD& world = game->world();
  world.set_max_fps(60);
  world.set_display(800, 600);
  world.set_global();
  OBJECT* global = world.get_global_obj();
  if (!global) {
    // Set-up, the loop and shutdown all rely on the global object: end here.
    log_bug("Unable to find global object.");
    delete game;
    return 1;
  }
  world.read_options(argc, argv);
  if (!prepare_run(game, global, argc, argv)) {
    game->objects().delete_all_objects();
    delete game;
    return REFUSED_START;
  }
  bool use_folder = global->get_bool("no_datafile");
  mount_data(argc > 0 ? argv[0] : nullptr, use_folder);
  game->open_scripts("data/script/");
  game->run();
  std::string start_failure = game->device().failure();
  game->close_scripts();
  delete game;
  PHYSFS_deinit();
  if (!start_failure.empty()) report_start_failure(start_failure, use_folder);
  // A fatal error is a failure: a caller or a script sees it in the exit status.
  return !start_failure.empty() || fatal_code() != 0 ? 1 : 0;
}

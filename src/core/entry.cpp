// The entry point: start-up, the main loop and shutdown in their fixed order.
#include <allegro5/allegro.h>
#include <allegro5/allegro_physfs.h>
#include <physfs.h>

#include "core/error_code.h"
#include "core/game.h"
#include "objects/scripts.h"

// PhysFS 3 keeps its 1.x calls, marked deprecated; the engine mounts with them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
static bool mount_data(const char* argv0, bool use_folder) {
  if (!PHYSFS_init(argv0)) {
    log_bug("Unable to init PHYSFS: %s", PHYSFS_getLastError());
    error_code = 1004;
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

int game_main(int argc, char** argv) {
  THE_GAME* game = THE_GAME::inst();
  game->set_max_fps(60);
  game->set_display(800, 600);
  game->set_global();
  OBJECT* global = game->get_global_obj();
  if (!global) {
    // Set-up, the loop and shutdown all rely on the global object: end here.
    log_bug("Unable to find global object.");
    delete game;
    return 0;
  }
  game->read_options(argc, argv);
  mount_data(argc > 0 ? argv[0] : nullptr, global->get_bool("no_datafile"));
  SCRIPTS::open("data/script/");
  game->run();
  SCRIPTS::close();
  delete game;
  PHYSFS_deinit();
  return 0;
}

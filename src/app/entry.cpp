// The entry point: start-up, the main loop and shutdown in their fixed order.
#include <allegro5/allegro.h>
#include <allegro5/allegro_physfs.h>
#include <physfs.h>

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game.h"
#include "base/log.h"
#include "base/utils.h"
#include "platform/data_file.h"

#ifndef ENGINE_VERSION
#define ENGINE_VERSION "unknown"
#endif

// Exit status of a start refused for a bad option value or input file.
static constexpr int REFUSED_START = 2;

// PhysFS 3 keeps its 1.x calls, marked deprecated; the engine mounts with them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
static bool mount_data(const char* argv0, bool use_folder, const std::string& archive) {
  if (!PHYSFS_init(argv0)) {
    report_fatal(1004, "Unable to init PHYSFS: %s", PHYSFS_getLastError());
    return false;
  }
  if (use_folder) {
    PHYSFS_addToSearchPath(PHYSFS_getBaseDir(), 1);
  } else {
    PHYSFS_addToSearchPath(archive.c_str(), 1);  // a missing archive shows up at font loading
    set_archive_mount(archive);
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
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && !is_option_word(argv[i]) && !is_run_option(argv[i])) {
      log_line("Unknown option word, ignored: %s", argv[i]);
    }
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

static const char* const HELP =
    "usage: game [WORD...]\n"
    "Runs the game from \"drune.dat\" in the working folder, or from the \"data\" folder\n"
    "beside the program with no_datafile. Words, in any letter case:\n"
    "  windowed      a window instead of full screen\n"
    "  ignore_ratio  full screen at the game's own size\n"
    "  low_res       half-size pictures      low_fps     30 frames a second\n"
    "  safe_gfx      no filtering, no vsync  no_rotate   the camera does not turn\n"
    "  no_sound      silent                  no_datafile the \"data\" folder\n"
    "  estonian  skipintro  immortality      what the game's scripts make of them\n"
    "  develop       author's tools: overlay (F10), live reload of \"data\"\n"
    "  headless      no display, sound or input devices; frames do not wait\n"
    "  frames=N      end after N frames      input=FILE  replay input\n"
    "  record=FILE   record the input\n"
    "  debug[=PORT]  a debugging client may attach on 127.0.0.1 (port 4711; 0: any)\n"
    "  debug_wait    main waits for the debugging client\n"
    "  --help  --version\n"
    "log.txt, saves/ and screenshots/ are written to the working folder, or where it cannot\n"
    "be written, to $XDG_DATA_HOME/<game>/ (~/.local/share/<game>/).\n";

// --help or --version: printed, and nothing else is done.
static bool answer_question(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string word = argv[i] ? argv[i] : "";
    if (word == "--help" || word == "-h") {
      std::fputs(HELP, stdout);
      return true;
    }
    if (word == "--version") {
      std::printf("game %s\n", ENGINE_VERSION);
      return true;
    }
  }
  return false;
}

// The name the per-user folder takes: the program's folder's, as an exported game is
// unpacked into a folder of its name.
static std::string game_name() {
  std::error_code ignored;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
  std::string name = program.parent_path().filename().string();
  return name.empty() ? "game" : name;
}

// log.txt, saves and screenshots are written to the working folder; where it cannot be
// written (a game installed read-only), to the per-user data folder, which becomes the
// working folder. `archive` then names the archive where it was. Paths of input= and
// record= keep meaning what they meant.
static void choose_writable_folder(std::vector<std::string>* words, std::string* archive) {
  if (access(".", W_OK) == 0) return;
  std::error_code ignored;
  std::filesystem::path here = std::filesystem::current_path(ignored);
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::filesystem::path base = xdg && xdg[0] == '/' ? std::filesystem::path(xdg)
                               : home && home[0] == '/'
                                   ? std::filesystem::path(home) / ".local/share"
                                   : std::filesystem::path();
  if (base.empty() || here.empty()) return;
  std::filesystem::path folder = base / game_name();
  std::filesystem::create_directories(folder, ignored);
  if (chdir(folder.c_str()) != 0) return;
  *archive = (here / "drune.dat").string();
  for (std::string& word : *words) {
    for (const char* name : {"input=", "record="}) {
      size_t n = std::strlen(name);
      if (word.size() > n && !str_cmp(word.substr(0, n).c_str(), name) && word[n] != '/') {
        word = word.substr(0, n) + (here / word.substr(n)).string();
      }
    }
  }
  std::fprintf(stderr,
               "game: the working folder cannot be written; log.txt, saves and screenshots "
               "go to %s\n",
               folder.c_str());
}

// The command line's words, with the paths that must follow a move to the per-user
// folder rewritten; `archive` names the archive from the folder the game writes to.
static std::vector<std::string> command_words(int argc, char** argv, std::string* archive) {
  std::vector<std::string> words;
  for (int i = 0; i < argc; ++i) words.push_back(argv[i] ? argv[i] : "");
  *archive = "drune.dat";
  choose_writable_folder(&words, archive);
  return words;
}

int game_main(int argc, char** argv) {
  if (answer_question(argc, argv)) return 0;
  std::string archive;
  std::vector<std::string> words = command_words(argc, argv, &archive);
  std::vector<char*> word_pointers;
  for (std::string& word : words) word_pointers.push_back(word.data());
  word_pointers.push_back(nullptr);
  argv = word_pointers.data();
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
  mount_data(argc > 0 ? argv[0] : nullptr, use_folder, archive);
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

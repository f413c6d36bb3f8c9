// export: makes a game folder a player unpacks and starts: the game and the launcher with
// the shared libraries they load, the packed data and the launcher's configuration.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "archive/packer.h"
#include "data_tree.h"
#include "run_program.h"
#include "script_check.h"
#include "shared_libs.h"

namespace fs = std::filesystem;

namespace {

// Printed on standard output for --help and on standard error after a usage error.
const char kUsage[] =
    "Usage: export <data_folder> <out_folder> [--name NAME] [--launcher-cfg FILE]\n"
    "\n"
    "Makes <out_folder>/NAME/, a folder a player starts the game from, and\n"
    "<out_folder>/NAME.tar.gz holding it. NAME is the name of <data_folder>'s parent\n"
    "folder unless --name gives another (export mygame/data dist makes dist/mygame/).\n"
    "\n"
    "  <data_folder>  the game's data folder (data/script/Main.lua and the rest)\n"
    "  <out_folder>   where to write; made if missing. An earlier export of the same name\n"
    "                 is replaced; any other folder of that name is left alone (an error)\n"
    "  --name NAME    the bundle's folder name\n"
    "  --launcher-cfg FILE  the launcher's configuration to ship; by default launcher.cfg\n"
    "                 beside <data_folder> if there is one, else one with the engine's own\n"
    "                 option rows. Its exe: line is set to ./game either way\n"
    "\n"
    "The folder holds:\n"
    "  game, launcher  the programs built beside this tool, stripped, finding their\n"
    "                  libraries in lib/ (run path $ORIGIN/lib)\n"
    "  lib/            every shared library they load except the base system ones: the\n"
    "                  C library, OpenGL and its drivers, the X11 client libraries, ALSA\n"
    "  drune.dat       <data_folder> packed as pack_data packs it\n"
    "  launcher.cfg    the launcher's configuration, README.txt  how to start the game\n"
    "\n"
    "Before anything is written every script under <data_folder>/script is compiled with\n"
    "Lua 5.2: a missing script/Main.lua, text font or fixed font, or a script that does\n"
    "not compile (shown as file:line: message), stops the export. Hidden files and\n"
    "folders (\".git\") and editor leftovers (\"*~\", \"*.swp\", \"*.swo\", \"#*#\") are\n"
    "left out and named on standard output.\n"
    "\n"
    "Needs ldd, patchelf, strip and tar (Debian: libc-bin, patchelf, binutils, tar).\n"
    "\n"
    "Exit status: 0 when the game was exported, 1 on any error (said on standard error),\n"
    "2 on wrong usage.\n";

// Filled by read_options; an empty name or launcher_cfg means the option was not given.
struct OPTIONS {
  std::string data_folder;
  std::string out_folder;
  std::string name;
  std::string launcher_cfg;
};

// The engine's own option words, in the launcher's format (docs/command-line.md).
const char kDefaultConfig[] =
    "# Launcher configuration: fields are separated by single blanks and \"_\" stands for a\n"
    "# blank. Option rows: word, name (Estonian, English), help text (Estonian, English),\n"
    "# chosen (1) or not (0).\n"
    "exe: ./game\n"
    "lang: 1\n"
    "var: Seaded Settings Alusta_mängu Start_game\n"
    "low_fps Madal_kaadrisagedus Low_frame_rate "
    "Mäng_joonistab_30_kaadrit_sekundis_60_asemel._Sobib_aeglasemale_arvutile. "
    "The_game_draws_30_frames_a_second_instead_of_60._Good_for_slower_computers. 0\n"
    "no_sound Heli_välja Sound_off Mäng_ei_kasuta_helikaarti_ega_mängi_ühtegi_heli. "
    "The_game_neither_uses_the_sound_card_nor_plays_any_sound. 0\n"
    "windowed Aknas In_a_window Mäng_avaneb_aknas,_mitte_täisekraanil. "
    "The_game_opens_in_a_window_instead_of_full_screen. 0\n"
    "safe_gfx Turvaline_graafika Safe_graphics "
    "Ilma_vertikaalse_sünkroonimise_ja_pildi_pehmenduseta._Aitab_vanade_graafikakaartide_puhul. "
    "No_vertical_sync_and_no_picture_smoothing._Helps_with_old_graphics_cards. 0\n"
    "low_res Madal_resolutsioon Low_resolution Mäng_töötab_400_×_300_pikslise_ekraaniga. "
    "The_game_runs_on_a_400_×_300_pixel_screen. 0\n"
    "ignore_ratio Eira_kuvasuhet Ignore_aspect_ratio "
    "Täisekraanil_jääb_mäng_oma_suurusega,_monitori_suurust_ei_võeta. "
    "In_full_screen_the_game_keeps_its_own_size_instead_of_the_monitor's. 0\n";

// The four %s are, in order, the title, the cd line and the two data folder names; the snprintf in
// make_folder passes name_ for each of them.
const char kReadme[] =
    "%s\n"
    "\n"
    "Start the game from this folder:\n"
    "\n"
    "  cd %s\n"
    "  ./launcher        the option book: language, window, sound, then Start\n"
    "  ./game windowed   or the game itself, with its option words\n"
    "\n"
    "The game reads drune.dat from the folder it is started in and writes log.txt, saved\n"
    "games and screenshots there; where that folder cannot be written they go to\n"
    "$XDG_DATA_HOME/%s/ (~/.local/share/%s/ by default). If something goes wrong, log.txt\n"
    "says what.\n"
    "\n"
    "The libraries the game needs are in lib/, except those every desktop Linux has: the\n"
    "C library, OpenGL with the graphics driver, the X11 client libraries and ALSA.\n";

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

bool wants_help(const char* arg) {
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

// 0 when the options were read, else the exit status (0 for --help, 2 for wrong usage).
int read_options(int argc, char** argv, OPTIONS* options, bool* done) {
  *done = false;
  // Arguments that are neither options nor option values, in the order given; exactly two are
  // accepted.
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // --help is honoured wherever it appears, unless an earlier argument has already caused a
    // usage error.
    if (wants_help(argv[i])) {
      std::fputs(kUsage, stdout);
      *done = true;
      return 0;
    }
    // The option's value is the next argument as it stands, so "--name -x" names the game "-x".
    std::string* value = arg == "--name"           ? &options->name
                         : arg == "--launcher-cfg" ? &options->launcher_cfg
                                                   : nullptr;
    if (value) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "export: %s needs a value\n\n%s", arg.c_str(), kUsage);
        return 2;
      }
      *value = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" is not treated as an option, because the size check above needs at least two
      // characters; it becomes a positional argument.
      std::fprintf(stderr, "export: unknown option %s\n\n%s", arg.c_str(), kUsage);
      return 2;
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  options->data_folder = positional[0];
  options->out_folder = positional[1];
  return 0;
}

// The name becomes a single entry in the output folder, so it cannot be empty, "." or "..",
// contain a "/" or start with a dot.
bool valid_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name[0] != '.';
}

// A file of this name in the tool's own folder or the build folder above it, else the path
// the build gave.
std::string find_program(const char* name, const char* below_build, const char* built_path) {
  // The search order is the tool's own folder, then below_build under the folder above it, then
  // built_path; for example, export in build/tools looks at build/tools/game and then
  // build/launcher/launcher.
  std::error_code ec;
  const fs::path self = fs::canonical("/proc/self/exe", ec);
  if (!ec) {
    for (const fs::path& candidate :
         {self.parent_path() / name, self.parent_path().parent_path() / below_build}) {
      if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
  }
  // An empty built_path means the build gave no path, and it is not tested.
  if (built_path[0] && fs::is_regular_file(built_path, ec)) return built_path;
  return "";
}

bool is_inside(const fs::path& inner, const fs::path& outer) {
  std::error_code ec;
  // weakly_canonical resolves the parts that exist, so links and ".." compare by where they lead.
  // Equal paths give a relative path of ".", which counts as inside; paths with no common root
  // give an empty one, which does not.
  const fs::path a = fs::weakly_canonical(inner, ec);
  const fs::path b = fs::weakly_canonical(outer, ec);
  const fs::path relative = a.lexically_relative(b);
  return !relative.empty() && *relative.begin() != "..";
}

bool write_text(const fs::path& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  // The stream is tested after close() so that a failure while flushing is reported too.
  if (!out) return fail(error, "Cannot write '" + path.string() + "'");
  return true;
}

bool read_text(const fs::path& path, std::string* text, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(error, "Cannot read '" + path.string() + "'");
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

// The configuration with every "exe: " line naming ./game, or one added first.
std::string with_game_program(const std::string& config) {
  // getline drops the "\n" and keeps a "\r" from CRLF; the "\r" is put back after the new exe line
  // so the file's line endings stay as they were.
  std::istringstream lines(config);
  std::string line, out;
  bool had_exe = false;
  while (std::getline(lines, line)) {
    const bool cr = !line.empty() && line.back() == '\r';
    // Only lines that begin exactly with "exe: " are replaced. Every line written ends in "\n", so
    // a file without a final newline gains one.
    if (line.rfind("exe: ", 0) == 0) {
      line = std::string("exe: ./game") + (cr ? "\r" : "");
      had_exe = true;
    }
    out += line + "\n";
  }
  return had_exe ? out : "exe: ./game\n" + out;
}

bool install_program(const std::string& from, const fs::path& to, std::string* error) {
  std::error_code ec;
  // An existing file at the destination is overwritten, since the part folder may be refilled
  // under the same pid.
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  if (ec) return fail(error, "Cannot copy '" + from + "': " + ec.message());
  // Stripped before patchelf moves sections about, not after.
  return run_program_ok({"strip", to.string()}, nullptr, error) &&
         run_program_ok({"patchelf", "--set-rpath", "$ORIGIN/lib", to.string()}, nullptr, error);
}

// Each library looks beside itself first: its own needs are in lib/ too, and a run path
// it came with (libpulse's /usr/lib/.../pulseaudio) would point outside the bundle.
bool install_libraries(const std::vector<SHARED_LIBRARY>& libraries, const fs::path& lib_dir,
                       std::string* error) {
  // The libraries are copied under their sonames, the names the programs ask for, rather than
  // under the resolved file names in library.path.
  std::error_code ec;
  fs::create_directories(lib_dir, ec);
  if (ec) return fail(error, "Cannot make '" + lib_dir.string() + "': " + ec.message());
  for (const SHARED_LIBRARY& library : libraries) {
    const fs::path to = lib_dir / library.soname;
    fs::copy_file(library.path, to, fs::copy_options::overwrite_existing, ec);
    // Owner write is added to the copy so that patchelf can rewrite it even when the system copy
    // was read-only.
    if (!ec)
      fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                      ec);
    if (ec) return fail(error, "Cannot copy '" + library.path + "': " + ec.message());
    if (!run_program_ok({"patchelf", "--set-rpath", "$ORIGIN", to.string()}, nullptr, error))
      return false;
  }
  return true;
}

uintmax_t folder_size(const fs::path& folder) {
  // Only regular files that are not links are counted. An error ends the walk and returns what had
  // been added up so far.
  uintmax_t total = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator walk(folder, ec), end; !ec && walk != end;
       walk.increment(ec)) {
    if (walk->is_regular_file(ec) && !walk->is_symlink(ec)) total += walk->file_size(ec);
  }
  return total;
}

std::string megabytes(uintmax_t bytes) {
  char text[32];
  // Decimal megabytes with one decimal place: 2,500,000 bytes gives "2.5 MB".
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  return text;
}

// Only an earlier export (or an empty folder) is replaced, never an author's game folder,
// which may hold a game and a drune.dat too, but also its data.
bool replaceable(const fs::path& folder) {
  std::error_code ec;
  // A folder counts as an earlier export only when it has all four files, a lib folder and no data
  // folder; a missing or empty folder may also be replaced.
  if (!fs::exists(folder, ec)) return true;
  if (fs::is_directory(folder, ec) && fs::is_empty(folder, ec)) return true;
  for (const char* file : {"drune.dat", "game", "launcher", "launcher.cfg"})
    if (!fs::is_regular_file(folder / file, ec)) return false;
  return fs::is_directory(folder / "lib", ec) && !fs::exists(folder / "data", ec);
}

// run performs the steps in order, and each step uses the fields the steps before it set.
// check_data fills tree_, name_ and out_, and find_programs fills game_ and launcher_. make_folder
// builds part_ and renames it into place, and make_tarball archives the result. When a step fails,
// the destructor removes whatever part folder or part archive is left.
class EXPORT {
 public:
  explicit EXPORT(const OPTIONS& options) : options_(options) {}
  // A part path still set here belongs to an unfinished step; finished steps clear their path so
  // that their result is kept.
  ~EXPORT() {
    std::error_code ec;
    if (!part_.empty()) fs::remove_all(part_, ec);
    if (!tar_part_.empty()) fs::remove(tar_part_, ec);
  }

  bool run(std::string* error) {
    return check_data(error) && find_programs(error) && make_folder(error) && make_tarball(error);
  }

 private:
  // Everything that can be wrong with the data is found before anything is written.
  bool check_data(std::string* error) {
    // Listing errors are passed through as they are; skipped names are printed before anything is
    // checked.
    if (!list_data_tree(options_.data_folder, &tree_, error)) return false;
    for (const std::string& skipped : tree_.skipped)
      std::printf("export: skipped %s\n", skipped.c_str());
    const fs::path data = tree_.folder;
    std::string missing;
    for (const char* needed : {"script/Main.lua", "fixed_font.tga", "Ombrin.otf"}) {
      bool found = false;
      for (const std::string& file : tree_.files) found = found || file == needed;
      // Each missing file is named with the data folder in front, for example
      // "mygame/data/script/Main.lua, mygame/data/Ombrin.otf".
      if (!found) missing += std::string(missing.empty() ? "" : ", ") + (data / needed).string();
    }
    if (!missing.empty())
      return fail(error, "the game cannot start without " + missing + "; nothing exported");
    const std::vector<std::string> failures = check_scripts(tree_.folder, tree_.files);
    if (!failures.empty()) {
      for (const std::string& failure : failures) std::fprintf(stderr, "%s\n", failure.c_str());
      return fail(error, std::to_string(failures.size()) +
                             (failures.size() == 1 ? " script does not" : " scripts do not") +
                             " compile; nothing exported");
    }
    std::error_code ec;
    // canonical resolves forms such as "." or "data/", so the default name is the real parent
    // folder; if canonical fails, the empty name is refused by valid_name.
    name_ = options_.name.empty() ? fs::canonical(data, ec).parent_path().filename().string()
                                  : options_.name;
    if (!valid_name(name_))
      return fail(error, "'" + name_ + "' cannot name the game's folder; give one with --name");
    out_ = options_.out_folder;
    if (is_inside(out_, data))
      return fail(error, "the output folder is inside the data folder, which would pack it");
    // out_/name_ is removed before the new export is renamed into place, so a data folder inside
    // it would be deleted.
    if (is_inside(data, out_ / name_))
      return fail(error, "the data folder is inside '" + (out_ / name_).string() +
                             "', which the export would replace; choose another output folder");
    if (!replaceable(out_ / name_))
      return fail(error, "'" + (out_ / name_).string() +
                             "' exists and is not an exported game; move it or choose another "
                             "--name");
    return true;
  }

  bool find_programs(std::string* error) {
    game_ = find_program("game", "game", EXPORT_GAME_PROGRAM);
    launcher_ = find_program("launcher", "launcher/launcher", EXPORT_LAUNCHER_PROGRAM);
    if (game_.empty()) return fail(error, "cannot find the game program beside export");
    if (launcher_.empty()) return fail(error, "cannot find the launcher program beside export");
    return true;
  }

  bool make_folder(std::string* error) {
    std::error_code ec;
    fs::create_directories(out_, ec);
    if (ec) return fail(error, "Cannot make '" + out_.string() + "': " + ec.message());
    // The part folder lies inside out_ so the final rename stays on one file system; the pid keeps
    // two exports of the same name from sharing a folder, and the leading dot keeps it hidden.
    part_ = out_ / ("." + name_ + ".part-" + std::to_string(getpid()));
    // A leftover part folder of the same name and pid is cleared first; an error here shows in
    // create_directory's result instead.
    fs::remove_all(part_, ec);
    fs::create_directory(part_, ec);
    if (ec) return fail(error, "Cannot make '" + part_.string() + "': " + ec.message());

    int entries = 0;
    if (!pack_data_tree(tree_, (part_ / "drune.dat").string(), error, &entries)) return false;
    std::printf("export: packed %s into drune.dat (%d entries)\n", tree_.folder.c_str(), entries);

    std::vector<SHARED_LIBRARY> libraries;
    if (!bundled_libraries({game_, launcher_}, &libraries, error)) return false;
    if (!install_program(game_, part_ / "game", error) ||
        !install_program(launcher_, part_ / "launcher", error) ||
        !install_libraries(libraries, part_ / "lib", error))
      return false;
    std::printf("export: copied %s and %s, and %zu libraries into lib/\n", game_.c_str(),
                launcher_.c_str(), libraries.size());
    if (!write_config(error)) return false;
    char readme[4096];
    std::snprintf(readme, sizeof readme, kReadme, name_.c_str(), name_.c_str(), name_.c_str(),
                  name_.c_str());
    if (!write_text(part_ / "README.txt", readme, error)) return false;
    if (!check_bundle_loads(part_, libraries, error)) return false;
    std::printf("export: checked that each file in the bundle finds its libraries in lib/\n");
    std::vector<std::string> files = {(part_ / "game").string(), (part_ / "launcher").string()};
    for (const SHARED_LIBRARY& library : libraries)
      files.push_back((part_ / "lib" / library.soname).string());
    const std::string glibc = newest_glibc_version(files);
    if (!glibc.empty())
      std::printf("export: the player needs the C library glibc %s or newer\n", glibc.c_str());

    const fs::path final_dir = out_ / name_;
    // Whether the earlier folder may be removed was settled in check_data; between this removal
    // and the rename, no folder of that name exists.
    fs::remove_all(final_dir, ec);
    fs::rename(part_, final_dir, ec);
    if (ec) return fail(error, "Cannot rename to '" + final_dir.string() + "': " + ec.message());
    // Clearing part_ tells the destructor to keep the finished folder.
    part_.clear();
    return true;
  }

  bool write_config(std::string* error) {
    // The configuration comes from --launcher-cfg if given, then from launcher.cfg beside the data
    // folder, then from kDefaultConfig.
    fs::path source = options_.launcher_cfg;
    std::error_code ec;
    if (source.empty()) {
      const fs::path beside = fs::path(tree_.folder).parent_path() / "launcher.cfg";
      if (fs::is_regular_file(beside, ec)) source = beside;
    }
    std::string config = kDefaultConfig;
    // A configuration that was named but cannot be read stops the export; the default is not used
    // in its place.
    if (!source.empty() && !read_text(source, &config, error)) return false;
    std::printf("export: launcher.cfg %s\n", source.empty() ? "with the engine's option words"
                                                            : ("from " + source.string()).c_str());
    return write_text(part_ / "launcher.cfg", with_game_program(config), error);
  }

  bool make_tarball(std::string* error) {
    const fs::path tarball = out_ / (name_ + ".tar.gz");
    // tar writes to a hidden part file that is renamed only after tar succeeds, so a failed run
    // never leaves a partial NAME.tar.gz.
    tar_part_ = out_ / ("." + name_ + ".tar.gz.part-" + std::to_string(getpid()));
    // Sorted, and owned by user 0: the same bundle gives the same listing, and whoever
    // unpacks it as root does not get files of the build machine's user id.
    if (!run_program_ok(
            {"tar", "--create", "--gzip", "--file", tar_part_.string(), "--sort=name", "--owner=0",
             "--group=0", "--numeric-owner", "--directory", out_.string(), "--", name_},
            nullptr, error))
      return false;
    std::error_code ec;
    // With --directory out_ and the single member name_, each entry in the archive starts with
    // NAME/; the "--" keeps a name that starts with "-" from being read as an option.
    fs::rename(tar_part_, tarball, ec);
    if (ec) return fail(error, "Cannot rename to '" + tarball.string() + "': " + ec.message());
    tar_part_.clear();
    std::printf("export: wrote %s (%s) and %s (%s)\n", (out_ / name_).string().c_str(),
                megabytes(folder_size(out_ / name_)).c_str(), tarball.string().c_str(),
                megabytes(fs::file_size(tarball, ec)).c_str());
    return true;
  }

  OPTIONS options_;
  DATA_TREE tree_;
  std::string name_;
  fs::path out_;
  std::string game_;
  std::string launcher_;
  fs::path part_;      // the folder being made, removed unless it is finished
  fs::path tar_part_;  // likewise the archive
};

}  // namespace

int main(int argc, char** argv) {
  OPTIONS options;
  bool done = false;
  const int usage_status = read_options(argc, argv, &options, &done);
  // done with status 0 is --help; any non-zero status is a usage error whose text was already
  // printed.
  if (done || usage_status != 0) return usage_status;
  umask(022);  // the bundle is for others to read
  // Nothing export runs needs a preloaded library, and each of its many tools would load it.
  unsetenv("LD_PRELOAD");
  std::string error;
  // On failure, run's destructor runs as main returns 1, removing the unfinished part folder or
  // archive.
  EXPORT run(options);
  if (!run.run(&error)) {
    std::fprintf(stderr, "export: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

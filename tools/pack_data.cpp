// pack_data: packs a game's "data" folder into the archive the game mounts.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "archive/packer.h"
#include "data_tree.h"
#include "script_check.h"

// Printed to standard output for --help or -h, and to standard error with status 2 on wrong usage.
static const char kUsage[] =
    "Usage: pack_data [--force] <game_folder> <archive>\n"
    "\n"
    "Packs the folder <game_folder>/data into <archive>, the archive the game reads at\n"
    "start. Name it drune.dat and put it in the folder the game is started from (the\n"
    "game reads the folder \"data\" beside its program instead when it is started with\n"
    "the word \"no_datafile\").\n"
    "\n"
    "  <game_folder>  folder that holds the folder \"data\":\n"
    "                   data/script/Main.lua  the main script (required)\n"
    "                   data/fixed_font.tga   the fixed font (required, see make_fixed_font)\n"
    "                   data/Ombrin.otf       the text font (required, any TTF or OTF)\n"
    "                   data/gfx/...          PNG images for load_gfx\n"
    "                   data/...              sounds and other files for load_sfx, load_file\n"
    "  <archive>      archive to write; an existing one is replaced only once the new one\n"
    "                 is complete\n"
    "  --force        pack even when scripts do not compile (they are still reported)\n"
    "\n"
    "Example:\n"
    "  pack_data mygame mygame/drune.dat\n"
    "\n"
    "The archive is a ZIP whose entries keep their full names (\"data/script/Main.lua\").\n"
    "Every entry is stored byte-complemented, which the game undoes while loading, except\n"
    "\"data/fixed_font.tga\", which is stored as it is. Entries are written in sorted order\n"
    "with one fixed timestamp, so the same data always gives the same archive.\n"
    "\n"
    "Hidden files and folders (names starting with \".\", such as \".git\") and editor\n"
    "leftovers (\"*~\", \"*.swp\", \"*.swo\", \"#*#\") are left out, each named on standard\n"
    "output. Every data/script/**/*.lua is first compiled with Lua 5.2 as the game compiles\n"
    "it (nothing is run); each one that does not compile is shown on standard error as\n"
    "file:line: message, and nothing is packed unless --force is given.\n"
    "\n"
    "Exit status: 0 when the archive was written, 1 on any error (the message names the\n"
    "file at fault) or a script that does not compile, 2 on wrong usage. A missing required\n"
    "file gives a warning on standard error; the archive is written all the same.\n";

static bool wants_help(const char* arg) {
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

int main(int argc, char** argv) {
  // Help is given only when it is the sole argument. "pack_data -h a b" makes "-h" a path, which
  // gives three paths and the usage error.
  if (argc == 2 && wants_help(argv[1])) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  bool force = false;
  bool unknown_option = false;
  std::vector<const char*> paths;
  // "--force" may come anywhere among the arguments. Any other argument starting with "--" is an
  // error, and everything else, single-dash words included, counts as a path.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--force") == 0)
      force = true;
    else if (std::strncmp(argv[i], "--", 2) == 0)
      unknown_option = true;
    else
      paths.push_back(argv[i]);
  }
  // Exactly two paths, the game folder then the archive, are required.
  if (unknown_option || paths.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string game_folder = paths[0];
  const char* archive = paths[1];
  std::error_code ec;
  // With the error_code overload, a folder that cannot be examined counts as missing instead of
  // throwing.
  if (!std::filesystem::is_directory(std::filesystem::path(game_folder) / "data", ec)) {
    std::fprintf(stderr, "pack_data: No folder 'data' in '%s'\n", game_folder.c_str());
    return 1;
  }
  std::string error;
  DATA_TREE tree;
  // The tree lists the data folder's files as paths relative to it, plus the names it left out.
  if (!list_data_tree((std::filesystem::path(game_folder) / "data").string(), &tree, &error)) {
    std::fprintf(stderr, "pack_data: %s\n", error.c_str());
    return 1;
  }
  // Left-out names go to standard output, since they are reported but are not errors.
  for (const std::string& skipped : tree.skipped)
    std::printf("pack_data: skipped %s\n", skipped.c_str());
  // Each failure is already formatted as "file:line: message" and is printed before the decision
  // to pack.
  const std::vector<std::string> failures = check_scripts(tree.folder, tree.files);
  for (const std::string& failure : failures) std::fprintf(stderr, "%s\n", failure.c_str());
  // Scripts that do not compile stop packing unless --force is given. With --force, the archive is
  // written and the failures are counted again in the warning after it.
  if (!failures.empty() && !force) {
    std::fprintf(stderr, "pack_data: %zu %s not compile; nothing packed (--force packs anyway)\n",
                 failures.size(), failures.size() == 1 ? "script does" : "scripts do");
    return 1;
  }
  int entry_count = 0;
  // On success, entry_count holds the number of entries written to the archive.
  if (!pack_data_tree(tree, archive, &error, &entry_count)) {
    std::fprintf(stderr, "pack_data: %s\n", error.c_str());
    return 1;
  }
  std::printf("pack_data: wrote %s with %d entries\n", archive, entry_count);
  if (!failures.empty())
    std::fprintf(stderr, "pack_data: warning: packed with %zu %s not compile\n", failures.size(),
                 failures.size() == 1 ? "script that does" : "scripts that do");
  // Packed all the same (the tree may be completed and packed again), but the game would
  // not start from this archive.
  for (const std::string& entry : missing_game_files(game_folder)) {
    std::fprintf(stderr, "pack_data: warning: no %s; the game cannot start without it\n",
                 entry.c_str());
  }
  // Exit status 0 even after forced compile failures or missing required files; both are only
  // warnings here.
  return 0;
}

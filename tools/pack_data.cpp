// pack_data: packs a game's "data" folder into the archive the game mounts.
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/packer.h"

static const char kUsage[] =
    "Usage: pack_data <game_folder> <archive>\n"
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
    "\n"
    "Example:\n"
    "  pack_data mygame mygame/drune.dat\n"
    "\n"
    "The archive is a ZIP whose entries keep their full names (\"data/script/Main.lua\").\n"
    "Every entry is stored byte-complemented, which the game undoes while loading, except\n"
    "\"data/fixed_font.tga\", which is stored as it is. Entries are written in sorted order\n"
    "with one fixed timestamp, so the same data always gives the same archive. Files are\n"
    "packed as they are: check scripts first, for example with luac5.2 -p.\n"
    "\n"
    "Exit status: 0 when the archive was written, 1 on any error (the message names the\n"
    "file at fault), 2 on wrong usage. A missing required file gives a warning on\n"
    "standard error; the archive is written all the same.\n";

static bool wants_help(const char* arg) {
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

int main(int argc, char** argv) {
  if (argc == 2 && wants_help(argv[1])) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string error;
  int entry_count = 0;
  if (!pack_data_folder(argv[1], argv[2], &error, &entry_count)) {
    std::fprintf(stderr, "pack_data: %s\n", error.c_str());
    return 1;
  }
  std::printf("pack_data: wrote %s with %d entries\n", argv[2], entry_count);
  // Packed all the same (the tree may be completed and packed again), but the game would
  // not start from this archive.
  for (const std::string& entry : missing_game_files(argv[1])) {
    std::fprintf(stderr, "pack_data: warning: no %s; the game cannot start without it\n",
                 entry.c_str());
  }
  return 0;
}

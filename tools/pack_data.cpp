// pack_data: packs a game's "data" folder into the archive the game mounts.
#include <cstdio>
#include <cstring>
#include <string>

#include "archive/packer.h"

static const char kUsage[] =
    "Usage: pack_data <game_folder> <archive>\n"
    "\n"
    "Packs <game_folder>/data into <archive> (usually drune.dat), the archive the game\n"
    "reads when it is started without \"no_datafile\".\n"
    "\n"
    "  <game_folder>  folder that holds the folder \"data\" (scripts under data/script/,\n"
    "                 images under data/gfx/, sounds, data/fixed_font.tga, data/Ombrin.otf)\n"
    "  <archive>      archive to write; an existing one is replaced only once the new one\n"
    "                 is complete\n"
    "\n"
    "The archive is a ZIP whose entries keep their full names (\"data/script/Main.lua\").\n"
    "Every entry is stored byte-complemented, which the game undoes while loading, except\n"
    "\"data/fixed_font.tga\", which is stored as it is. Entries are written in sorted order\n"
    "with one fixed timestamp, so the same data always gives the same archive.\n"
    "\n"
    "Exit status: 0 when the archive was written, 1 on any error (the message names the\n"
    "file at fault), 2 on wrong usage.\n";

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
  return 0;
}

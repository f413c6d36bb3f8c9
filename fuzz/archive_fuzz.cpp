// The archive reader: any bytes mounted as "drune.dat", every entry under "data/" read
// through the file loader (which undoes the complement). The complement must be its own
// inverse on the same bytes.
#include <physfs.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "app/game.h"
#include "base/utils.h"
#include "fuzz_game.h"

namespace {

void check_complement(const uint8_t* data, size_t size) {
  std::string copy(reinterpret_cast<const char*>(data), size);
  auto* bytes = reinterpret_cast<unsigned char*>(copy.data());
  decrypt_data(bytes, static_cast<int64_t>(size));
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != static_cast<unsigned char>(~data[i])) std::abort();
  }
  decrypt_data(bytes, static_cast<int64_t>(size));
  if (std::memcmp(bytes, data, size) != 0) std::abort();
}

// Reads every file below `dir` (at most `budget` of them, 16 folders deep) as the game
// reads script files. An entry named "data//x" lists an empty folder name that is "data"
// again: it is skipped, or the walk would never end.
void read_tree(THE_GAME* game, const std::string& dir, int* budget, int depth = 0) {
  if (depth > 16) return;
  char** names = PHYSFS_enumerateFiles(dir.c_str());
  if (!names) return;
  for (char** name = names; *name && *budget > 0; ++name, --*budget) {
    if (!**name || std::strcmp(*name, ".") == 0 || std::strcmp(*name, "..") == 0) continue;
    std::string path = dir + "/" + *name;
    PHYSFS_Stat st;
    if (!PHYSFS_stat(path.c_str(), &st)) continue;
    if (st.filetype == PHYSFS_FILETYPE_DIRECTORY) {
      read_tree(game, path, budget, depth + 1);
    } else {
      game->world().load_file(path.c_str() + 5, "entry");  // without "data/"
    }
  }
  PHYSFS_freeList(names);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  THE_GAME* game = fuzz_game();
  check_complement(data, size);
  std::string archive(reinterpret_cast<const char*>(data), size);
  if (mount_archive(archive)) {
    int budget = 64;
    read_tree(game, "data", &budget);
    unmount_archive();
  }
  forget_objects({T_FILE});
  return 0;
}

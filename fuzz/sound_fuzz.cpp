// The sound loader: the first byte chooses WAV (decoded on loading) or OGG (decoded on
// first use); the rest goes into an archive mounted from memory and is loaded and decoded.
#include "app/game.h"
#include "fuzz_game.h"
#include "objects/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  THE_GAME* game = fuzz_game();
  const char* name = data[0] & 1 ? "sfx/f.ogg" : "sfx/f.wav";
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string archive = zip_in_memory({{std::string("data/") + name, bytes}});
  if (mount_archive(archive)) {
    if (O_AUDIO* sound = game->world().load_sfx(name, "f")) {
      sound->get_sample();
      sound->get_sample();
    }
    unmount_archive();
  }
  forget_objects({T_AUDIO});
  return 0;
}

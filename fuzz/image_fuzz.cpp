// The image loader: the bytes as "data/gfx/f.png" in an archive mounted from memory,
// loaded, decoded twice (a failed file is not decoded again) and measured.
#include <allegro5/allegro.h>

#include "app/game.h"
#include "fuzz_game.h"
#include "objects/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  THE_GAME* game = fuzz_game();
  std::string archive =
      zip_in_memory({{"data/gfx/f.png", std::string(reinterpret_cast<const char*>(data), size)}});
  if (mount_archive(archive)) {
    if (O_IMAGE* image = game->world().load_gfx("f.png", "f")) {
      for (int i = 0; i < 2; ++i) {
        if (ALLEGRO_BITMAP* bmp = image->get_bmp()) al_get_pixel(bmp, 0, 0);
      }
    }
    unmount_archive();
  }
  forget_objects({T_IMAGE});
  return 0;
}

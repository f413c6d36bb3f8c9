// The font loaders: the first byte chooses the fixed font (a TGA grid read by Allegro
// through PhysFS) or an OpenType text font (read whole, then FreeType); the font is
// then measured and drawn.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include "platform/font_check.h"
#include "app/game.h"
#include "fuzz_game.h"

static void use_font(ALLEGRO_FONT* font) {
  al_get_text_width(font, "Kivi {o AEIOU 0123");
  al_get_font_line_height(font);
  al_draw_text(font, al_map_rgb(255, 255, 255), 4, 4, 0, "Kivi 0123");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  THE_GAME* game = fuzz_game();
  bool fixed = data[0] & 1;
  std::string entry = fixed ? "data/fixed_font.tga" : "data/f.otf";
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::string archive = zip_in_memory({{entry, bytes}});
  if (mount_archive(archive)) {
    if (fixed) {
      if (ALLEGRO_FONT* font = load_grid_font(entry.c_str())) {
        use_font(font);
        al_destroy_font(font);
      }
    } else if (ALLEGRO_FONT* font = game->device().load_font("f.otf", 16, 0)) {
      use_font(font);
      game->device().unload_font(font);
    }
    unmount_archive();
  }
  return 0;
}

// Screenshots are copied into an opaque memory bitmap first: saving reads it without
// going through the display, and the copy drops the alpha channel.
#include "core/screenshot.h"

#include <allegro5/allegro.h>

#include "core/log.h"

namespace {

// A memory copy of `picture` with the colours copied and alpha 1 everywhere.
ALLEGRO_BITMAP* opaque_copy(ALLEGRO_BITMAP* picture) {
  int w = al_get_bitmap_width(picture);
  int h = al_get_bitmap_height(picture);
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888);
  ALLEGRO_BITMAP* copy = al_create_bitmap(w, h);
  if (!copy) return nullptr;
  al_set_target_bitmap(copy);
  al_clear_to_color(al_map_rgb(0, 0, 0));
  // Colour from the picture, alpha kept from the opaque clear.
  al_set_separate_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO, ALLEGRO_ADD, ALLEGRO_ZERO,
                          ALLEGRO_ONE);
  al_draw_bitmap(picture, 0, 0, 0);
  return copy;
}

}  // namespace

bool save_screenshot(ALLEGRO_BITMAP* picture, const char* path) {
  if (!picture || !path) return false;
  ALLEGRO_STATE state;
  al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_BLENDER |
                             ALLEGRO_STATE_NEW_BITMAP_PARAMETERS |
                             ALLEGRO_STATE_NEW_FILE_INTERFACE);
  al_set_standard_file_interface();  // a real file beside log.txt, not one in the game's data
  // Fast compression: a headless test takes many screenshots, and size hardly matters.
  al_set_config_value(al_get_system_config(), "image", "png_compression_level", "1");
  ALLEGRO_BITMAP* copy = opaque_copy(picture);
  bool saved = copy && al_save_bitmap(path, copy);
  al_restore_state(&state);  // the target, blender, bitmap flags and file access the game had
  if (copy) al_destroy_bitmap(copy);
  if (saved) {
    log_line("Screenshot written: %s", path);
  } else {
    log_bug("Unable to write screenshot '%s'", path);
  }
  return saved;
}

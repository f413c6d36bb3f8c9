// The debugger's banner.
#include "render/banner.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include "render/renderer.h"

namespace render {

void show_banner(ALLEGRO_DISPLAY* display, ALLEGRO_BITMAP* screenbuf, ALLEGRO_FONT* font,
                 const char* text) {
  if (!display) return;
  flush();  // held draws belong to the picture under the banner
  ALLEGRO_STATE state;
  al_store_state(&state,
                 ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_BLENDER | ALLEGRO_STATE_TRANSFORM);
  // `end_frame()` puts the screen buffer on the display; it is skipped when there is no buffer.
  if (screenbuf) end_frame();  // the buffer letterboxed onto the display
  al_set_target_backbuffer(display);
  ALLEGRO_TRANSFORM identity;
  al_identity_transform(&identity);
  // The identity transform puts the banner at the window's top in display pixels, whatever
  // transform the game had set.
  al_use_transform(&identity);
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
  float w = static_cast<float>(al_get_display_width(display));
  // Without a font the strip is still drawn, 12 + 8 = 20 pixels tall, but carries no text.
  float h = font ? static_cast<float>(al_get_font_line_height(font)) : 12.0f;
  al_draw_filled_rectangle(0, 0, w, h + 8, al_map_rgba(150, 20, 20, 230));
  if (font) al_draw_text(font, al_map_rgb(255, 255, 255), w / 2, 4, ALLEGRO_ALIGN_CENTRE, text);
  // Flipping here shows the banner at once, without waiting for the main loop to finish a frame.
  al_flip_display();
  al_restore_state(&state);
}

}  // namespace render

// The author's panels: raw Allegro between a stored and a restored state, so the
// renderer's own idea of the target and the blender stays true.
#include "render/dev_panels.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>

#include "render/renderer.h"

namespace {

constexpr float MARGIN = 8.0f;

// Premultiplied alpha, Allegro's default: a panel's colours blend over the picture.
class PANEL_STATE {
 public:
  // Making a PANEL_STATE flushes held draws, saves the target and blender, and aims drawing at the
  // backbuffer. The destructor puts them back when the panel function returns, early returns
  // included.
  explicit PANEL_STATE(ALLEGRO_DISPLAY* display) {
    render::flush();  // the game's held draws go first
    al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_BLENDER);
    al_set_target_backbuffer(display);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
  }
  ~PANEL_STATE() { al_restore_state(&state); }
  PANEL_STATE(const PANEL_STATE&) = delete;
  PANEL_STATE& operator=(const PANEL_STATE&) = delete;

 private:
  ALLEGRO_STATE state;
};

float line_height(ALLEGRO_FONT* font) {
  return static_cast<float>(al_get_font_line_height(font)) + 2.0f;
}

}  // namespace

ALLEGRO_BITMAP* copy_game_picture(ALLEGRO_DISPLAY* display, int w, int h) {
  // A null display or a side of zero or less gives no copy.
  if (!display || w <= 0 || h <= 0) return nullptr;
  ALLEGRO_BITMAP* source = render::screen_for_reading();
  ALLEGRO_STATE state;
  al_store_state(&state, ALLEGRO_STATE_TARGET_BITMAP | ALLEGRO_STATE_BLENDER);
  al_set_target_backbuffer(display);  // the copy lives on the display, drawn fast
  ALLEGRO_BITMAP* copy = al_create_bitmap(w, h);
  // When there is no picture to read, the new bitmap is still returned with nothing drawn into it;
  // null comes only from a failed `al_create_bitmap`.
  if (copy && source) {
    al_set_target_bitmap(copy);
    // With a source factor of one and a destination factor of zero, the picture's pixels replace
    // the black, alpha included, instead of blending over it.
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    al_draw_bitmap_region(source, 0, 0, w, h, 0, 0, 0);
  }
  al_restore_state(&state);
  return copy;
}

void draw_error_screen(ALLEGRO_DISPLAY* display, ALLEGRO_BITMAP* picture,
                       const std::vector<std::string>& lines, ALLEGRO_FONT* font) {
  if (!display) return;
  PANEL_STATE panel(display);
  float W = static_cast<float>(al_get_display_width(display));
  float H = static_cast<float>(al_get_display_height(display));
  // Clearing the whole display first makes the bars beside the letterboxed picture black.
  al_clear_to_color(al_map_rgb(0, 0, 0));
  if (picture) {
    float w = static_cast<float>(al_get_bitmap_width(picture));
    float h = static_cast<float>(al_get_bitmap_height(picture));
    // The picture is scaled into the box that `letterbox()` gives for the display and picture
    // sizes.
    LETTERBOX box = letterbox(W, H, w, h);
    al_draw_scaled_bitmap(picture, 0, 0, w, h, static_cast<float>(box.left),
                          static_cast<float>(box.top), static_cast<float>(box.width),
                          static_cast<float>(box.height), 0);
  }
  al_draw_filled_rectangle(0, 0, W, H, al_map_rgba(0, 0, 0, 170));  // dimmed
  if (!font) return;
  float y = MARGIN;
  for (const std::string& line : lines) {
    // Lines that would run past the display's foot are dropped, not wrapped. With H = 480 and
    // 18-pixel rows, lines start at y = 8, 26, … up to 458, which is 26 lines.
    if (y > H - line_height(font)) break;
    al_draw_text(font, al_map_rgb(255, 220, 160), MARGIN, y, 0, line.c_str());
    y += line_height(font);
  }
}

void draw_console(ALLEGRO_DISPLAY* display, const std::vector<std::string>& lines,
                  ALLEGRO_FONT* font) {
  // No display, no font or no lines draws nothing, so the strip is absent when there is nothing to
  // show.
  if (!display || !font || lines.empty()) return;
  PANEL_STATE panel(display);
  float W = static_cast<float>(al_get_display_width(display));
  float H = static_cast<float>(al_get_display_height(display));
  // The strip grows upward from the foot. With H = 480, three 18-pixel rows and 8-pixel margins,
  // its top is 480 − 54 − 16 = 410.
  float top = H - line_height(font) * lines.size() - 2 * MARGIN;
  al_draw_filled_rectangle(0, top, W, H, al_map_rgba(0, 0, 40, 220));
  for (size_t i = 0; i < lines.size(); ++i) {
    al_draw_text(font, al_map_rgb(200, 255, 200), MARGIN, top + MARGIN + line_height(font) * i, 0,
                 lines[i].c_str());
  }
}

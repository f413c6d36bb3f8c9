// O_IMAGE: PNG bytes kept in memory, decoded into a bitmap on demand (halved once in
// low-resolution mode) and dropped again after IDLE_STEPS steps without use.
#include "objects/image.h"

#include <allegro5/allegro.h>

#include "core/game.h"
#include "core/log.h"
#include "objects/png_bitmap.h"

static bool global_flag(const char* name) {
  OBJECT* global = THE_GAME::inst()->get_global_obj();
  return global && global->get_bool(name);
}

// The screen buffer, else the display's back buffer, else whatever was the target before
// (no display: tests, or an image decoded before set-up).
static void restore_target(ALLEGRO_BITMAP* previous) {
  THE_GAME* game = THE_GAME::inst();
  if (game->get_screenbuf()) {
    al_set_target_bitmap(game->get_screenbuf());
  } else if (game->get_display()) {
    al_set_target_backbuffer(game->get_display());
  } else {
    al_set_target_bitmap(previous);
  }
}

// Draws `full` at half size into a new bitmap; answers `full` itself (kept) when the
// half-size bitmap cannot be made.
static ALLEGRO_BITMAP* halve_bitmap(ALLEGRO_BITMAP* full) {
  int w = al_get_bitmap_width(full);
  int h = al_get_bitmap_height(full);
  ALLEGRO_BITMAP* previous = al_get_target_bitmap();
  ALLEGRO_BITMAP* half = al_create_bitmap(w / 2, h / 2);
  if (!half) return full;
  al_set_target_bitmap(half);
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);  // copy, alpha included
  al_draw_scaled_bitmap(full, 0, 0, w, h, 0, 0, w * 0.5f, h * 0.5f, 0);
  restore_target(previous);
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
  al_destroy_bitmap(full);
  return half;
}

void (*O_IMAGE::before_bitmap_change)() = nullptr;

static void announce_bitmap_change() {
  if (O_IMAGE::before_bitmap_change) O_IMAGE::before_bitmap_change();
}

// The largest side the display can hold as a texture; without a display, a fixed limit.
static int max_bitmap_side() {
  ALLEGRO_DISPLAY* display = THE_GAME::inst()->get_display();
  int side = display ? al_get_display_option(display, ALLEGRO_MAX_BITMAP_SIZE) : 0;
  return side > 0 ? side : PNG_MAX_SIDE_WITHOUT_DISPLAY;
}

O_IMAGE::O_IMAGE() {
  O_IMAGE::clear();
}

O_IMAGE::~O_IMAGE() {
  O_IMAGE::destroy();
}

bool O_IMAGE::destroy() {
  bool was_live = OBJECT::destroy();
  O_IMAGE::clear();
  return was_live;
}

void O_IMAGE::clear() {
  OBJECT::clear();
  type = T_IMAGE;
  if (bmp) {
    announce_bitmap_change();
    al_destroy_bitmap(bmp);
  }
  bmp = nullptr;
  if (png) al_free(png);
  png = nullptr;
  png_size = 0;
  timer = 0;
  failed = false;
  source.clear();
}

void O_IMAGE::set_png(unsigned char* bytes, int64_t size) {
  if (bmp) al_destroy_bitmap(bmp);  // decoded from the old bytes
  bmp = nullptr;
  if (png) al_free(png);
  png = bytes;
  png_size = bytes ? size : 0;
  failed = false;
}

ALLEGRO_BITMAP* O_IMAGE::get_bmp() {
  timer = 0;
  if (bmp || !png || failed) return bmp;
  announce_bitmap_change();
  THE_GAME* game = THE_GAME::inst();
  game->timer(TIMER_LOADING);
  al_set_new_bitmap_flags(global_flag("safe_gfx") ? 0 : ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
  std::string error;
  bmp = png_to_bitmap(png, png_size, max_bitmap_side(), &error);
  if (!bmp) {
    failed = true;  // every later draw would decode the same bytes again
    log_bug("Image %s (%s) cannot be decoded: %s.", source.c_str(), get_str("name"), error.c_str());
  }
  if (bmp && global_flag("low_res")) bmp = halve_bitmap(bmp);
  game->timer(TIMER_LOADING);
  return bmp;
}

void O_IMAGE::update() {
  if (timer < IDLE_STEPS) {
    ++timer;
  } else if (bmp) {
    announce_bitmap_change();
    al_destroy_bitmap(bmp);
    bmp = nullptr;
  }
}

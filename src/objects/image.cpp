// O_IMAGE: PNG bytes kept in memory, decoded into a bitmap on demand (halved once in
// low-resolution mode) and dropped again after IDLE_STEPS steps without use.
#include "objects/image.h"

#include <allegro5/allegro.h>

#include "base/log.h"
#include "base/profiler.h"
#include "objects/object_table.h"
#include "platform/device.h"
#include "platform/png_bitmap.h"

void (*O_IMAGE::before_bitmap_change)() = nullptr;

static void announce_bitmap_change() {
  if (O_IMAGE::before_bitmap_change) O_IMAGE::before_bitmap_change();
}

void BITMAP_FREE::operator()(ALLEGRO_BITMAP* bmp) const {
  announce_bitmap_change();
  al_destroy_bitmap(bmp);
}

void O_IMAGE::release() {
  bmp.reset();
  png.reset();
  png_size = 0;
  timer = 0;
  failed = false;
  source.clear();
}

void O_IMAGE::set_png(unsigned char* bytes, int64_t size) {
  bmp.reset();  // decoded from the old bytes
  png.reset(bytes);
  png_size = bytes ? size : 0;
  failed = false;
}

ALLEGRO_BITMAP* O_IMAGE::get_bmp() {
  timer = 0;
  if (bmp || !png || failed) return bmp.get();
  announce_bitmap_change();
  TIMED timed(table ? table->get_profiler() : nullptr, TIMER_LOADING);
  bool safe_gfx = table && table->global_flag("safe_gfx");
  al_set_new_bitmap_flags(safe_gfx ? 0 : ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
  DEVICE* device = table ? table->device() : nullptr;
  int max_side = device ? device->max_bitmap_side() : PNG_MAX_SIDE_WITHOUT_DISPLAY;
  std::string error;
  ALLEGRO_BITMAP* decoded = png_to_bitmap(png.get(), png_size, max_side, &error);
  if (!decoded) {
    failed = true;  // every later draw would decode the same bytes again
    log_bug("Image %s (%s) cannot be decoded: %s.", source.c_str(), get_str("name"), error.c_str());
    return nullptr;
  }
  if (device && table->global_flag("low_res")) decoded = device->halve_bitmap(decoded);
  bmp.reset(decoded);
  return decoded;
}

void O_IMAGE::update() {
  if (timer < IDLE_STEPS) {
    ++timer;
  } else {
    bmp.reset();  // the bytes stay to decode it again
  }
}

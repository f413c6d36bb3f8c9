// Registering sprites: runs of equally sized frames cut from one image.
#include <climits>
#include <cstdint>
#include <new>

#include "base/log.h"
#include "world/world.h"
#include "objects/sprite.h"

// A null name, group or image is read as an empty text from here on, so logging and lookups never
// see a null pointer.
static const char* text(const char* s) {
  return s ? s : "";
}

// Position of the k-th frame of a run; huge script values saturate instead of overflowing.
static int run_offset(int base, int k, int step) {
  // The sum is taken in 64 bits so that k * step cannot overflow an int; for example base 100, k 3
  // and step 40 give 220, while a result past INT_MAX is clamped to INT_MAX.
  int64_t at = static_cast<int64_t>(base) + static_cast<int64_t>(k) * step;
  if (at > INT_MAX) return INT_MAX;
  if (at < INT_MIN) return INT_MIN;
  return static_cast<int>(at);
}

// Only the name and scale are stored before init_object; the group, image and count appear only in
// the log line.
static O_SPRITE* make_sprite(WORLD* world, const char* name, const char* group, const char* image,
                             int count, double scale) {
  OBJECT* obj = world->objects().create_object(T_SPRITE);
  if (!obj) {
    log_bug("Unable to create sprite object for %s!", name);
    return nullptr;
  }
  obj->set("name", name);
  obj->set("scale", scale);
  world->objects().init_object(obj);
  log_line("Registred a new sprite: %s (%s, %dx) of %s.", name, group, count, image);
  return obj->to_sprite();
}

// Without a global object, frames are laid out side by side along x.
static bool vertical_runs(WORLD* world) {
  OBJECT* global = world->get_global_obj();
  return global && global->get_bool("register_sprites_vertically");
}

// A sprite that already has this name is reused, so its new frames are added after the old ones.
// If the image is not found, the sprite is returned with no frames added. Horizontally, x 0, w 32
// and count 3 place frames at x 0, 32 and 64.
O_SPRITE* WORLD::register_sprite(const char* name, const char* group, const char* image, int x,
                                 int y, int w, int h, int count, bool flip, double scale) {
  name = text(name);
  group = text(group);
  image = text(image);
  if (count > MAX_SPRITE_FRAMES) {
    log_line("register_sprite: %s asks for %d frames; at most %d are registered at once!", name,
             count, MAX_SPRITE_FRAMES);
    return nullptr;
  }
  OBJECT* found = table->find_object_varval(T_SPRITE, "name", name);
  O_SPRITE* sprite =
      found ? found->to_sprite() : make_sprite(this, name, group, image, count, scale);
  if (!sprite) return nullptr;

  OBJECT* img = table->find_object_varval(T_IMAGE, "name", image);
  if (!img) return sprite;
  if (img->get_id() == 0) {
    log_line("register_sprite: %s, image %s's id is 0!", name, image);
    report_fatal(2, nullptr);
  }
  bool vertical = vertical_runs(this);
  try {
    for (int k = 0; k < count; ++k) {
      int fx = vertical ? x : run_offset(x, k, w);
      int fy = vertical ? run_offset(y, k, h) : y;
      sprite->add_image(img->get_id(), fx, fy, w, h, group, flip);
    }
  } catch (const std::bad_alloc&) {
    log_line("register_sprite: %s: out of memory after %d frames!", name, sprite->get_count(group));
  }
  return sprite;
}

// Script functions that draw: whole images, sprite frames, lines, rectangles and circles,
// and the drawing colour. Each checks its arguments, looks its objects up and hands the
// logical coordinates to the renderer. Drawing is timed on the "DRAW" timer; every path
// that starts it stops it.
#include "base/profiler.h"
#include "base/utils.h"
#include "objects/image.h"
#include "objects/sprite.h"
#include "render/renderer.h"
#include "scripting/args.h"
#include "scripting/drawing.h"
#include "scripting/functions.h"
#include "scripting/mistakes.h"
#include "scripting/name_cache.h"
#include "scripting/script_context.h"
#include "values/var_name.h"
#include "world/world.h"

namespace {

// The world's profiler, read once per call; none in tests and tools.
PROFILER* draw_profiler(lua_State* L) {
  return script_context(L).world->profiler();
}

void draw_timer(PROFILER* profiler) {
  if (profiler) profiler->toggle(TIMER_DRAW);
}

// Looks up the image named by argument 1, then starts the "DRAW" timer; answers its
// bitmap, or none when there is nothing to draw (the timer runs either way).
ALLEGRO_BITMAP* begin_image_draw(lua_State* L, WORLD* world) {
  OBJECT* obj = named_object(L, world->objects(), T_IMAGE, 1);
  if (!obj) report_unknown_image(L, arg_str(L, 1));
  O_IMAGE* image = obj ? obj->to_image() : nullptr;
  draw_timer(world->profiler());
  return image ? image->get_bmp() : nullptr;
}

// Frame `index` of a group's frames; none past either end or without a group.
const SPR_NEST* sprite_frame(const O_SPRITE::FRAMES* frames, int index) {
  if (!frames || index < 0 || static_cast<size_t>(index) >= frames->size()) return nullptr;
  return (*frames)[static_cast<size_t>(index)];
}

// The sprite's "scale", found by its interned name: read for every sprite drawn.
double sprite_scale(const O_SPRITE& sprite) {
  static const char* const SCALE = intern_var_name("scale");
  return sprite.get_varset()->get_double_interned(SCALE);
}

// A number argument as the drawing functions take it: float precision.
double arg_coord(lua_State* L, int index) {
  return float_precision(arg_double(L, index));
}

}  // namespace

int fun_draw_image(lua_State* L) {
  int n = lua_gettop(L);
  require_args(L, 3);
  require_string(L, 1);
  require_numbers(L, 2, n < 5 ? n : 5);
  double x = arg_coord(L, 2);
  double y = arg_coord(L, 3);
  double scale = n >= 4 ? arg_coord(L, 4) : 1.0;
  double alpha = n >= 5 ? arg_coord(L, 5) : 1.0;
  WORLD* world = script_context(L).world;
  if (ALLEGRO_BITMAP* bmp = begin_image_draw(L, world)) render::draw_image(bmp, x, y, scale, alpha);
  draw_timer(world->profiler());
  return 0;
}

int fun_draw_image_alpha(lua_State* L) {
  require_args(L, 4);
  require_string(L, 1);
  require_numbers(L, 2, 4);
  double x = arg_coord(L, 2);
  double y = arg_coord(L, 3);
  double alpha = arg_coord(L, 4);
  WORLD* world = script_context(L).world;
  if (ALLEGRO_BITMAP* bmp = begin_image_draw(L, world)) render::draw_image_alpha(bmp, x, y, alpha);
  draw_timer(world->profiler());
  return 0;
}

int fun_draw_image_scaled(lua_State* L) {
  require_args(L, 4);
  require_string(L, 1);
  require_numbers(L, 2, 4);
  double x = arg_coord(L, 2);
  double y = arg_coord(L, 3);
  double scale = arg_coord(L, 4);
  WORLD* world = script_context(L).world;
  if (ALLEGRO_BITMAP* bmp = begin_image_draw(L, world)) {
    render::draw_image_scaled(bmp, x, y, scale, nullptr);
  }
  draw_timer(world->profiler());
  return 0;
}

int fun_draw_image_scaled_a(lua_State* L) {
  require_args(L, 4);
  require_args_incorrect(L, 5);
  require_string(L, 1);
  require_numbers(L, 2, 5);
  double x = arg_coord(L, 2);
  double y = arg_coord(L, 3);
  double scale = arg_coord(L, 4);
  double alpha = arg_coord(L, 5);
  WORLD* world = script_context(L).world;
  if (ALLEGRO_BITMAP* bmp = begin_image_draw(L, world)) {
    render::draw_image_scaled(bmp, x, y, scale, &alpha);
  }
  draw_timer(world->profiler());
  return 0;
}

int fun_draw_sprite(lua_State* L) {
  int n = lua_gettop(L);
  require_args(L, 7);
  require_string(L, 1);
  require_string(L, 2);
  double number[7] = {0, 0, 0, 0, 0, 0, 0};  // arguments 3 to 9, checked as they are read
  arg_numbers(L, 3, n < 9 ? n : 9, number);
  WORLD* world = script_context(L).world;
  OBJECT_TABLE& objects = world->objects();
  OBJECT* obj = named_object(L, objects, T_SPRITE, 1);
  O_SPRITE* sprite = obj ? obj->to_sprite() : nullptr;
  if (!sprite) {
    report_unknown_sprite(L, arg_str(L, 1));
    return 0;
  }
  double alpha = float_precision(number[4]);
  if (!(alpha > 0.01)) return 0;
  const SPR_NEST* nest = sprite_frame(named_group(L, *sprite, 2), trunc_int(number[0]));
  if (!nest || nest->image == 0) return 0;
  SPRITE_FRAME frame{nest->image, nest->x, nest->y, nest->w, nest->h, nest->flip};
  SPRITE_PLACE at{float_precision(number[1]),
                  float_precision(number[2]),
                  float_precision(number[3]) * sprite_scale(*sprite),
                  alpha,
                  float_precision(number[5]),
                  float_precision(number[6])};
  PROFILER* profiler = world->profiler();
  draw_timer(profiler);
  OBJECT* img = objects.find_object(frame.image, T_IMAGE);
  O_IMAGE* image = img ? img->to_image() : nullptr;
  if (ALLEGRO_BITMAP* bmp = image ? image->get_bmp() : nullptr) {
    render::draw_sprite_frame(bmp, frame, at);
  }
  draw_timer(profiler);
  return 0;
}

int fun_draw_line(lua_State* L) {
  require_args(L, 5);
  require_numbers(L, 1, 5);
  PROFILER* profiler = draw_profiler(L);
  draw_timer(profiler);
  render::draw_line(arg_coord(L, 1), arg_coord(L, 2), arg_coord(L, 3), arg_coord(L, 4),
                    arg_coord(L, 5));
  draw_timer(profiler);
  return 0;
}

int fun_draw_filled_rectangle(lua_State* L) {
  require_args(L, 4);
  require_numbers(L, 1, 4);
  PROFILER* profiler = draw_profiler(L);
  draw_timer(profiler);
  render::draw_filled_rectangle(arg_coord(L, 1), arg_coord(L, 2), arg_coord(L, 3), arg_coord(L, 4));
  draw_timer(profiler);
  return 0;
}

int fun_draw_circle(lua_State* L) {
  require_args(L, 5);
  require_numbers(L, 1, 5);
  PROFILER* profiler = draw_profiler(L);
  draw_timer(profiler);
  render::draw_circle(arg_coord(L, 1), arg_coord(L, 2), arg_coord(L, 3), arg_coord(L, 4),
                      arg_int(L, 5));
  draw_timer(profiler);
  return 0;
}

int fun_set_color(lua_State* L) {
  int n = lua_gettop(L);
  require_args(L, 3);
  require_numbers(L, 1, n < 4 ? n : 4);
  OBJECT* global = global_object(L);
  if (n >= 5 || !global) return 0;
  global->set("color_r", arg_int(L, 1));
  global->set("color_g", arg_int(L, 2));
  global->set("color_b", arg_int(L, 3));
  global->set("color_a", n == 4 ? arg_int(L, 4) : 255);
  return 0;
}

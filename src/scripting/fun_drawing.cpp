// Script functions that draw: whole images, sprite frames, lines, rectangles and circles,
// and the drawing colour. Positions are logical 800 x 600 coordinates, halved in
// low-resolution mode where the display and every bitmap are half size. Drawing is timed
// on the "DRAW" timer; every path that starts it stops it.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include "core/game.h"
#include "objects/image.h"
#include "objects/sprite.h"
#include "scripting/args.h"
#include "scripting/drawing.h"
#include "scripting/functions.h"

namespace {

void draw_timer() {
  THE_GAME::inst()->timer(TIMER_DRAW);
}

// Looks up the image named by argument 1, then starts the "DRAW" timer; answers its
// bitmap, or none when there is nothing to draw (the timer runs either way).
ALLEGRO_BITMAP* begin_image_draw(lua_State* L) {
  OBJECT* obj = THE_GAME::inst()->find_object_varval(T_IMAGE, "name", arg_str(L, 1));
  O_IMAGE* image = obj ? obj->to_image() : nullptr;
  draw_timer();
  return image ? image->get_bmp() : nullptr;
}

void draw_whole_image(ALLEGRO_BITMAP* bmp, float x, float y, float scale, float alpha,
                      const PICTURE_SETTINGS& s) {
  if (s.low_res) {
    x *= 0.5f;
    y *= 0.5f;
  }
  set_blending(s.lighting ? LIGHTING_BLENDING : PICTURE_BLENDING);
  ALLEGRO_COLOR color = picture_color(s, alpha);
  float w = static_cast<float>(al_get_bitmap_width(bmp));
  float h = static_cast<float>(al_get_bitmap_height(bmp));
  if (s.no_rotate) {
    al_draw_tinted_scaled_bitmap(bmp, color, 0, 0, w, h, x, y, scale * w, scale * h, 0);
  } else {
    al_draw_tinted_scaled_rotated_bitmap(bmp, color, 0, 0, x, y, scale, scale,
                                         static_cast<float>(s.eye_a), 0);
  }
  set_blending(PICTURE_BLENDING);
}

// The whole bitmap scaled to (x, y), untinted when `alpha` is none.
void draw_scaled_image(ALLEGRO_BITMAP* bmp, float x, float y, float scale, const float* alpha) {
  if (global_flag(global_object(), "low_res")) {
    x *= 0.5f;
    y *= 0.5f;
  }
  float w = static_cast<float>(al_get_bitmap_width(bmp));
  float h = static_cast<float>(al_get_bitmap_height(bmp));
  set_blending(PICTURE_BLENDING);
  if (alpha) {
    ALLEGRO_COLOR color = al_map_rgba_f(*alpha, *alpha, *alpha, *alpha);
    al_draw_tinted_scaled_bitmap(bmp, color, 0, 0, w, h, x, y, scale * w, scale * h, 0);
  } else {
    al_draw_scaled_bitmap(bmp, 0, 0, w, h, x, y, scale * w, scale * h, 0);
  }
  set_blending(PICTURE_BLENDING);
}

// One frame of a sprite as draw_sprite takes it, its source halved in low resolution.
struct SPRITE_FRAME {
  int image = 0;
  int x = 0, y = 0, w = 0, h = 0;
  bool flip = false;
};

SPRITE_FRAME find_frame(O_SPRITE* sprite, const char* group, int index, bool low_res) {
  SPRITE_FRAME f;
  sprite->get_image(group, index, &f.image, &f.x, &f.y, &f.w, &f.h, &f.flip);
  if (low_res) {
    f.x /= 2;
    f.y /= 2;
    f.w /= 2;
    f.h /= 2;
  }
  return f;
}

struct SPRITE_PLACE {
  float x, y, scale, alpha, dx, dy;
};

void draw_frame(ALLEGRO_BITMAP* bmp, const SPRITE_FRAME& f, SPRITE_PLACE at, double sprite_scale,
                const PICTURE_SETTINGS& s) {
  float cx = 0.0f, cy = 0.0f;  // lighting turns about the top-left corner
  if (!s.lighting) {
    cx = static_cast<float>(f.w * 0.5 - at.dx);  // the bottom middle: where a character stands
    cy = static_cast<float>(f.h) - at.dy;
  }
  set_blending(s.lighting ? LIGHTING_BLENDING : PICTURE_BLENDING);
  float scale = static_cast<float>(at.scale * sprite_scale);
  al_draw_tinted_scaled_rotated_bitmap_region(
      bmp, static_cast<float>(f.x), static_cast<float>(f.y), static_cast<float>(f.w),
      static_cast<float>(f.h), picture_color(s, at.alpha), cx, cy, at.x, at.y, scale, scale,
      static_cast<float>(s.eye_a), f.flip ? ALLEGRO_FLIP_HORIZONTAL : 0);
  set_blending(PICTURE_BLENDING);
}

struct LINE {
  float x1, y1, x2, y2;
};

// The four coordinates in arguments first..first+3, halved in low resolution.
LINE read_line(lua_State* L, OBJECT* global) {
  LINE l{arg_float(L, 1), arg_float(L, 2), arg_float(L, 3), arg_float(L, 4)};
  if (global_flag(global, "low_res")) {
    l.x1 *= 0.5f;
    l.y1 *= 0.5f;
    l.x2 *= 0.5f;
    l.y2 *= 0.5f;
  }
  return l;
}

}  // namespace

int fun_draw_image(lua_State* L) {
  int n = lua_gettop(L);
  require_args(L, 3);
  require_string(L, 1);
  require_numbers(L, 2, n < 5 ? n : 5);
  float x = arg_float(L, 2);
  float y = arg_float(L, 3);
  float scale = n >= 4 ? arg_float(L, 4) : 1.0f;
  float alpha = n >= 5 ? arg_float(L, 5) : 1.0f;
  if (ALLEGRO_BITMAP* bmp = begin_image_draw(L)) {
    draw_whole_image(bmp, x, y, scale, alpha, read_picture_settings(global_object()));
  }
  draw_timer();
  return 0;
}

int fun_draw_image_alpha(lua_State* L) {
  require_args(L, 4);
  require_string(L, 1);
  require_numbers(L, 2, 4);
  float x = arg_float(L, 2);
  float y = arg_float(L, 3);
  float alpha = arg_float(L, 4);
  if (ALLEGRO_BITMAP* bmp = begin_image_draw(L)) {
    ALLEGRO_COLOR color = al_map_rgba_f(alpha, alpha, alpha, alpha);
    set_blending(PICTURE_BLENDING);
    if (global_flag(global_object(), "low_res")) {
      float w = static_cast<float>(al_get_bitmap_width(bmp));
      float h = static_cast<float>(al_get_bitmap_height(bmp));
      al_draw_tinted_scaled_bitmap(bmp, color, 0, 0, w, h, x * 0.5f, y * 0.5f, w, h, 0);
    } else {
      al_draw_tinted_bitmap(bmp, color, x, y, 0);
    }
    set_blending(PICTURE_BLENDING);
  }
  draw_timer();
  return 0;
}

int fun_draw_image_scaled(lua_State* L) {
  require_args(L, 4);
  require_string(L, 1);
  require_numbers(L, 2, 4);
  float x = arg_float(L, 2);
  float y = arg_float(L, 3);
  float scale = arg_float(L, 4);
  if (ALLEGRO_BITMAP* bmp = begin_image_draw(L)) draw_scaled_image(bmp, x, y, scale, nullptr);
  draw_timer();
  return 0;
}

int fun_draw_image_scaled_a(lua_State* L) {
  require_args(L, 4);
  require_args_incorrect(L, 5);
  require_string(L, 1);
  require_numbers(L, 2, 5);
  float x = arg_float(L, 2);
  float y = arg_float(L, 3);
  float scale = arg_float(L, 4);
  float alpha = arg_float(L, 5);
  if (ALLEGRO_BITMAP* bmp = begin_image_draw(L)) draw_scaled_image(bmp, x, y, scale, &alpha);
  draw_timer();
  return 0;
}

int fun_draw_sprite(lua_State* L) {
  int n = lua_gettop(L);
  require_args(L, 7);
  require_string(L, 1);
  require_string(L, 2);
  require_numbers(L, 3, n < 9 ? n : 9);
  THE_GAME* game = THE_GAME::inst();
  OBJECT* obj = game->find_object_varval(T_SPRITE, "name", arg_str(L, 1));
  O_SPRITE* sprite = obj ? obj->to_sprite() : nullptr;
  if (!sprite) return 0;
  SPRITE_PLACE at{arg_float(L, 4),
                  arg_float(L, 5),
                  arg_float(L, 6),
                  arg_float(L, 7),
                  n >= 8 ? arg_float(L, 8) : 0.0f,
                  n >= 9 ? arg_float(L, 9) : 0.0f};
  if (!(at.alpha > 0.01)) return 0;
  double sprite_scale = sprite->get_double("scale");
  PICTURE_SETTINGS s = read_picture_settings(global_object());
  SPRITE_FRAME frame = find_frame(sprite, arg_str(L, 2), arg_int(L, 3), s.low_res);
  if (s.low_res) {
    at.x *= 0.5f;
    at.y *= 0.5f;
    at.dx *= 0.5f;
    at.dy *= 0.5f;
  }
  if (frame.image == 0) return 0;
  draw_timer();
  OBJECT* img = game->find_object(frame.image, T_IMAGE);
  O_IMAGE* image = img ? img->to_image() : nullptr;
  if (ALLEGRO_BITMAP* bmp = image ? image->get_bmp() : nullptr) {
    draw_frame(bmp, frame, at, sprite_scale, s);
  }
  draw_timer();
  return 0;
}

int fun_draw_line(lua_State* L) {
  require_args(L, 5);
  require_numbers(L, 1, 5);
  draw_timer();
  OBJECT* global = global_object();
  LINE l = read_line(L, global);
  set_blending(SHAPE_BLENDING);
  al_draw_line(l.x1, l.y1, l.x2, l.y2, drawing_color(global), arg_float(L, 5));
  draw_timer();
  return 0;
}

int fun_draw_filled_rectangle(lua_State* L) {
  require_args(L, 4);
  require_numbers(L, 1, 4);
  draw_timer();
  OBJECT* global = global_object();
  LINE l = read_line(L, global);
  set_blending(SHAPE_BLENDING);
  al_draw_filled_rectangle(l.x1, l.y1, l.x2, l.y2, drawing_color(global));
  draw_timer();
  return 0;
}

int fun_draw_circle(lua_State* L) {
  require_args(L, 5);
  require_numbers(L, 1, 5);
  draw_timer();
  OBJECT* global = global_object();
  float cx = arg_float(L, 1);
  float cy = arg_float(L, 2);
  float r = arg_float(L, 3);
  if (global_flag(global, "low_res")) {
    cx *= 0.5f;
    cy *= 0.5f;
    r *= 0.5f;
  }
  int alpha = arg_int(L, 5);
  if (alpha < 0 || alpha > 255) alpha = 0;
  ALLEGRO_COLOR color = al_map_rgba(0, 0, 0, static_cast<unsigned char>(alpha));
  if (global) {
    color = al_map_rgba(low_byte(global->get_int("color_r")), low_byte(global->get_int("color_g")),
                        low_byte(global->get_int("color_b")), static_cast<unsigned char>(alpha));
  }
  set_blending(SHAPE_BLENDING);
  al_draw_circle(cx, cy, r, color, arg_float(L, 4));
  draw_timer();
  return 0;
}

int fun_set_color(lua_State* L) {
  int n = lua_gettop(L);
  require_args(L, 3);
  require_numbers(L, 1, n < 4 ? n : 4);
  OBJECT* global = global_object();
  if (n >= 5 || !global) return 0;
  global->set("color_r", arg_int(L, 1));
  global->set("color_g", arg_int(L, 2));
  global->set("color_b", arg_int(L, 3));
  global->set("color_a", n == 4 ? arg_int(L, 4) : 255);
  return 0;
}

// The renderer: blending, tints, low-resolution halving, value checks and held-back
// bitmap drawing in one place. Pictures go into the quad batch (quad_batch.h) when the
// target is OpenGL's, else into Allegro's deferred drawing; either sends its draws when
// the texture or blender changes, and everything else that would see them out of order
// (primitives, text, target changes, pixel reads, flips) sends them here first.
#include "render/renderer.h"

#include <allegro5/allegro_primitives.h>

#include <cfloat>
#include <cmath>

#include "objects/image.h"
#include "objects/object.h"
#include "objects/object_table.h"
#include "platform/device.h"
#include "render/quad_batch.h"
#include "values/varset.h"

namespace {

// Radii beyond this many pixels are refused: the primitives add-on turns the radius into
// a segment count, which overflows long before a circle could be seen.
constexpr double MAX_RADIUS = 1e6;

bool held = false;  // deferred bitmap drawing is on
bool hooked = false;

struct BLENDER {
  int op, src, dst;
};

BLENDER blender_of(BLENDING blending) {
  switch (blending) {
    case LIGHTING_BLENDING:
      return {ALLEGRO_DEST_MINUS_SRC, ALLEGRO_ONE, ALLEGRO_ONE};
    case SHAPE_BLENDING:
      return {ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA};
    case PICTURE_BLENDING:
    default:
      return {ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA};
  }
}

// Images decode and drop their bitmaps in the middle of drawing (decoding may change the
// target and the blender, a dropped bitmap may still be in the batch): send it first.
void hook_images() {
  if (hooked) return;
  hooked = true;
  O_IMAGE::before_bitmap_change = render::flush;
}

// Sends what Allegro's deferred drawing holds and stops holding.
void release_held() {
  if (!held) return;
  held = false;
  al_hold_bitmap_drawing(false);
}

// Bitmap draws from here on are held.
void hold(BLENDING blending) {
  render::set_blending(blending);
  if (!held) {
    hook_images();
    al_hold_bitmap_drawing(true);
    held = true;
  }
}

// Anything that is not a bitmap draw.
void unheld(BLENDING blending) {
  render::flush();
  render::set_blending(blending);
}

bool region_inside(ALLEGRO_BITMAP* bmp, const render::quads::PLACEMENT& at) {
  return at.sx >= 0 && at.sy >= 0 &&
         at.sx + at.sw <= static_cast<float>(al_get_bitmap_width(bmp)) &&
         at.sy + at.sh <= static_cast<float>(al_get_bitmap_height(bmp));
}

// A region of a bitmap: into the quad batch when the target is OpenGL's, else through
// Allegro's deferred drawing (the same placement: every Allegro bitmap draw is this one
// with some values fixed). Allegro clips regions reaching outside the bitmap; those go
// its way too.
void draw_region(ALLEGRO_BITMAP* bmp, ALLEGRO_COLOR tint, const render::quads::PLACEMENT& at,
                 BLENDING blending) {
  render::set_blending(blending);
  if (region_inside(bmp, at) && render::quads::usable(bmp)) {
    release_held();
    hook_images();
    BLENDER now = blender_of(blending);
    render::quads::add(bmp, tint, at, {now.op, now.src, now.dst});
    return;
  }
  render::quads::flush();
  hold(blending);
  al_draw_tinted_scaled_rotated_bitmap_region(bmp, at.sx, at.sy, at.sw, at.sh, tint, at.cx, at.cy,
                                              at.dx, at.dy, at.xscale, at.yscale, at.angle,
                                              at.flip ? ALLEGRO_FLIP_HORIZONTAL : 0);
}

float width_of(ALLEGRO_BITMAP* bmp) {
  return static_cast<float>(al_get_bitmap_width(bmp));
}

float height_of(ALLEGRO_BITMAP* bmp) {
  return static_cast<float>(al_get_bitmap_height(bmp));
}

// The whole bitmap scaled to dw x dh with its top-left corner at (x, y), the way
// Allegro's scaled draws turn a size into a scale.
render::quads::PLACEMENT scaled_to(ALLEGRO_BITMAP* bmp, float x, float y, float dw, float dh) {
  float w = width_of(bmp), h = height_of(bmp);
  return {0, 0, w, h, 0, 0, x, y, dw / w, dh / h, 0, false};
}

bool drawable(double v) {
  return std::isfinite(v) && std::fabs(v) <= FLT_MAX;  // also fits a float
}

bool drawable(double a, double b) {
  return drawable(a) && drawable(b);
}

// A size Allegro can draw: not negative, not NaN.
bool drawable_size(double v) {
  return drawable(v) && v >= 0.0;
}

// What the renderer was handed: where it draws, and whose global object it reads.
const DEVICE* device = nullptr;
OBJECT_TABLE* objects = nullptr;

OBJECT* global() {
  return objects ? objects->global() : nullptr;
}

// The global object's picture settings, read again only when the global object or one
// of its variables changed: a frame draws thousands of pictures with the same ones.
struct SETTINGS_CACHE {
  int global_id = 0;
  const VARSET* vars = nullptr;
  unsigned long long generation = 0;
  PICTURE_SETTINGS settings;
};
SETTINGS_CACHE cache;

const PICTURE_SETTINGS& settings() {
  OBJECT* g = global();
  const VARSET* vars = g ? g->get_varset() : nullptr;
  int id = g ? g->get_id() : 0;
  unsigned long long generation = vars ? vars->get_generation() : 0;
  if (id != cache.global_id || vars != cache.vars || generation != cache.generation) {
    cache.settings = read_picture_settings(g);
    cache.global_id = id;
    cache.vars = vars;
    cache.generation = generation;
  }
  return cache.settings;
}

bool low_res() {
  return settings().low_res;
}

// A logical coordinate in target pixels.
float px(double v, bool half) {
  float f = static_cast<float>(v);
  return half ? f * 0.5f : f;
}

}  // namespace

PICTURE_SETTINGS read_picture_settings(OBJECT* global) {
  PICTURE_SETTINGS s;
  if (!global) return s;
  s.tint_r = global->get_double("tint_r");
  s.tint_g = global->get_double("tint_g");
  s.tint_b = global->get_double("tint_b");
  s.tint_a = global->get_double("tint_a");
  s.eye_a = global->get_double("eye_a");
  s.lighting = global->get_bool("draw_lighting");
  s.no_rotate = global->get_bool("no_rotate");
  s.low_res = global->get_bool("low_res");
  return s;
}

ALLEGRO_COLOR picture_color(const PICTURE_SETTINGS& s, float alpha) {
  double a = alpha;
  return al_map_rgba_f(static_cast<float>(a * s.tint_r), static_cast<float>(a * s.tint_g),
                       static_cast<float>(a * s.tint_b), static_cast<float>(a * s.tint_a));
}

ALLEGRO_COLOR drawing_color(OBJECT* global) {
  if (!global) return al_map_rgba(0, 0, 0, 0);
  return al_map_rgba(low_byte(global->get_int("color_r")), low_byte(global->get_int("color_g")),
                     low_byte(global->get_int("color_b")), low_byte(global->get_int("color_a")));
}

LETTERBOX letterbox(double W, double H, double w, double h) {
  double s = h / H;  // buffer pixels per display pixel when the heights match
  double dw = w / s;
  if (dw > W) {
    s = w / W;
    dw = w / s;
  }
  double dh = h / s;
  return {W * 0.5 - dw * 0.5, H * 0.5 - dh * 0.5, dw, dh};
}

namespace render {

void attach(const DEVICE* drawn_on, OBJECT_TABLE* settings_from) {
  flush();
  device = drawn_on;
  objects = settings_from;
}

// Sets the blender unless it is already set; a change sends the held batch first, which
// was meant for the old blender.
void set_blending(BLENDING blending) {
  BLENDER want = blender_of(blending);
  int op, src, dst, alpha_op, alpha_src, alpha_dst;
  al_get_separate_blender(&op, &src, &dst, &alpha_op, &alpha_src, &alpha_dst);
  if (op == want.op && src == want.src && dst == want.dst && alpha_op == want.op &&
      alpha_src == want.src && alpha_dst == want.dst) {
    return;
  }
  flush();
  al_set_blender(want.op, want.src, want.dst);
}

void flush() {
  quads::flush();
  release_held();
}

ALLEGRO_BITMAP* screen_for_reading() {
  flush();
  ALLEGRO_BITMAP* buffer = device ? device->get_screenbuf() : nullptr;
  ALLEGRO_DISPLAY* display = device ? device->get_display() : nullptr;
  if (buffer) return buffer;
  if (display) return al_get_backbuffer(display);
  return al_get_target_bitmap();
}

void begin_frame() {
  flush();
  ALLEGRO_BITMAP* target = device ? device->get_screenbuf() : nullptr;
  ALLEGRO_DISPLAY* display = device ? device->get_display() : nullptr;
  if (!target && display) target = al_get_backbuffer(display);
  if (!target) return;
  al_set_target_bitmap(target);
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));
}

void end_frame() {
  flush();
  ALLEGRO_DISPLAY* display = device ? device->get_display() : nullptr;
  ALLEGRO_BITMAP* buffer = device ? device->get_screenbuf() : nullptr;
  if (!display || !buffer) return;
  al_set_target_backbuffer(display);
  double w = al_get_bitmap_width(buffer);
  double h = al_get_bitmap_height(buffer);
  LETTERBOX box = letterbox(al_get_display_width(display), al_get_display_height(display), w, h);
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);  // stays: the next frame clears
  al_draw_scaled_bitmap(buffer, 0, 0, w, h, box.left, box.top, box.width, box.height, 0);
}

void flip() {
  flush();
  al_flip_display();
}

void clear_display(ALLEGRO_DISPLAY* display) {
  flush();
  al_set_target_backbuffer(display);
  al_clear_to_color(al_map_rgb(0, 0, 0));
  al_flip_display();
}

void draw_image(ALLEGRO_BITMAP* bmp, double x, double y, double scale, double alpha) {
  if (!drawable(x, y) || !drawable(scale) || !drawable(alpha)) return;
  const PICTURE_SETTINGS& s = settings();
  if (!drawable(s.eye_a)) return;
  ALLEGRO_COLOR color = picture_color(s, static_cast<float>(alpha));
  float fscale = static_cast<float>(scale);
  float w = width_of(bmp), h = height_of(bmp);
  float tx = px(x, s.low_res), ty = px(y, s.low_res);
  quads::PLACEMENT at =
      s.no_rotate
          ? scaled_to(bmp, tx, ty, fscale * w, fscale * h)
          : quads::PLACEMENT{
                0, 0, w, h, 0, 0, tx, ty, fscale, fscale, static_cast<float>(s.eye_a), false};
  draw_region(bmp, color, at, s.lighting ? LIGHTING_BLENDING : PICTURE_BLENDING);
  if (s.lighting) set_blending(PICTURE_BLENDING);  // draw_region left the blender it set
}

void draw_image_alpha(ALLEGRO_BITMAP* bmp, double x, double y, double alpha) {
  if (!drawable(x, y) || !drawable(alpha)) return;
  float a = static_cast<float>(alpha);
  ALLEGRO_COLOR color = al_map_rgba_f(a, a, a, a);
  bool half = low_res();
  draw_region(bmp, color, scaled_to(bmp, px(x, half), px(y, half), width_of(bmp), height_of(bmp)),
              PICTURE_BLENDING);
}

void draw_image_scaled(ALLEGRO_BITMAP* bmp, double x, double y, double scale, const double* alpha) {
  if (!drawable(x, y) || !drawable(scale) || (alpha && !drawable(*alpha))) return;
  bool half = low_res();
  float fscale = static_cast<float>(scale);
  ALLEGRO_COLOR color = al_map_rgba_f(1, 1, 1, 1);  // Allegro's untinted draws use white
  if (alpha) {
    float a = static_cast<float>(*alpha);
    color = al_map_rgba_f(a, a, a, a);
  }
  draw_region(
      bmp, color,
      scaled_to(bmp, px(x, half), px(y, half), fscale * width_of(bmp), fscale * height_of(bmp)),
      PICTURE_BLENDING);
}

void draw_sprite_frame(ALLEGRO_BITMAP* bmp, const SPRITE_FRAME& frame, const SPRITE_PLACE& at) {
  if (!drawable(at.x, at.y) || !drawable(at.dx, at.dy) || !drawable(at.scale)) return;
  const PICTURE_SETTINGS& s = settings();
  if (!drawable(s.eye_a)) return;
  SPRITE_FRAME f = frame;
  float x = px(at.x, s.low_res), y = px(at.y, s.low_res);
  float dx = px(at.dx, s.low_res), dy = px(at.dy, s.low_res);
  if (s.low_res) {  // the sheet is half size too
    f.x /= 2;
    f.y /= 2;
    f.w /= 2;
    f.h /= 2;
  }
  float cx = 0.0f, cy = 0.0f;  // lighting turns about the top-left corner
  if (!s.lighting) {
    cx = static_cast<float>(f.w * 0.5 - dx);  // the bottom middle: where a character stands
    cy = static_cast<float>(f.h) - dy;
  }
  float scale = static_cast<float>(at.scale);
  quads::PLACEMENT place{static_cast<float>(f.x),
                         static_cast<float>(f.y),
                         static_cast<float>(f.w),
                         static_cast<float>(f.h),
                         cx,
                         cy,
                         x,
                         y,
                         scale,
                         scale,
                         static_cast<float>(s.eye_a),
                         f.flip};
  draw_region(bmp, picture_color(s, static_cast<float>(at.alpha)), place,
              s.lighting ? LIGHTING_BLENDING : PICTURE_BLENDING);
  if (s.lighting) set_blending(PICTURE_BLENDING);  // draw_region left the blender it set
}

void draw_line(double x1, double y1, double x2, double y2, double thickness) {
  if (!drawable(x1, y1) || !drawable(x2, y2) || !drawable_size(thickness)) return;
  OBJECT* g = global();
  bool half = g && g->get_bool("low_res");
  unheld(SHAPE_BLENDING);
  al_draw_line(px(x1, half), px(y1, half), px(x2, half), px(y2, half), drawing_color(g),
               static_cast<float>(thickness));
}

void draw_filled_rectangle(double x1, double y1, double x2, double y2) {
  if (!drawable(x1, y1) || !drawable(x2, y2)) return;
  OBJECT* g = global();
  bool half = g && g->get_bool("low_res");
  unheld(SHAPE_BLENDING);
  al_draw_filled_rectangle(px(x1, half), px(y1, half), px(x2, half), px(y2, half),
                           drawing_color(g));
}

void draw_circle(double cx, double cy, double r, double thickness, int alpha) {
  if (!drawable(cx, cy) || !drawable_size(r) || r > MAX_RADIUS || !drawable_size(thickness)) {
    return;
  }
  OBJECT* g = global();
  bool half = g && g->get_bool("low_res");
  if (alpha < 0 || alpha > 255) alpha = 0;
  ALLEGRO_COLOR color = al_map_rgba(0, 0, 0, static_cast<unsigned char>(alpha));
  if (g) {
    color = al_map_rgba(low_byte(g->get_int("color_r")), low_byte(g->get_int("color_g")),
                        low_byte(g->get_int("color_b")), static_cast<unsigned char>(alpha));
  }
  unheld(SHAPE_BLENDING);
  al_draw_circle(px(cx, half), px(cy, half), px(r, half), color, static_cast<float>(thickness));
}

void draw_text(ALLEGRO_FONT* font, const ALLEGRO_USTR* text, int align, double x, double y) {
  if (!drawable(x, y)) return;
  OBJECT* g = global();
  bool half = g && g->get_bool("low_res");
  unheld(SHAPE_BLENDING);
  al_draw_ustr(font, drawing_color(g), px(x, half), px(y, half), align, text);
}

void text_size(ALLEGRO_FONT* font, const ALLEGRO_USTR* text, int* w, int* h) {
  flush();  // a glyph seen for the first time is drawn into the font's cache bitmap
  int bx, by;
  al_get_ustr_dimensions(font, text, &bx, &by, w, h);
}

void fill_rect_pixels(float x1, float y1, float x2, float y2, ALLEGRO_COLOR color) {
  unheld(SHAPE_BLENDING);
  al_draw_filled_rectangle(x1, y1, x2, y2, color);
}

void draw_text_pixels(ALLEGRO_FONT* font, ALLEGRO_COLOR color, float x, float y, int align,
                      const char* utf8) {
  unheld(SHAPE_BLENDING);
  al_draw_text(font, color, x, y, align, utf8);
}

}  // namespace render

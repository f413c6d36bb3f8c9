// The quad batch. Vertices are placed and textured exactly as Allegro's own bitmap
// drawing places them (the same transform steps, the same texture-coordinate sums, the
// same two triangles a quad), so a picture lands on the same pixels either way; only
// the way they reach OpenGL differs.
#include "render/quad_batch.h"

// The system's OpenGL header first, with the prototypes of the calls after 1.1 (Allegro's
// header would otherwise hide them behind its own extension loader).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
// clang-format off
#include <allegro5/allegro_opengl.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace render::quads {
namespace {

struct VERTEX {
  float x, y, u, v;
  float r, g, b, a;
};

// Six vertices a quad, its two triangles as Allegro's own drawing sends them. Without
// indices Mesa's software rasteriser bins and fills a quad of two triangles faster.
std::vector<VERTEX> vertices;
GLuint texture = 0;
bool enabled = true;
// Every quad of the batch lies on whole pixels, unscaled and unturned: each pixel's
// centre then falls on a texel's centre, where linear filtering gives the texel itself,
// so the cheaper nearest-texel sampling draws the very same pixels.
bool texel_exact = true;
int blender[6] = {};

// The batch's bitmap and target as usable() and add() found them. Bitmaps are made,
// changed and destroyed only after a flush, so while the batch holds quads these facts
// stand, and a sprite drawn right after another from the same bitmap skips a dozen
// questions to Allegro.
struct KNOWN_BITMAP {
  ALLEGRO_BITMAP* bmp = nullptr;
  ALLEGRO_BITMAP* target = nullptr;
  GLuint texture = 0;
  float w = 0, h = 0;    // the bitmap's size
  float tw = 0, th = 0;  // its texture's
};
KNOWN_BITMAP known;

bool known_now(ALLEGRO_BITMAP* bmp) {
  return !vertices.empty() && bmp == known.bmp && al_get_target_bitmap() == known.target;
}

void learn(ALLEGRO_BITMAP* bmp) {
  int true_w = 0, true_h = 0;
  al_get_opengl_texture_size(bmp, &true_w, &true_h);
  known = {bmp,
           al_get_target_bitmap(),
           al_get_opengl_texture(bmp),
           static_cast<float>(al_get_bitmap_width(bmp)),
           static_cast<float>(al_get_bitmap_height(bmp)),
           static_cast<float>(true_w),
           static_cast<float>(true_h)};
}

GLenum gl_factor(int factor) {
  switch (factor) {
    case ALLEGRO_ZERO:
      return GL_ZERO;
    case ALLEGRO_ONE:
      return GL_ONE;
    case ALLEGRO_ALPHA:
      return GL_SRC_ALPHA;
    case ALLEGRO_INVERSE_ALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case ALLEGRO_SRC_COLOR:
      return GL_SRC_COLOR;
    case ALLEGRO_DEST_COLOR:
      return GL_DST_COLOR;
    case ALLEGRO_INVERSE_SRC_COLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case ALLEGRO_INVERSE_DEST_COLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case ALLEGRO_CONST_COLOR:
      return GL_CONSTANT_COLOR;
    case ALLEGRO_INVERSE_CONST_COLOR:
      return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
      return GL_ONE;
  }
}

GLenum gl_equation(int op) {
  switch (op) {
    case ALLEGRO_SRC_MINUS_DEST:
      return GL_FUNC_SUBTRACT;
    case ALLEGRO_DEST_MINUS_SRC:
      return GL_FUNC_REVERSE_SUBTRACT;
    default:
      return GL_FUNC_ADD;
  }
}

// The blender as Allegro sets it before each of its own draws.
void apply_blender() {
  ALLEGRO_COLOR c = al_get_blend_color();
  glEnable(GL_BLEND);
  glBlendColor(c.r, c.g, c.b, c.a);
  glBlendEquationSeparate(gl_equation(blender[0]), gl_equation(blender[3]));
  glBlendFuncSeparate(gl_factor(blender[1]), gl_factor(blender[2]), gl_factor(blender[4]),
                      gl_factor(blender[5]));
}

bool whole(float v) {
  return std::floor(v) == v;  // false for NaN; never converts out of range
}

bool lies_on_texels(const PLACEMENT& at, const VERTEX* q) {
  return at.angle == 0 && (at.xscale == 1 || at.xscale == -1) && at.yscale == 1 && whole(at.sx) &&
         whole(at.sy) && whole(at.sw) && whole(at.sh) && whole(q[1].x) && whole(q[1].y) &&
         whole(q[2].x) && whole(q[2].y);
}

// Nearest sampling for a texel-exact batch, on the texture bound; answers the filters
// to put back.
void sample_nearest(GLint saved[2]) {
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &saved[0]);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &saved[1]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void restore_sampling(const GLint saved[2]) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, saved[0]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, saved[1]);
}

void draw() {
  const VERTEX* base = vertices.data();
  glVertexPointer(2, GL_FLOAT, sizeof(VERTEX), &base->x);
  glTexCoordPointer(2, GL_FLOAT, sizeof(VERTEX), &base->u);
  glColorPointer(4, GL_FLOAT, sizeof(VERTEX), &base->r);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
}

// The region's corner (px, py) through the steps Allegro takes for a transformed draw:
// mirror, move the centre to the origin, scale, turn, move to the destination.
void place_general(const PLACEMENT& at, const float corners[4][2], VERTEX* out) {
  ALLEGRO_TRANSFORM t;
  al_identity_transform(&t);
  if (at.flip) {
    al_scale_transform(&t, -1, 1);
    al_translate_transform(&t, at.sw, 0);
  }
  al_translate_transform(&t, -at.cx, -at.cy);
  al_scale_transform(&t, at.xscale, at.yscale);
  al_rotate_transform(&t, at.angle);
  al_translate_transform(&t, at.dx, at.dy);
  for (int i = 0; i < 4; ++i) {
    float x = corners[i][0], y = corners[i][1], z = 0;
    al_transform_coordinates_3d(&t, &x, &y, &z);
    out[i].x = x;
    out[i].y = y;
  }
}

// The same for the common case, unturned and unmirrored, without the matrix: the same
// float operations in the same order.
void place_plain(const PLACEMENT& at, const float corners[4][2], VERTEX* out) {
  float ox = -at.cx * at.xscale + at.dx;
  float oy = -at.cy * at.yscale + at.dy;
  for (int i = 0; i < 4; ++i) {
    out[i].x = at.xscale * corners[i][0] + ox;
    out[i].y = at.yscale * corners[i][1] + oy;
  }
}

}  // namespace

bool usable(ALLEGRO_BITMAP* bmp) {
  if (enabled && known_now(bmp)) return true;
  ALLEGRO_BITMAP* target = al_get_target_bitmap();
  ALLEGRO_DISPLAY* display = al_get_current_display();
  if (!enabled || !bmp || !target || !display ||
      !(al_get_display_flags(display) & ALLEGRO_OPENGL)) {
    return false;
  }
  if ((al_get_bitmap_flags(bmp) | al_get_bitmap_flags(target)) & ALLEGRO_MEMORY_BITMAP) {
    return false;
  }
  if (al_is_sub_bitmap(bmp) || al_is_sub_bitmap(target) || al_is_bitmap_locked(bmp) ||
      al_is_bitmap_locked(target)) {
    return false;
  }
  return al_get_opengl_texture(bmp) != 0;
}

void add(ALLEGRO_BITMAP* bmp, ALLEGRO_COLOR tint, const PLACEMENT& at, BLENDER_NOW blender_now) {
  if (!known_now(bmp)) {
    ALLEGRO_BITMAP* batch_target = known.target;
    learn(bmp);
    if (!vertices.empty() && (known.texture != texture || known.target != batch_target)) flush();
  }
  const int now[6] = {blender_now.op, blender_now.src, blender_now.dst,
                      blender_now.op, blender_now.src, blender_now.dst};
  if (!vertices.empty() && !std::equal(now, now + 6, blender)) flush();
  if (vertices.empty()) {
    texture = known.texture;
    texel_exact = true;
    std::copy(now, now + 6, blender);
    vertices.reserve(6 * 256);
  }
  const float w = known.w, h = known.h, tw = known.tw, th = known.th;
  float tex_l = 0 + at.sx / tw;
  float tex_t = h / th - at.sy / th;
  float tex_r = w / tw - (w - at.sx - at.sw) / tw;
  float tex_b = 0 + (h - at.sy - at.sh) / th;

  // Bottom left, top left, bottom right, top right.
  const float corners[4][2] = {{0, at.sh}, {0, 0}, {at.sw, at.sh}, {at.sw, 0}};
  VERTEX q[4];
  if (at.flip || at.angle != 0) {
    place_general(at, corners, q);
  } else {
    place_plain(at, corners, q);
  }
  const float u[4] = {tex_l, tex_l, tex_r, tex_r};
  const float v[4] = {tex_b, tex_t, tex_b, tex_t};
  for (int i = 0; i < 4; ++i) {
    q[i].u = u[i];
    q[i].v = v[i];
    q[i].r = tint.r;
    q[i].g = tint.g;
    q[i].b = tint.b;
    q[i].a = tint.a;
  }
  texel_exact = texel_exact && lies_on_texels(at, q);
  // Allegro's triangles: (bottom left, top left, bottom right), (top left, top right,
  // bottom right).
  for (int corner : {0, 1, 2, 1, 3, 2}) vertices.push_back(q[corner]);
}

void flush() {
  if (vertices.empty()) return;
  apply_blender();
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint filters[2];
  if (texel_exact) sample_nearest(filters);
  glDisableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  draw();
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  if (texel_exact) restore_sampling(filters);
  glDisable(GL_TEXTURE_2D);
  vertices.clear();
}

bool pending() {
  return !vertices.empty();
}

void set_enabled(bool on) {
  flush();
  enabled = on;
}

}  // namespace render::quads

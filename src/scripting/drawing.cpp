// Blenders, global drawing settings, text escapes and text clamping shared by the
// drawing, text and sprite script functions.
#include "scripting/drawing.h"

#include "core/utils.h"
#include "objects/object.h"

namespace {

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

// The character an escape "{" + `code` stands for; -1 for an unlisted code.
int escaped_char(unsigned char code) {
  switch (code) {
    case '&':
      return 0xD5;  // Õ
    case '6':
      return 0xF5;  // õ
    case 'A':
      return 0xC4;  // Ä
    case 'O':
      return 0xD6;  // Ö
    case 'U':
      return 0xDC;  // Ü
    case 'a':
      return 0xE4;  // ä
    case 'o':
      return 0xF6;  // ö
    case 'u':
      return 0xFC;  // ü
    case '{':
      return '{';
    default:
      return -1;
  }
}

constexpr float SCREEN_W = 800.0f;
constexpr float SCREEN_H = 600.0f;

}  // namespace

void set_blending(BLENDING blending) {
  BLENDER want = blender_of(blending);
  int op, src, dst, alpha_op, alpha_src, alpha_dst;
  al_get_separate_blender(&op, &src, &dst, &alpha_op, &alpha_src, &alpha_dst);
  if (op == want.op && src == want.src && dst == want.dst && alpha_op == want.op &&
      alpha_src == want.src && alpha_dst == want.dst) {
    return;
  }
  al_set_blender(want.op, want.src, want.dst);
}

bool global_flag(OBJECT* global, const char* name) {
  return global && global->get_bool(name);
}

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

ALLEGRO_USTR* convert_text(const char* text) {
  ALLEGRO_USTR* out = al_ustr_new("");
  if (!text) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p == '{') {
      if (!p[1]) break;  // a trailing "{" has no second byte
      ++p;
      int c = escaped_char(*p);
      if (c >= 0) al_ustr_append_chr(out, c);
    } else if (*p < 0x80) {
      al_ustr_append_chr(out, *p);
    }
  }
  return out;
}

// Each overflow is truncated before it is tested, and both horizontal tests use the x
// the script gave.
TEXT_POS clamp_text(TEXT_ALIGN align, float x, float y, int w, int h) {
  const float given = x;
  const float width = static_cast<float>(w);
  switch (align) {
    case TEXT_LEFT: {
      int right = trunc_int(given + width - SCREEN_W);
      if (right > 0) x -= static_cast<float>(right);
      if (trunc_int(given) < 0) x = 0.0f;
      break;
    }
    case TEXT_CENTRE: {
      float half = static_cast<float>(w / 2);
      int right = trunc_int(given + half - SCREEN_W);
      if (right > 0) x -= static_cast<float>(right);
      int left = trunc_int(given - half);
      if (left < 0) x += static_cast<float>(-static_cast<double>(left));
      break;
    }
    case TEXT_RIGHT: {
      int right = trunc_int(given - SCREEN_W);
      if (right > 0) x -= static_cast<float>(right);
      if (trunc_int(given - width) < 0) x = width;
      break;
    }
  }
  if (y < 0.0f) y = 0.0f;
  if (trunc_int(static_cast<float>(h) + y) > SCREEN_H) y = SCREEN_H - static_cast<float>(h);
  return {x, y};
}

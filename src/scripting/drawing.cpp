// Text escapes and text clamping shared by the drawing and text script functions.
#include "scripting/drawing.h"

#include "base/utils.h"
#include "objects/object.h"

namespace {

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

bool global_flag(OBJECT* global, const char* name) {
  return global && global->get_bool(name);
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

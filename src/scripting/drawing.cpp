// Text escapes and text clamping shared by the drawing and text script functions.
#include "scripting/drawing.h"

#include <cstring>

#include "base/log.h"
#include "base/utf8.h"
#include "base/utils.h"
#include "objects/object.h"
#include "platform/font_cover.h"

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

// ASCII needs no look-up: every font the game uses has it, and control characters pass as
// they do under the byte rule.
void append_char(ALLEGRO_USTR* out, int c, const TEXT_RULES& rules) {
  if (c >= 0x80 && rules.cover && !rules.cover->has(c)) {
    if (rules.log_missing && c != REPLACEMENT_CHAR && rules.cover->first_miss(c)) {
      log_line("Font '%s' has no character U+%04X; its replacement is drawn.",
               rules.cover->name().c_str(), static_cast<unsigned>(c));
    }
    c = rules.cover->replacement();
  }
  al_ustr_append_chr(out, c);
}

const unsigned char* bytes(const char* p) {
  return reinterpret_cast<const unsigned char*>(p);
}

ALLEGRO_USTR* convert_bytes(const char* text, size_t size) {
  ALLEGRO_USTR* out = al_ustr_new("");
  const unsigned char* end = bytes(text) + size;
  for (const unsigned char* p = bytes(text); p < end && *p; ++p) {
    if (*p == '{') {
      if (p + 1 >= end || !p[1]) break;  // a trailing "{" has no second byte
      ++p;
      int c = escaped_char(*p);
      if (c >= 0) al_ustr_append_chr(out, c);
    } else if (*p < 0x80) {
      al_ustr_append_chr(out, *p);
    }
  }
  return out;
}

ALLEGRO_USTR* convert_utf8(const char* text, size_t size, const TEXT_RULES& rules) {
  ALLEGRO_USTR* out = al_ustr_new("");
  const unsigned char* p = bytes(text);
  const unsigned char* end = p + size;
  while (p < end && *p) {
    size_t length;
    int c = decode_utf8(p, end, &length);
    p += length;
    if (c != '{') {
      append_char(out, c, rules);
      continue;
    }
    if (p >= end || !*p) break;  // a trailing "{" has no second character
    c = decode_utf8(p, end, &length);
    p += length;
    if (c < 0x80 && (c = escaped_char(static_cast<unsigned char>(c))) >= 0) {
      append_char(out, c, rules);
    }
  }
  return out;
}

constexpr float SCREEN_W = 800.0f;
constexpr float SCREEN_H = 600.0f;

}  // namespace

bool global_flag(OBJECT* global, const char* name) {
  return global && global->get_bool(name);
}

ALLEGRO_USTR* convert_text(const char* text) {
  return convert_text(text, text ? std::strlen(text) : 0, TEXT_RULES{});
}

ALLEGRO_USTR* convert_text(const char* text, size_t size, const TEXT_RULES& rules) {
  if (!text) return al_ustr_new("");
  return rules.utf8 ? convert_utf8(text, size, rules) : convert_bytes(text, size);
}

size_t text_unit(const char* p, const char* end, bool utf8) {
  if (p >= end) return 0;
  size_t length = 1;
  if (utf8) decode_utf8(bytes(p), bytes(end), &length);
  if (*p != '{' || p + length >= end) return length;
  size_t second = 1;  // the escaped character
  if (utf8) decode_utf8(bytes(p + 1), bytes(end), &second);
  return length + second;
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

// Shared pieces of the drawing and text script functions: the two rules that read a
// script text, the text escapes and the on-screen clamping of draw_text. The drawing
// itself is the renderer's.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>  // the text alignments

#include <cstddef>

class OBJECT;
class FONT_COVER;

bool global_flag(OBJECT* global, const char* name);  // false without a global object

// How a script text is read. The byte rule (the default): each byte below 0x80 is its own
// character, bytes above add nothing. UTF-8 (the global "text_utf8"): each code point,
// malformed bytes as U+FFFD, and a character `cover` lacks as the font's replacement,
// logged once per font and character when `log_missing`. "{" escapes work in both.
struct TEXT_RULES {
  bool utf8 = false;
  FONT_COVER* cover = nullptr;
  bool log_missing = false;
};

// Script text (up to its first zero byte or `size`) to an Allegro text; the caller frees
// it with al_ustr_free. Without rules: the byte rule.
ALLEGRO_USTR* convert_text(const char* text);
ALLEGRO_USTR* convert_text(const char* text, size_t size, const TEXT_RULES& rules);

// Bytes of the script text at `p` (before `end`) that make one character, or one escape:
// where a line may be cut.
size_t text_unit(const char* p, const char* end, bool utf8);

enum TEXT_ALIGN {
  TEXT_LEFT = ALLEGRO_ALIGN_LEFT,
  TEXT_CENTRE = ALLEGRO_ALIGN_CENTRE,
  TEXT_RIGHT = ALLEGRO_ALIGN_RIGHT,
};

struct TEXT_POS {
  float x;
  float y;
};

// Where a text of w x h anchored at (x, y) is drawn so that it stays on the 800 x 600
// logical screen.
TEXT_POS clamp_text(TEXT_ALIGN align, float x, float y, int w, int h);

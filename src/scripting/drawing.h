// Shared pieces of the drawing and text script functions: the text escapes and the
// on-screen clamping of draw_text. The drawing itself is the renderer's.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>  // the text alignments

class OBJECT;

bool global_flag(OBJECT* global, const char* name);  // false without a global object

// Script text (ASCII with "{" escapes for the Estonian and German letters) to an
// Allegro text; the caller frees it with al_ustr_free.
ALLEGRO_USTR* convert_text(const char* text);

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

// Shared pieces of the drawing, text and sprite script functions: the three blenders,
// the drawing colour and settings read from the global object, and the text escapes
// and on-screen clamping of draw_text.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>  // the text alignments

class OBJECT;

enum BLENDING {
  PICTURE_BLENDING,   // add, one, inverse alpha: premultiplied pictures
  LIGHTING_BLENDING,  // destination minus source, one, one: pictures darken the screen
  SHAPE_BLENDING,     // add, alpha, inverse alpha: shapes and text
};

// Sets the blender unless it is already set (scripts draw thousands of pictures a frame
// with the same one).
void set_blending(BLENDING blending);

// The global object's settings for pictures; without a global object the tint is white,
// the angle 0 and every flag off.
struct PICTURE_SETTINGS {
  double tint_r = 1.0, tint_g = 1.0, tint_b = 1.0, tint_a = 1.0;
  double eye_a = 0.0;
  bool lighting = false;
  bool no_rotate = false;
  bool low_res = false;
};
PICTURE_SETTINGS read_picture_settings(OBJECT* global);

// The tint (times alpha, premultiplied like the bitmaps) a picture is drawn with.
ALLEGRO_COLOR picture_color(const PICTURE_SETTINGS& settings, float alpha);

bool global_flag(OBJECT* global, const char* name);  // false without a global object

// A colour component as the drawing functions use it: its low 8 bits.
inline unsigned char low_byte(int value) {
  return static_cast<unsigned char>(value & 0xFF);
}

// "color_r", "color_g", "color_b", "color_a" of the global object (transparent black
// without one).
ALLEGRO_COLOR drawing_color(OBJECT* global);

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

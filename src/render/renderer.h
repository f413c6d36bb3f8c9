// The renderer: the only code that draws with Allegro. Script functions and the main
// loop hand it logical 800 x 600 coordinates; it halves them in low-resolution mode,
// applies the global object's tint, colour and blending flags, and keeps consecutive
// bitmap draws held back (in its quad batch, or in Allegro's deferred drawing where the
// target is not OpenGL's) until something would see them out of order: a shape, text, a
// blender change, a target change, a pixel read, the final draw of the screen buffer or
// a flip.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>  // the text alignments

class OBJECT;
class DEVICE;
class OBJECT_TABLE;

enum BLENDING {
  PICTURE_BLENDING,   // add, one, inverse alpha: premultiplied pictures
  LIGHTING_BLENDING,  // destination minus source, one, one: pictures darken the screen
  SHAPE_BLENDING,     // add, alpha, inverse alpha: shapes and text
};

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

// "color_r", "color_g", "color_b", "color_a" of the global object (transparent black
// without one).
ALLEGRO_COLOR drawing_color(OBJECT* global);

// A colour component as the drawing functions use it: its low 8 bits.
inline unsigned char low_byte(int value) {
  return static_cast<unsigned char>(value & 0xFF);
}

// One frame of a sprite sheet, in the sheet's logical (full-size) pixels.
struct SPRITE_FRAME {
  int image = 0;
  int x = 0, y = 0, w = 0, h = 0;
  bool flip = false;
};

// Where and how a sprite frame lands: its standing point, scale (the call's times the
// sprite's), alpha and the offset of the standing point from the frame's bottom middle.
struct SPRITE_PLACE {
  double x, y, scale, alpha, dx, dy;
};

// A script's number as the drawing functions took it, rounded to float precision;
// values a float cannot hold pass unchanged (the renderer refuses them).
inline double float_precision(double v) {
  return v >= -3.4e38 && v <= 3.4e38 ? static_cast<double>(static_cast<float>(v)) : v;
}

struct LETTERBOX {
  double left;
  double top;
  double width;
  double height;
};

// Where a buffer of w x h lands on a display of W x H: as large as fits, proportions
// kept, centred.
LETTERBOX letterbox(double W, double H, double w, double h);

namespace render {

// Where the renderer draws (the device's screen buffer, else its display's back buffer,
// else the current target) and whose global object its settings come from. Either may
// be none: then it draws on the current target with default settings.
void attach(const DEVICE* device, OBJECT_TABLE* objects);

// --- frames
void begin_frame();  // targets the screen buffer (else the back buffer), clears it
void end_frame();    // draws the screen buffer letterboxed onto the display
void flip();         // shows the back buffer
void clear_display(ALLEGRO_DISPLAY* display);  // black, shown: before the first frame
void flush();                                  // sends held bitmap draws to the target now
// Sets the blender unless it is already set (scripts draw thousands of pictures a frame
// with the same one); a change sends the held draws first.
void set_blending(BLENDING blending);
// The bitmap the game draws into, every held draw sent: for reading pixels back.
ALLEGRO_BITMAP* screen_for_reading();

// --- pictures (logical coordinates; unfinite positions or scales draw nothing)
void draw_image(ALLEGRO_BITMAP* bmp, double x, double y, double scale, double alpha);
void draw_image_alpha(ALLEGRO_BITMAP* bmp, double x, double y, double alpha);
// Untinted when `alpha` is none; neither rotated nor lit.
void draw_image_scaled(ALLEGRO_BITMAP* bmp, double x, double y, double scale, const double* alpha);
void draw_sprite_frame(ALLEGRO_BITMAP* bmp, const SPRITE_FRAME& frame, const SPRITE_PLACE& at);

// --- shapes and text in the global drawing colour (negative or NaN sizes draw nothing)
void draw_line(double x1, double y1, double x2, double y2, double thickness);
void draw_filled_rectangle(double x1, double y1, double x2, double y2);
// The colour's alpha is `alpha` (0 when outside 0..255).
void draw_circle(double cx, double cy, double r, double thickness, int alpha);
void draw_text(ALLEGRO_FONT* font, const ALLEGRO_USTR* text, int align, double x, double y);
// Width and height of `text` in `font`'s pixels (measuring may cache glyphs).
void text_size(ALLEGRO_FONT* font, const ALLEGRO_USTR* text, int* w, int* h);

// --- in buffer pixels, untouched by the global settings: overlays and tools
void fill_rect_pixels(float x1, float y1, float x2, float y2, ALLEGRO_COLOR color);
void draw_text_pixels(ALLEGRO_FONT* font, ALLEGRO_COLOR color, float x, float y, int align,
                      const char* utf8);

}  // namespace render

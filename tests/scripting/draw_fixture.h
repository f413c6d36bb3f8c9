// Script tests that draw: Allegro with its image, primitives and font add-ons, a display,
// an 800 x 600 video bitmap as the drawing target (cleared to opaque black), images made
// from PNG bytes drawn here, fonts, and pixel read-back.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <string>
#include <vector>

#include "scripting/script_fixture.h"

struct FILL {  // a rectangle of one colour in a test picture
  int x, y, w, h;
  ALLEGRO_COLOR color;
};

struct RGBA {
  int r, g, b, a;
};

class DrawTest : public ScriptTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a Lua chunk in "Main"; answers its results joined by ",", or "error: " and the
  // message when it raised.
  std::string run(const std::string& code);
  // A live image object named `name` whose PNG shows the fills on transparent black.
  OBJECT* add_image(const char* name, int w, int h, const std::vector<FILL>& fills);
  void clear_target(ALLEGRO_COLOR color);
  RGBA pixel(int x, int y);
  // The leftmost and rightmost columns in row band [y0, y1) with a non-black pixel;
  // {-1, -1} when there is none.
  std::pair<int, int> lit_columns(int y0, int y1);
  std::pair<int, int> lit_rows(int x0, int x1);
  void set_tint(double r, double g, double b, double a);
  std::vector<RGBA> read_all();  // every pixel of the target, row by row

  ALLEGRO_BITMAP* target = nullptr;
  ALLEGRO_FONT* fixed_font = nullptr;  // Allegro's built-in 8 x 8 font
  ALLEGRO_FONT* text_font = nullptr;   // a vector font, 24 pixels high
  OBJECT* global = nullptr;
};

std::vector<unsigned char> png_bytes(int w, int h, const std::vector<FILL>& fills);

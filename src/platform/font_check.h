// A look at a text font's glyphs before Allegro's font add-on gets it. The add-on keeps
// its glyph pictures on pages sized from the first glyph it draws, and asserts (ending
// the process) when a later glyph is wider than that page: a damaged font, or one with
// a glyph many times wider than its others, would end the game the first time the text
// is drawn. FreeType tells the largest glyph ahead, so the pages can be made big enough
// and a font whose glyphs cannot be drawn at all is refused.
#pragma once

#include <allegro5/allegro_font.h>

#include <cstddef>

// Largest side, in pixels, of a glyph page cell (the glyph and the add-on's border of
// two pixels on each side, rounded up to 4) for this font at the size and flags given to
// al_load_ttf_font; -1 when FreeType cannot read the font.
int largest_glyph_cell(const unsigned char* bytes, size_t size, int font_size, int flags);

// Above this a glyph is refused: bigger than the screen in both directions, and its
// page would take more memory than the whole game's pictures.
constexpr int MAX_GLYPH_CELL = 2048;

// Glyph pages of at least `cell` pixels for the fonts loaded while this lives (the add-on
// reads its page size from the system configuration when a font is loaded).
class GLYPH_PAGE_SIZE {
 public:
  explicit GLYPH_PAGE_SIZE(int cell);
  ~GLYPH_PAGE_SIZE();
  GLYPH_PAGE_SIZE(const GLYPH_PAGE_SIZE&) = delete;
  GLYPH_PAGE_SIZE& operator=(const GLYPH_PAGE_SIZE&) = delete;

 private:
  bool changed = false;
  bool had_value = false;
  char previous[32] = {};
};

// The fixed font: a grid of glyphs in a picture, read by Allegro. A TGA picture's header
// is checked first (the image add-on trusts its sizes: a height of 0 or a picture of
// gigabytes ends the process); a bad one is logged with the reason and gives none.
ALLEGRO_FONT* load_grid_font(const char* path);

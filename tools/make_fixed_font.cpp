// make_fixed_font: renders printable ASCII from a TrueType font into the bitmap-font grid
// that Allegro's al_load_bitmap_font reads, then loads the result back to check it.
// Uses Allegro's TrueType add-on on memory bitmaps only, so no display is needed.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Printed to standard output for --help or -h, and to standard error with exit status 2 on wrong
// usage.
const char kUsage[] =
    "Usage: make_fixed_font <font.ttf> <pixel_height> <out.tga>\n"
    "\n"
    "Renders the printable ASCII characters (32 to 126) of a TrueType or OpenType font\n"
    "into <out.tga>, the grid image the game loads as its fixed font (data/fixed_font.tga).\n"
    "\n"
    "  <font.ttf>      the font to render, best a monospace one such as\n"
    "                  /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf\n"
    "  <pixel_height>  total height of the glyphs in pixels (4 to 256), e.g. 16\n"
    "  <out.tga>       the image to write (32-bit TGA with alpha)\n"
    "\n"
    "Layout: 16 glyphs a row, left to right and top to bottom, each in a cell of the\n"
    "font's widest advance by its line height; the cells are transparent with white\n"
    "glyphs, separated and surrounded by a one-pixel border of opaque yellow, the colour\n"
    "of the top-left pixel. The written image is loaded back as a bitmap font and must\n"
    "yield all 95 glyphs, or the tool fails and removes it.\n"
    "\n"
    "Exit status: 0 on success, 1 on any error, 2 on wrong usage.\n";

constexpr int kFirstChar = 32;
constexpr int kLastChar = 126;
// 126 - 32 + 1 = 95 glyphs, the count check_sheet expects back from the loader.
constexpr int kGlyphCount = kLastChar - kFirstChar + 1;
// With 95 glyphs, rows() is (95 + 15) / 16 = 6, and the last row holds 15 glyphs.
constexpr int kColumns = 16;
// parse_height keeps the pixel height within kMinHeight..kMaxHeight, inclusive.
constexpr int kMinHeight = 4;
constexpr int kMaxHeight = 256;

// Grid geometry in which every cell sits one pixel past a border line, so neighbouring cells share
// one border pixel. Example: cell_w 9 and cell_h 17 give width 1 + 16 * 10 = 161 and height 1 + 6
// * 18 = 109. Index 17 ('1') then sits at cell_x 1 + 1 * 10 = 11 and cell_y 1 + 1 * 18 = 19.
struct GRID {
  int cell_w = 0;
  int cell_h = 0;
  int width() const { return 1 + kColumns * (cell_w + 1); }
  int height() const { return 1 + rows() * (cell_h + 1); }
  int rows() const { return (kGlyphCount + kColumns - 1) / kColumns; }
  int cell_x(int index) const { return 1 + (index % kColumns) * (cell_w + 1); }
  int cell_y(int index) const { return 1 + (index / kColumns) * (cell_h + 1); }
};

// The whole sheet is filled with this colour before the cells are drawn, so what stays visible
// between the cells is the border, and the top-left pixel carries it.
ALLEGRO_COLOR border_colour() {
  return al_map_rgba(255, 255, 0, 255);
}

// Index 0 gives the space character and index 94 gives '~'.
std::string glyph_text(int index) {
  return std::string(1, static_cast<char>(kFirstChar + index));
}

// Must run before any other Allegro call; make_font calls it first and main uninstalls the system
// at the end.
bool start_allegro() {
  if (!al_install_system(ALLEGRO_VERSION_INT, nullptr)) return false;
  if (!al_init_image_addon() || !al_init_font_addon() || !al_init_ttf_addon()) return false;
  // Each bitmap created from here on is a memory bitmap, so the tool works without a display.
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  return true;
}

// cell_w grows from the GRID's starting value of 0 to the widest advance of the 95 one-character
// strings. It returns false when every width or the line height is 0.
bool measure_grid(ALLEGRO_FONT* font, GRID* grid) {
  // With a proportional font, the cell takes the widest glyph, and narrower glyphs get transparent
  // space on their right.
  for (int i = 0; i < kGlyphCount; ++i)
    grid->cell_w = std::max(grid->cell_w, al_get_text_width(font, glyph_text(i).c_str()));
  grid->cell_h = al_get_font_line_height(font);
  return grid->cell_w > 0 && grid->cell_h > 0;
}

// Draws one glyph on a transparent scratch cell and copies its coverage into the sheet as
// straight (not premultiplied) white, which the image loader premultiplies when reading.
void copy_glyph(ALLEGRO_FONT* font, int index, const GRID& grid, ALLEGRO_BITMAP* scratch,
                ALLEGRO_BITMAP* sheet) {
  // al_clear_to_color and al_draw_text act on the target bitmap, so the scratch cell must be the
  // target before the sheet becomes it for al_put_pixel.
  al_set_target_bitmap(scratch);
  // The scratch cell is reused for all 95 glyphs, so without this clear the previous glyph's
  // pixels would show through.
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));
  // Any part of the glyph outside cell_w by cell_h falls off the scratch bitmap and is lost.
  al_draw_text(font, al_map_rgb(255, 255, 255), 0, 0, 0, glyph_text(index).c_str());
  al_set_target_bitmap(sheet);
  for (int y = 0; y < grid.cell_h; ++y) {
    for (int x = 0; x < grid.cell_w; ++x) {
      unsigned char r, g, b, a;
      al_unmap_rgba(al_get_pixel(scratch, x, y), &r, &g, &b, &a);
      // Only the coverage is kept: a pixel with alpha 128 becomes (255, 255, 255, 128), and alpha
      // 0 becomes fully transparent black.
      const ALLEGRO_COLOR pixel = a ? al_map_rgba(255, 255, 255, a) : al_map_rgba(0, 0, 0, 0);
      // The whole cell is written, transparent pixels included, so the yellow fill stays only on
      // the border lines.
      al_put_pixel(grid.cell_x(index) + x, grid.cell_y(index) + y, pixel);
    }
  }
}

// The caller owns the returned sheet; nullptr comes back when either bitmap cannot be created.
ALLEGRO_BITMAP* render_sheet(ALLEGRO_FONT* font, const GRID& grid) {
  ALLEGRO_BITMAP* sheet = al_create_bitmap(grid.width(), grid.height());
  ALLEGRO_BITMAP* scratch = al_create_bitmap(grid.cell_w, grid.cell_h);
  if (!sheet || !scratch) {
    al_destroy_bitmap(sheet);
    al_destroy_bitmap(scratch);
    return nullptr;
  }
  al_set_target_bitmap(sheet);
  al_clear_to_color(border_colour());
  for (int i = 0; i < kGlyphCount; ++i) copy_glyph(font, i, grid, scratch, sheet);
  // copy_glyph leaves the sheet as the target; this unsets it before the sheet is handed back and
  // saved.
  al_set_target_bitmap(nullptr);
  al_destroy_bitmap(scratch);
  return sheet;
}

// Loads the written sheet the way the game does and checks the range and the advance.
bool check_sheet(const char* path, const GRID& grid, std::string* problem) {
  ALLEGRO_FONT* font = al_load_bitmap_font(path);
  if (!font) {
    *problem = "al_load_bitmap_font cannot read it";
    return false;
  }
  int range[2] = {0, 0};
  // Asks for at most one range; a sheet read as laid out gives exactly one range, 32 to 126.
  const int range_count = al_get_font_ranges(font, 1, range);
  // With every cell cell_w wide, the loaded glyph "M" must come back exactly cell_w wide.
  const int advance = al_get_text_width(font, "M");
  // The font is freed before the checks, so neither failing return has anything left to release.
  al_destroy_font(font);
  if (range_count != 1 || range[0] != kFirstChar || range[1] != kLastChar) {
    *problem = "it loads with " + std::to_string(range[1] - range[0] + 1) + " glyphs, not 95";
    return false;
  }
  if (advance != grid.cell_w) {
    *problem = "its glyphs load " + std::to_string(advance) + " pixels wide, not " +
               std::to_string(grid.cell_w);
    return false;
  }
  return true;
}

// Returns exit status 1, so callers can write "return fail(...)".
int fail(const std::string& text) {
  std::fprintf(stderr, "make_fixed_font: %s\n", text.c_str());
  return 1;
}

// The TrueType font is freed once the sheet is rendered, and the sheet once it is saved. Each
// failure path frees what it holds before returning, and main uninstalls Allegro afterwards.
int make_font(const char* ttf_path, int pixel_height, const char* out_path) {
  if (!start_allegro()) return fail("cannot start Allegro and its font add-ons");
  // The negative size asks for pixel_height as the glyphs' total height in pixels, as the usage
  // text describes.
  ALLEGRO_FONT* font = al_load_ttf_font(ttf_path, -pixel_height, 0);
  if (!font) return fail(std::string("cannot load font '") + ttf_path + "'");
  GRID grid;
  if (!measure_grid(font, &grid)) {
    al_destroy_font(font);
    return fail(std::string("font '") + ttf_path + "' has no printable ASCII glyphs");
  }
  ALLEGRO_BITMAP* sheet = render_sheet(font, grid);
  al_destroy_font(font);
  if (!sheet) return fail("cannot create the glyph sheet");
  const bool saved = al_save_bitmap(out_path, sheet);
  al_destroy_bitmap(sheet);
  if (!saved) return fail(std::string("cannot write '") + out_path + "'");
  std::string problem;
  if (!check_sheet(out_path, grid, &problem)) {
    // Removes the written file so no unusable sheet stays at out_path.
    std::remove(out_path);
    return fail(std::string("written '") + out_path + "' is unusable: " + problem);
  }
  std::printf("make_fixed_font: wrote %s (%d glyphs in %d x %d cells, %d x %d pixels)\n", out_path,
              kGlyphCount, grid.cell_w, grid.cell_h, grid.width(), grid.height());
  return 0;
}

// The whole argument must be a base-10 number from 4 to 256: "16" passes, "16px" fails at *end, an
// empty string fails because end == text, and "300" fails the range.
bool parse_height(const char* text, int* height) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < kMinHeight || value > kMaxHeight) return false;
  *height = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  int pixel_height = 0;
  if (argc != 4 || !parse_height(argv[2], &pixel_height)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const int status = make_font(argv[1], pixel_height, argv[3]);
  // make_font can fail before al_install_system succeeds, so the system is uninstalled only when
  // it is installed.
  if (al_is_system_installed()) al_uninstall_system();
  return status;
}

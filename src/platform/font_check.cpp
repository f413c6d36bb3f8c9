// Measures a font's glyphs with FreeType the way Allegro's font add-on will draw them,
// and checks the fixed font picture's TGA header before the image add-on reads it.
#include "platform/font_check.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/little_endian.h"
#include "base/log.h"
#include "base/utils.h"

namespace {

constexpr int ADDON_MIN_PAGE = 256;  // the add-on's own smallest page
constexpr int SIZE_LIMIT = 1 << 20;  // beyond any font; keeps the size shift defined

// The size as the add-on sets it: a bitmap font's first strike, a positive size as the
// pixel height of the em, a negative one as the height of the whole line.
bool set_size_like_the_addon(FT_Face face, int font_size) {
  if (face->num_fixed_sizes > 0) return FT_Select_Size(face, 0) == 0;
  font_size = std::clamp(font_size, -SIZE_LIMIT, SIZE_LIMIT);
  if (font_size > 0) return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(font_size)) == 0;
  FT_Size_RequestRec request = {};
  request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
  request.height = static_cast<FT_Long>(-font_size) * 64;
  return FT_Request_Size(face, &request) == 0;
}

// The add-on's load flags, less the rendering itself: a glyph's outline is hinted the
// same way, so its box is the box of the picture the add-on renders.
FT_Int32 load_flags_like_the_addon(FT_Face face, int flags) {
  FT_Int32 load = face->num_fixed_sizes > 0 ? FT_LOAD_COLOR : FT_LOAD_NO_BITMAP;
  if (flags & ALLEGRO_TTF_MONOCHROME) load |= FT_LOAD_TARGET_MONO;
  if (flags & ALLEGRO_TTF_NO_AUTOHINT) load |= FT_LOAD_NO_AUTOHINT;
  return load;
}

long long cell_side(long long pixels) {
  long long with_border = pixels + 4;
  return (with_border + 3) / 4 * 4;
}

// The glyph in the slot: its page cell's larger side. Outlines are measured on their
// box rounded outwards, plus a pixel each side for the renderer's own rounding.
long long glyph_cell(FT_GlyphSlot slot) {
  long long width = 0, height = 0;
  if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
    width = slot->bitmap.width;
    height = slot->bitmap.rows;
  } else if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    width = ((static_cast<long long>(box.xMax) + 63) >> 6) - (box.xMin >> 6) + 2;
    height = ((static_cast<long long>(box.yMax) + 63) >> 6) - (box.yMin >> 6) + 2;
  }
  return std::max(cell_side(width), cell_side(height));
}

// Every glyph a text can reach: those the character map names, and glyph 0, which the
// add-on draws for characters the font lacks. Each glyph is measured once.
long long largest_cell(FT_Face face, FT_Int32 load) {
  std::vector<bool> seen(static_cast<size_t>(std::max<FT_Long>(face->num_glyphs, 1)), false);
  long long largest = 0;
  auto measure = [&](FT_UInt glyph) {
    if (glyph >= seen.size() || seen[glyph]) return;
    seen[glyph] = true;
    if (FT_Load_Glyph(face, glyph, load) == 0) largest = std::max(largest, glyph_cell(face->glyph));
  };
  measure(0);
  FT_UInt glyph = 0;
  for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
       code = FT_Get_Next_Char(face, code, &glyph)) {
    measure(glyph);
  }
  return largest;
}

}  // namespace

int largest_glyph_cell(const unsigned char* bytes, size_t size, int font_size, int flags) {
  if (!bytes || size == 0) return -1;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return -1;
  FT_Face face = nullptr;
  long long largest = -1;
  if (FT_New_Memory_Face(library, bytes, static_cast<FT_Long>(size), 0, &face) == 0) {
    largest = set_size_like_the_addon(face, font_size)
                  ? largest_cell(face, load_flags_like_the_addon(face, flags))
                  : 0;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return static_cast<int>(std::min<long long>(largest, INT_MAX));
}

GLYPH_PAGE_SIZE::GLYPH_PAGE_SIZE(int cell) {
  int page = ADDON_MIN_PAGE;
  while (page < cell && page < MAX_GLYPH_CELL) page *= 2;
  ALLEGRO_CONFIG* config = al_get_system_config();
  if (page == ADDON_MIN_PAGE || !config) return;
  const char* old = al_get_config_value(config, "ttf", "min_page_size");
  if (old && std::atoi(old) >= page) return;  // the player's own setting is big enough
  if (old) {
    had_value = true;
    std::snprintf(previous, sizeof previous, "%s", old);
  }
  char text[16];
  std::snprintf(text, sizeof text, "%d", page);
  al_set_config_value(config, "ttf", "min_page_size", text);
  changed = true;
}

GLYPH_PAGE_SIZE::~GLYPH_PAGE_SIZE() {
  ALLEGRO_CONFIG* config = changed ? al_get_system_config() : nullptr;
  if (!config) return;
  if (had_value) {
    al_set_config_value(config, "ttf", "min_page_size", previous);
  } else {
    al_remove_config_key(config, "ttf", "min_page_size");
  }
}

namespace {

constexpr int TGA_HEADER_SIZE = 18;
constexpr int MAX_GRID_SIDE = 8192;
constexpr long long MAX_GRID_PIXELS = 4096LL * 4096;

// What is wrong with a TGA header, or none.
const char* tga_header_fault(const unsigned char* h) {
  int colour_map = h[1], kind = h[2], map_length = little_16(h + 5), map_depth = h[7];
  int width = little_16(h + 12), height = little_16(h + 14), depth = h[16];
  bool mapped = kind == 1 || kind == 9;
  bool known = mapped || kind == 2 || kind == 3 || kind == 10 || kind == 11;
  if (!known) return "not a picture type TGA knows";
  if (width < 1 || height < 1) return "no pixels";
  if (width > MAX_GRID_SIDE || height > MAX_GRID_SIDE ||
      static_cast<long long>(width) * height > MAX_GRID_PIXELS) {
    return "too big for a font";
  }
  if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) {
    return "unknown pixel depth";
  }
  if (mapped && (colour_map != 1 || map_length < 1 ||
                 (map_depth != 15 && map_depth != 16 && map_depth != 24 && map_depth != 32))) {
    return "broken colour map";
  }
  return nullptr;
}

}  // namespace

ALLEGRO_FONT* load_grid_font(const char* path) {
  if (!path) return nullptr;
  if (!str_cmp(extension_of(path), ".tga")) {
    ALLEGRO_FILE* file = al_fopen(path, "rb");
    if (!file) return nullptr;  // missing: the caller reports it
    unsigned char header[TGA_HEADER_SIZE];
    size_t got = al_fread(file, header, sizeof header);
    al_fclose(file);
    const char* fault = got < sizeof header ? "shorter than its header" : tga_header_fault(header);
    if (fault) {
      log_bug("Font picture %s: %s", path, fault);
      return nullptr;
    }
  }
  return al_load_bitmap_font(path);
}

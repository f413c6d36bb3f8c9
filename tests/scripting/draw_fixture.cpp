/*
 * Sets up drawing tests on a real OpenGL display. The fixture holds one shared display, an 800x600
 * video bitmap as the draw target, and two fonts handed to the game's device. Its helpers run Lua
 * in the main state, add PNG images built from filled rectangles, and read pixels back. Every
 * reading helper first flushes render's held draws, so pictures still waiting in a batch are
 * counted. TearDown flushes, releases the fonts from the device, and tears down the script test
 * before destroying the fonts and the target.
 */
#include "scripting/draw_fixture.h"

#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "objects/image.h"
#include "render/renderer.h"

namespace {

// The system is started only when it is not already installed, as after a restart. Each add-on is
// needed for image files, primitives or TTF fonts.
bool start_allegro() {
  if (!al_is_system_installed() && !al_init()) return false;
  return al_init_image_addon() && al_init_primitives_addon() && al_init_font_addon() &&
         al_init_ttf_addon();
}

// One display for the whole test program: bitmaps made while it exists are video bitmaps
// drawn by OpenGL, as in the game. A shared X server under load now and then refuses a
// client; Allegro then keeps running without X until started again, so a failed attempt
// restarts the whole system before the next.
ALLEGRO_DISPLAY* shared_display() {
  static ALLEGRO_DISPLAY* display = nullptr;
  const int attempts = 5;
  // Once made, the static display is returned at once. While it is null, each call tries again up
  // to five times, with waits of 200, 400, 600 and 800 ms between attempts.
  for (int attempt = 0; !display && attempt < attempts; ++attempt) {
    if (attempt > 0) {
      al_uninstall_system();
      std::this_thread::sleep_for(std::chrono::milliseconds(200 * attempt));
    }
    if (!start_allegro()) continue;
    al_set_new_display_flags(ALLEGRO_WINDOWED);
    display = al_create_display(64, 64);
  }
  return display;
}

const char* const VECTOR_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace

std::vector<unsigned char> png_bytes(int w, int h, const std::vector<FILL>& fills) {
  int old_flags = al_get_new_bitmap_flags();
  ALLEGRO_BITMAP* old_target = al_get_target_bitmap();
  // A memory bitmap is made, and the caller's flags are restored right after it.
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  ALLEGRO_BITMAP* bmp = al_create_bitmap(w, h);
  al_set_new_bitmap_flags(old_flags);
  al_set_target_bitmap(bmp);
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));
  // Copy blending writes each fill's colour and alpha as given. So a transparent fill cuts a hole,
  // and a half-alpha fill stays at 128 instead of mixing with what lies under it.
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
  for (const FILL& f : fills) {
    al_draw_filled_rectangle(f.x, f.y, f.x + f.w, f.y + f.h, f.color);
  }
  // Room for the raw pixels plus 4096 bytes is allowed for the PNG. The vector is then cut to the
  // bytes written, or to empty if saving failed.
  std::vector<unsigned char> buffer(static_cast<size_t>(w) * h * 4 + 4096);
  ALLEGRO_FILE* file = al_open_memfile(buffer.data(), static_cast<int64_t>(buffer.size()), "wb");
  bool saved = al_save_bitmap_f(file, ".png", bmp);
  buffer.resize(saved ? static_cast<size_t>(al_ftell(file)) : 0);
  al_fclose(file);
  al_destroy_bitmap(bmp);
  al_set_target_bitmap(old_target);
  // The blending is set back to the same one SetUp uses.
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
  return buffer;
}

void DrawTest::SetUp() {
  // The display first: starting it may restart Allegro, which nothing may hold yet.
  ASSERT_TRUE(shared_display()) << "drawing tests need a display: run them under xvfb-run";
  ScriptTest::SetUp();
  // Bitmaps made from here on are video bitmaps on the shared display.
  al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
  target = al_create_bitmap(800, 600);
  ASSERT_TRUE(target);
  al_set_target_bitmap(target);
  clear_target(al_map_rgb(0, 0, 0));
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
  fixed_font = al_create_builtin_font();
  text_font = al_load_ttf_font(VECTOR_FONT, -24, 0);
  ASSERT_TRUE(fixed_font && text_font);
  game->device().set_fonts(fixed_font, text_font);
  global = game->world().get_global_obj();
  load_main("");
}

void DrawTest::TearDown() {
  if (!game) return;  // no display: nothing was set up
  render::flush();
  game->device().set_fonts(nullptr, nullptr);
  ScriptTest::TearDown();  // images first: their bitmaps belong to the display
  if (fixed_font) al_destroy_font(fixed_font);
  if (text_font) al_destroy_font(text_font);
  // The backbuffer becomes the target first, so the bitmap is not destroyed while it is the
  // current target.
  al_set_target_backbuffer(shared_display());
  if (target) al_destroy_bitmap(target);
}

std::string DrawTest::run(const std::string& code) {
  lua_State* L = main_lua();
  // base marks the stack top, so the results or the error are found above it and removed
  // afterwards.
  int base = lua_gettop(L);
  if (luaL_loadstring(L, code.c_str()) != LUA_OK || lua_pcall(L, 0, LUA_MULTRET, 0) != LUA_OK) {
    const char* msg = lua_tostring(L, -1);
    // An error value that is not a string is shown by its type name.
    std::string out = std::string("error: ") + (msg ? msg : luaL_typename(L, -1));
    lua_settop(L, base);
    return out;
  }
  std::string out;
  // Results are joined with commas; for example, return 1, nil gives "1,nil", and no results give
  // "".
  for (int i = base + 1; i <= lua_gettop(L); ++i) {
    if (i > base + 1) out += ",";
    out += luaL_tolstring(L, i, nullptr);  // nil and booleans by name
    // luaL_tolstring pushes the string it returns, so it is popped once appended.
    lua_pop(L, 1);
  }
  lua_settop(L, base);
  return out;
}

OBJECT* DrawTest::add_image(const char* name, int w, int h, const std::vector<FILL>& fills) {
  std::vector<unsigned char> png = png_bytes(w, h, fills);
  // The PNG bytes are copied into an al_malloc buffer for set_png, and then the object is named
  // and initialised.
  auto* bytes = static_cast<unsigned char*>(al_malloc(png.size()));
  std::memcpy(bytes, png.data(), png.size());
  OBJECT* obj = game->objects().create_object(T_IMAGE);
  obj->to_image()->set_png(bytes, static_cast<int64_t>(png.size()));
  obj->set("name", name);
  game->objects().init_object(obj);
  return obj;
}

void DrawTest::clear_target(ALLEGRO_COLOR color) {
  render::flush();
  al_set_target_bitmap(target);
  al_clear_to_color(color);
}

RGBA DrawTest::pixel(int x, int y) {
  render::flush();  // held draws reach the target first
  ALLEGRO_LOCKED_REGION* region =
      al_lock_bitmap_region(target, x, y, 1, 1, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
  EXPECT_TRUE(region);
  unsigned char r = 0, g = 0, b = 0, a = 0;
  // If the lock fails, the pixel reads as all zeros.
  if (region) al_unmap_rgba(al_get_pixel(target, x, y), &r, &g, &b, &a);
  al_unlock_bitmap(target);
  return {r, g, b, a};
}

std::vector<RGBA> DrawTest::read_all() {
  // Pixels are stored row-major at index y * 800 + x.
  std::vector<RGBA> out(800 * 600);
  render::flush();
  // One lock covers the whole bitmap instead of one per pixel.
  al_lock_bitmap(target, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      unsigned char r, g, b, a;
      al_unmap_rgba(al_get_pixel(target, x, y), &r, &g, &b, &a);
      out[y * 800 + x] = {r, g, b, a};
    }
  }
  al_unlock_bitmap(target);
  return out;
}

std::pair<int, int> DrawTest::lit_columns(int y0, int y1) {
  std::vector<RGBA> all = read_all();
  int first = -1, last = -1;
  // The scan of each column stops at its first lit pixel, so first and last are the leftmost and
  // rightmost lit columns. Both are -1 when nothing in rows y0 to y1 - 1 is lit. Only colour
  // counts, not alpha.
  for (int x = 0; x < 800; ++x) {
    for (int y = y0; y < y1; ++y) {
      const RGBA& p = all[y * 800 + x];
      if (p.r + p.g + p.b > 0) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

std::pair<int, int> DrawTest::lit_rows(int x0, int x1) {
  std::vector<RGBA> all = read_all();
  int first = -1, last = -1;
  // The same scan with rows and columns swapped: it gives the top and bottom lit rows within
  // columns x0 to x1 - 1.
  for (int y = 0; y < 600; ++y) {
    for (int x = x0; x < x1; ++x) {
      const RGBA& p = all[y * 800 + x];
      if (p.r + p.g + p.b > 0) {
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
  }
  return {first, last};
}

void DrawTest::set_tint(double r, double g, double b, double a) {
  // The tint is stored as four fields of the global object.
  global->set("tint_r", r);
  global->set("tint_g", g);
  global->set("tint_b", b);
  global->set("tint_a", a);
}

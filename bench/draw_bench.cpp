// Cost per call of the drawing functions as scripts use them: draw_sprite from Lua with
// 2,000 sprites a frame cut from one image, and draw_text of a 40-character line; each
// next to the bare Allegro calls they end in, the lookups they make and the blender
// switch, so that the figures show where the time goes.
//
// Needs a display: run under xvfb-run -a -s "-screen 0 1024x768x24". Mesa's software
// rasteriser is pinned to one thread (LP_NUM_THREADS=1, set here unless already set) so
// the figures are steady on a shared machine.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/game.h"
#include "objects/image.h"
#include "objects/sprite.h"
#include "render/quad_batch.h"
#include "render/renderer.h"
#include "scripting/drawing.h"
#include "scripting/lua_state.h"
#include "scripting/script_context.h"

namespace {

constexpr int SPRITES_PER_FRAME = 2000;
constexpr int TEXTS_PER_FRAME = 100;
constexpr const char* LINE_40 = "The door is locked. Maybe the key is he{a";  // 40 characters

ALLEGRO_DISPLAY* bench_display() {
  static ALLEGRO_DISPLAY* display = nullptr;
  if (!display) {
    setenv("LP_NUM_THREADS", "1", 0);
    al_init();
    al_init_image_addon();
    al_init_primitives_addon();
    al_init_font_addon();
    al_init_ttf_addon();
    al_set_new_display_flags(ALLEGRO_WINDOWED);
    display = al_create_display(800, 600);
  }
  return display;
}

// A 512 x 512 sheet of 16 x 8 frames of 32 x 64 pixels, as PNG bytes from al_malloc.
unsigned char* sheet_png(int64_t* size) {
  int flags = al_get_new_bitmap_flags();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  ALLEGRO_BITMAP* bmp = al_create_bitmap(512, 512);
  al_set_new_bitmap_flags(flags);
  ALLEGRO_BITMAP* old = al_get_target_bitmap();
  al_set_target_bitmap(bmp);
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));
  for (int i = 0; i < 128; ++i) {
    float x = static_cast<float>(i % 16 * 32), y = static_cast<float>(i / 16 * 64);
    al_draw_filled_ellipse(x + 16, y + 32, 14, 30, al_map_rgb(i * 2, 255 - i, 128));
  }
  std::vector<unsigned char> buffer(512 * 512 * 4 + 4096);
  ALLEGRO_FILE* f = al_open_memfile(buffer.data(), static_cast<int64_t>(buffer.size()), "wb");
  al_save_bitmap_f(f, ".png", bmp);
  *size = al_ftell(f);
  al_fclose(f);
  al_destroy_bitmap(bmp);
  al_set_target_bitmap(old);
  auto* bytes = static_cast<unsigned char*>(al_malloc(static_cast<size_t>(*size)));
  std::memcpy(bytes, buffer.data(), static_cast<size_t>(*size));
  return bytes;
}

// The game as a script sees it while drawing: the global object (tint 1, like the
// game's scripts set it), one image, one sprite with 128 frames, fonts, and a Lua state
// with every engine function. Some other objects stand in the table, as in a room.
struct DRAW_WORLD {
  THE_GAME* game;
  lua_State* L;
  SCRIPT_CONTEXT context;  // what the engine functions of L work on
  ALLEGRO_FONT* fixed;
  ALLEGRO_FONT* vector_font;

  DRAW_WORLD() {
    bench_display();
    game = THE_GAME::inst();
    game->open_scripts("");
    game->world().set_global();
    OBJECT* global = game->world().get_global_obj();
    for (const char* tint : {"tint_r", "tint_g", "tint_b", "tint_a"}) global->set(tint, 1.0);
    for (int i = 0; i < 200; ++i)
      game->objects().init_object(game->objects().create_object(T_OBJECT));
    OBJECT* image = game->objects().create_object(T_IMAGE);
    int64_t size = 0;
    unsigned char* png = sheet_png(&size);
    image->to_image()->set_png(png, size);
    image->set("name", "sheet");
    game->objects().init_object(image);
    for (int row = 0; row < 8; ++row) {
      game->world().register_sprite("hero", "walk", "sheet", 0, row * 64, 32, 64, 16, false, 1.0);
    }
    fixed = al_create_builtin_font();
    vector_font = al_load_ttf_font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", -24, 0);
    game->device().set_fonts(fixed, vector_font);
    L = luaL_newstate();
    luaL_openlibs(L);
    context = {&game->world(), game->scribe()};
    register_engine_functions(L, &context);
    luaL_dostring(
        L,
        "function sprites(n) for i = 0, n - 1 do "
        "draw_sprite('hero', 'walk', i % 128, 16 + i % 50 * 16, 64 + i % 34 * 16, 1, 1) "
        "end end "
        "function widths(n) for i = 0, n - 1 do sprite_width('hero', 'walk', i % 128) end "
        "end "
        "function texts(n, font) for i = 0, n - 1 do "
        "draw_text(line, 20, 10 + i % 100 * 5, font) end end "
        "function measures(n, font) for i = 0, n - 1 do text_dimentions(line, font) end end");
    lua_pushstring(L, LINE_40);
    lua_setglobal(L, "line");
    al_set_target_backbuffer(bench_display());
  }
  ~DRAW_WORLD() {
    lua_close(L);
    game->device().set_fonts(nullptr, nullptr);
    game->objects().tidy();
    game->objects().delete_all_objects();
    delete game;
    al_destroy_font(fixed);
    if (vector_font) al_destroy_font(vector_font);
  }

  void call(const char* fn, int n, const char* font = nullptr) {
    lua_getglobal(L, fn);
    lua_pushinteger(L, n);
    if (font) lua_pushstring(L, font);
    lua_call(L, font ? 2 : 1, 0);
  }
};

// Frames of `per_frame` calls, each frame shown so the rasteriser's work is counted.
// "per_call" is the calling thread's processor time per call (the Lua call, lookups,
// issuing the draw); the frame's wall time (column Time) also holds the pixel work,
// which Mesa's software renderer does on a thread of its own.
void report_per_call(benchmark::State& state, int per_frame) {
  state.counters["per_call"] = benchmark::Counter(
      per_frame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void show_frame() {
  render::flip();
  al_clear_to_color(al_map_rgb(0, 0, 0));
}

// Argument 1: through the renderer's quad batch; 0: through Allegro's deferred drawing.
void BM_DrawSpriteFromLua(benchmark::State& state) {
  if (!bench_display()) return state.SkipWithError("needs a display: run under xvfb-run");
  DRAW_WORLD world;
  render::quads::set_enabled(state.range(0) != 0);
  for (auto _ : state) {
    world.call("sprites", SPRITES_PER_FRAME);
    show_frame();
  }
  render::quads::set_enabled(true);
  report_per_call(state, SPRITES_PER_FRAME);
}
BENCHMARK(BM_DrawSpriteFromLua)->ArgName("batch")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The calls alone, without the frame's flip (where the batch is handed to OpenGL and
// Mesa transforms and bins it): what a script pays for each draw_sprite it makes.
void BM_DrawSpriteCallAlone(benchmark::State& state) {
  if (!bench_display()) return state.SkipWithError("needs a display: run under xvfb-run");
  DRAW_WORLD world;
  for (auto _ : state) {
    world.call("sprites", SPRITES_PER_FRAME);
    state.PauseTiming();
    show_frame();
    state.ResumeTiming();
  }
  report_per_call(state, SPRITES_PER_FRAME);
}
BENCHMARK(BM_DrawSpriteCallAlone)->Unit(benchmark::kMillisecond);

// The same 2,000 regions drawn straight with Allegro: the drawing's own share.
void BM_DrawSpriteAllegroOnly(benchmark::State& state) {
  if (!bench_display()) return state.SkipWithError("needs a display: run under xvfb-run");
  DRAW_WORLD world;
  ALLEGRO_BITMAP* bmp =
      world.game->objects().find_object_varval(T_IMAGE, "name", "sheet")->to_image()->get_bmp();
  ALLEGRO_COLOR white = al_map_rgba_f(1, 1, 1, 1);
  for (auto _ : state) {
    for (int i = 0; i < SPRITES_PER_FRAME; ++i) {
      int f = i % 128;
      al_draw_tinted_scaled_rotated_bitmap_region(bmp, static_cast<float>(f % 16 * 32),
                                                  static_cast<float>(f / 16 * 64), 32, 64, white,
                                                  16, 64, static_cast<float>(16 + i % 50 * 16),
                                                  static_cast<float>(64 + i % 34 * 16), 1, 1, 0, 0);
    }
    show_frame();
  }
  report_per_call(state, SPRITES_PER_FRAME);
}
BENCHMARK(BM_DrawSpriteAllegroOnly)->Unit(benchmark::kMillisecond);

// A Lua call that looks the sprite up by name and walks to its frame, without drawing.
void BM_SpriteLookupFromLua(benchmark::State& state) {
  if (!bench_display()) return state.SkipWithError("needs a display: run under xvfb-run");
  DRAW_WORLD world;
  for (auto _ : state) world.call("widths", SPRITES_PER_FRAME);
  report_per_call(state, SPRITES_PER_FRAME);
}
BENCHMARK(BM_SpriteLookupFromLua)->Unit(benchmark::kMillisecond);

// What draw_text does before drawing: convert the line and measure it.
void BM_TextDimentionsFromLua(benchmark::State& state) {
  if (!bench_display()) return state.SkipWithError("needs a display: run under xvfb-run");
  DRAW_WORLD world;
  const char* font = state.range(0) ? "Ombrin" : "Fixed";
  for (auto _ : state) world.call("measures", TEXTS_PER_FRAME, font);
  state.SetLabel(state.range(0) ? "vector font" : "fixed font");
  report_per_call(state, TEXTS_PER_FRAME);
}
BENCHMARK(BM_TextDimentionsFromLua)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Switching between two blenders on every call, the worst case a draw can meet.
void BM_BlenderSwitch(benchmark::State& state) {
  if (!bench_display()) return state.SkipWithError("needs a display: run under xvfb-run");
  bench_display();
  for (auto _ : state) {
    render::set_blending(LIGHTING_BLENDING);
    render::set_blending(PICTURE_BLENDING);
  }
  state.counters["per_call"] = benchmark::Counter(
      2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BlenderSwitch);

void BM_DrawTextFromLua(benchmark::State& state) {
  if (!bench_display()) return state.SkipWithError("needs a display: run under xvfb-run");
  DRAW_WORLD world;
  const char* font = state.range(0) ? "Ombrin" : "Fixed";
  for (auto _ : state) {
    world.call("texts", TEXTS_PER_FRAME, font);
    show_frame();
  }
  state.SetLabel(state.range(0) ? "vector font" : "fixed font");
  report_per_call(state, TEXTS_PER_FRAME);
}
BENCHMARK(BM_DrawTextFromLua)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same line converted and drawn straight with Allegro.
void BM_DrawTextAllegroOnly(benchmark::State& state) {
  if (!bench_display()) return state.SkipWithError("needs a display: run under xvfb-run");
  DRAW_WORLD world;
  ALLEGRO_FONT* font = state.range(0) ? world.vector_font : world.fixed;
  ALLEGRO_COLOR white = al_map_rgb(255, 255, 255);
  for (auto _ : state) {
    for (int i = 0; i < TEXTS_PER_FRAME; ++i) {
      ALLEGRO_USTR* text = convert_text(LINE_40);
      al_draw_ustr(font, white, 20, static_cast<float>(10 + i * 5), 0, text);
      al_ustr_free(text);
    }
    show_frame();
  }
  state.SetLabel(state.range(0) ? "vector font" : "fixed font");
  report_per_call(state, TEXTS_PER_FRAME);
}
BENCHMARK(BM_DrawTextAllegroOnly)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

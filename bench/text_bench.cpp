// Text in UTF-8 beside the byte rule, per character: the same 40 characters (Estonian
// letters as "{" escapes for the byte rule, as UTF-8 for the other) converted, measured by
// text_dimentions and drawn by draw_text from Lua, in the demo's text font; and the time
// of a tr lookup in the demo's Estonian catalogue, a hit and a miss.
//
// Needs a display: run under xvfb-run -a -s "-screen 0 1024x768x24" (LP_NUM_THREADS=1).
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "app/game.h"
#include "render/renderer.h"
#include "scripting/drawing.h"
#include "scripting/lua_state.h"
#include "scripting/script_context.h"
#include "world/translations.h"

namespace {

constexpr int TEXTS_PER_FRAME = 100;
constexpr int CHARACTERS = 40;
const char* const BYTE_LINE = "V{6ti keerab kl{6psuga. Uks on lahti! {O{o.";
const char* const UTF8_LINE = "V\xC3\xB5ti keerab kl\xC3\xB5psuga. Uks on lahti! \xC3\x96\xC3\xB6.";
const std::string TEXT_FONT = std::string(BENCH_BUILD_DIR) + "/fixtures/Ombrin.otf";
const std::string ESTONIAN = std::string(BENCH_SOURCE_DIR) + "/demo/lang/et.po";

ALLEGRO_DISPLAY* text_display() {
  static ALLEGRO_DISPLAY* display = nullptr;
  if (!display) {
    setenv("LP_NUM_THREADS", "1", 0);
    al_init();
    al_init_font_addon();
    al_init_ttf_addon();
    al_set_new_display_flags(ALLEGRO_WINDOWED);
    display = al_create_display(800, 600);
  }
  return display;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The game as a drawing script sees it, with the demo's text font and a Lua state holding
// every engine function; `utf8` sets the global "text_utf8" and picks the line.
struct TEXT_WORLD {
  THE_GAME* game;
  lua_State* L;
  SCRIPT_CONTEXT context;
  ALLEGRO_FONT* fixed;
  ALLEGRO_FONT* text_font;

  explicit TEXT_WORLD(bool utf8) {
    text_display();
    game = THE_GAME::inst();
    game->open_scripts("");
    game->world().set_global();
    game->world().get_global_obj()->set("text_utf8", utf8);
    fixed = al_create_builtin_font();
    text_font = al_load_ttf_font(TEXT_FONT.c_str(), -24, 0);
    game->device().set_fonts(fixed, text_font);
    L = luaL_newstate();
    luaL_openlibs(L);
    context = {&game->world(), game->scribe()};
    register_engine_functions(L, &context);
    luaL_dostring(
        L,
        "function texts(n) for i = 0, n - 1 do "
        "draw_text(line, 20, 10 + i % 100 * 5, 'Ombrin') end end "
        "function measures(n) for i = 0, n - 1 do text_dimentions(line, 'Ombrin') end end "
        "function lookups(n, id) for i = 1, n do tr(id) end end");
    lua_pushstring(L, utf8 ? UTF8_LINE : BYTE_LINE);
    lua_setglobal(L, "line");
    al_set_target_backbuffer(text_display());
  }
  ~TEXT_WORLD() {
    lua_close(L);
    game->device().set_fonts(nullptr, nullptr);
    game->objects().tidy();
    game->objects().delete_all_objects();
    delete game;
    al_destroy_font(fixed);
    if (text_font) al_destroy_font(text_font);
  }
  bool ready() const { return text_font != nullptr; }

  void call(const char* fn, int n, const char* arg = nullptr) {
    lua_getglobal(L, fn);
    lua_pushinteger(L, n);
    if (arg) lua_pushstring(L, arg);
    lua_call(L, arg ? 2 : 1, 0);
  }
};

void per_unit(benchmark::State& state, const char* name, int units) {
  state.counters[name] = benchmark::Counter(
      units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const char* mode_label(benchmark::State& state) {
  return state.range(0) ? "UTF-8" : "byte rule";
}

// The conversion alone (what both functions do first), with the font's coverage looked up
// for every letter in UTF-8 mode.
void BM_ConvertText(benchmark::State& state) {
  if (!text_display()) return state.SkipWithError("needs a display: run under xvfb-run");
  TEXT_WORLD world(state.range(0) != 0);
  TEXT_RULES rules;
  rules.utf8 = state.range(0) != 0;
  rules.cover = rules.utf8 ? world.game->device().cover(world.text_font) : nullptr;
  const char* line = rules.utf8 ? UTF8_LINE : BYTE_LINE;
  size_t size = std::strlen(line);
  for (auto _ : state) {
    ALLEGRO_USTR* u = convert_text(line, size, rules);
    benchmark::DoNotOptimize(u);
    al_ustr_free(u);
  }
  state.SetLabel(mode_label(state));
  per_unit(state, "per_char", CHARACTERS);
}
BENCHMARK(BM_ConvertText)->Arg(0)->Arg(1);

void BM_TextDimentionsByMode(benchmark::State& state) {
  if (!text_display()) return state.SkipWithError("needs a display: run under xvfb-run");
  TEXT_WORLD world(state.range(0) != 0);
  if (!world.ready()) return state.SkipWithError("no fixtures/Ombrin.otf: build the fixtures");
  for (auto _ : state) world.call("measures", TEXTS_PER_FRAME);
  state.SetLabel(mode_label(state));
  per_unit(state, "per_char", TEXTS_PER_FRAME * CHARACTERS);
}
BENCHMARK(BM_TextDimentionsByMode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DrawTextByMode(benchmark::State& state) {
  if (!text_display()) return state.SkipWithError("needs a display: run under xvfb-run");
  TEXT_WORLD world(state.range(0) != 0);
  if (!world.ready()) return state.SkipWithError("no fixtures/Ombrin.otf: build the fixtures");
  for (auto _ : state) {
    world.call("texts", TEXTS_PER_FRAME);
    render::flip();
    al_clear_to_color(al_map_rgb(0, 0, 0));
  }
  state.SetLabel(mode_label(state));
  per_unit(state, "per_char", TEXTS_PER_FRAME * CHARACTERS);
}
BENCHMARK(BM_DrawTextByMode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// tr from Lua over the demo's Estonian catalogue (50 entries): argument 1 a msgid it
// translates, 0 one it does not.
void BM_TrFromLua(benchmark::State& state) {
  if (!text_display()) return state.SkipWithError("needs a display: run under xvfb-run");
  TEXT_WORLD world(true);
  std::string po = file_text(ESTONIAN);
  PO_FAULT fault;
  TRANSLATIONS* catalogue = &world.game->world().translations();
  if (!catalogue->read(po.data(), po.size(), &fault)) return state.SkipWithError("no et.po");
  const char* id = state.range(0) ? "The door to the garden." : "Not in the catalogue.";
  for (auto _ : state) world.call("lookups", 1000, id);
  state.SetLabel(state.range(0) ? "translated" : "not translated");
  per_unit(state, "per_call", 1000);
}
BENCHMARK(BM_TrFromLua)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The catalogue's own lookup, without Lua.
void BM_TranslationsFind(benchmark::State& state) {
  TRANSLATIONS catalogue;
  std::string po = file_text(ESTONIAN);
  PO_FAULT fault;
  if (!catalogue.read(po.data(), po.size(), &fault)) return state.SkipWithError("no et.po");
  const std::string id = "The door to the garden.";
  for (auto _ : state) benchmark::DoNotOptimize(catalogue.find(id, nullptr));
}
BENCHMARK(BM_TranslationsFind);

}  // namespace

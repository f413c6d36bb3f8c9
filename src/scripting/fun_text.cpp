// Script functions for text: draw_text (aligned by the global "font_align" and kept on
// the 800 x 600 logical screen) and text_dimentions. Script texts are ASCII with "{"
// escapes for the Estonian and German letters (see convert_text).
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <cfloat>
#include <cmath>

#include "base/profiler.h"
#include "base/utils.h"
#include "platform/device.h"
#include "render/renderer.h"
#include "scripting/args.h"
#include "scripting/drawing.h"
#include "scripting/functions.h"
#include "scripting/mistakes.h"
#include "scripting/script_context.h"
#include "world/world.h"

namespace {

// Numbers beyond a float's range become infinities, which the renderer does not draw.
float saturated_float(double v) {
  if (v > FLT_MAX) return HUGE_VALF;
  if (v < -FLT_MAX) return -HUGE_VALF;
  return static_cast<float>(v);
}

// The font named by the optional argument at `index`, if it passes the string test;
// otherwise the device's default font. None without a device (tests, tools).
ALLEGRO_FONT* font_for(lua_State* L, const SCRIPT_CONTEXT& cx, int index) {
  const DEVICE* device = cx.world->device();
  if (!device) return nullptr;
  if (lua_gettop(L) >= index && lua_isstring(L, index)) {
    if (cx.mistakes) check_font_name(L, lua_tostring(L, index));
    return device->get_font(lua_tostring(L, index));
  }
  return device->get_font();
}

// The alignment the global "font_align" names; false for an unknown word (its text in
// `word`).
bool read_alignment(OBJECT* global, TEXT_ALIGN* align, const char** word) {
  *align = TEXT_LEFT;
  if (!global) return true;
  const char* value = global->get_str("font_align");
  *word = value ? value : "";
  if (!str_cmp(*word, "left")) return true;
  if (!str_cmp(*word, "right")) {
    *align = TEXT_RIGHT;
    return true;
  }
  if (!str_cmp(*word, "center")) {
    *align = TEXT_CENTRE;
    return true;
  }
  return false;
}

void draw_timer(PROFILER* profiler) {
  if (profiler) profiler->toggle(TIMER_DRAW);
}

struct TEXT_SIZE {
  int w = 0;
  int h = 0;
};

TEXT_SIZE measure(ALLEGRO_FONT* font, const ALLEGRO_USTR* text) {
  TEXT_SIZE size;
  render::text_size(font, text, &size.w, &size.h);
  return size;
}

void draw_clamped_text(ALLEGRO_FONT* font, OBJECT* global, TEXT_ALIGN align, float x, float y,
                       const char* text) {
  ALLEGRO_USTR* ustr = convert_text(text);
  TEXT_SIZE size = measure(font, ustr);
  TEXT_POS at = clamp_text(align, x, y, size.w, size.h);
  render::draw_text(font, ustr, align, at.x, at.y);
  al_ustr_free(ustr);
}

}  // namespace

int fun_draw_text(lua_State* L) {
  require_args(L, 3);
  require_string(L, 1);
  require_numbers(L, 2, 3);
  SCRIPT_CONTEXT& cx = script_context(L);
  WORLD* world = cx.world;
  PROFILER* profiler = world->profiler();
  draw_timer(profiler);
  const char* text = arg_str(L, 1);
  float x = saturated_float(arg_double(L, 2));
  float y = saturated_float(arg_double(L, 3));
  OBJECT* global = world->get_global_obj();
  TEXT_ALIGN align;
  const char* word = "";
  if (!read_alignment(global, &align, &word)) {
    draw_timer(profiler);  // stopped before the error unwinds past this function
    lua_pushfstring(L, "bad font_align: %s", word);
    return lua_error(L);
  }
  if (ALLEGRO_FONT* font = font_for(L, cx, 4)) {
    draw_clamped_text(font, global, align, x, y, text);
  }
  draw_timer(profiler);
  return 0;
}

int fun_text_dimentions(lua_State* L) {
  require_args_incorrect(L, 1);
  require_string(L, 1);
  SCRIPT_CONTEXT& cx = script_context(L);
  WORLD* world = cx.world;
  ALLEGRO_FONT* font = font_for(L, cx, 2);
  TEXT_SIZE size;
  if (font) {
    ALLEGRO_USTR* ustr = convert_text(arg_str(L, 1));
    size = measure(font, ustr);
    al_ustr_free(ustr);
  }
  // Sizes are logical (doubled in low resolution), except for a font asked for as "Fixed".
  bool named_fixed =
      lua_gettop(L) >= 2 && lua_isstring(L, 2) && !str_cmp(lua_tostring(L, 2), "Fixed");
  if (global_flag(world->get_global_obj(), "low_res") && !named_fixed) {
    size.w *= 2;
    size.h *= 2;
  }
  lua_pushinteger(L, size.w);
  lua_pushinteger(L, size.h);
  return 2;
}

// Script functions for text: draw_text (aligned by the global "font_align" and kept on
// the 800 x 600 logical screen), text_dimentions, the wrapped lines of text_lines and
// draw_text_box. Script texts follow the byte rule, or UTF-8 when the global "text_utf8"
// is true; "{" escapes work in both (see convert_text).
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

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

// The alignment a word of "font_align" names, in any letter case; false for another word.
bool alignment_of(const char* word, TEXT_ALIGN* align) {
  if (!str_cmp(word, "left")) {
    *align = TEXT_LEFT;
  } else if (!str_cmp(word, "right")) {
    *align = TEXT_RIGHT;
  } else if (!str_cmp(word, "center")) {
    *align = TEXT_CENTRE;
  } else {
    return false;
  }
  return true;
}

// The alignment the global "font_align" names; false for an unknown word (its text in
// `word`).
bool read_alignment(OBJECT* global, TEXT_ALIGN* align, const char** word) {
  *align = TEXT_LEFT;
  if (!global) return true;
  const char* value = global->get_str("font_align");
  *word = value ? value : "";
  return alignment_of(*word, align);
}

// A script text with what it is drawn in and how it is read.
struct TEXT_STYLE {
  ALLEGRO_FONT* font = nullptr;  // none without a device: nothing is drawn or measured
  TEXT_RULES rules;
  bool doubled = false;  // sizes are logical: doubled in low resolution, but not for "Fixed"
};

// The font named by the optional argument at `index` and the rules the global object
// asks for.
TEXT_STYLE style_for(lua_State* L, const SCRIPT_CONTEXT& cx, int index) {
  WORLD* world = cx.world;
  TEXT_STYLE style;
  style.font = font_for(L, cx, index);
  OBJECT* global = world->get_global_obj();
  style.rules.utf8 = global_flag(global, "text_utf8");
  if (style.rules.utf8 && style.font) {
    style.rules.cover = world->device()->cover(style.font);
    style.rules.log_missing = global_flag(global, "develop");
  }
  bool named_fixed =
      lua_gettop(L) >= index && lua_isstring(L, index) && !str_cmp(lua_tostring(L, index), "Fixed");
  style.doubled = global_flag(global, "low_res") && !named_fixed;
  return style;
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

// The logical size of the script text [text, text + size), as text_dimentions gives it.
TEXT_SIZE logical_size(const TEXT_STYLE& style, const char* text, size_t size) {
  TEXT_SIZE out;
  if (!style.font) return out;
  ALLEGRO_USTR* ustr = convert_text(text, size, style.rules);
  out = measure(style.font, ustr);
  al_ustr_free(ustr);
  if (style.doubled) {
    out.w *= 2;
    out.h *= 2;
  }
  return out;
}

void draw_clamped_text(const TEXT_STYLE& style, TEXT_ALIGN align, float x, float y,
                       const char* text, size_t length) {
  ALLEGRO_USTR* ustr = convert_text(text, length, style.rules);
  TEXT_SIZE size = measure(style.font, ustr);
  TEXT_POS at = clamp_text(align, x, y, size.w, size.h);
  render::draw_text(style.font, ustr, align, at.x, at.y);
  al_ustr_free(ustr);
}

// Greedy line breaking of one paragraph (no "\n" inside): lines end after the last word
// that fits, inside a word that alone is too wide, and spaces at a break are dropped.
// Every line takes at least one character, so any width ends. Each line costs a few
// measures of about its own length, whatever the width and the paragraph's length.
class LINE_BREAKER {
 public:
  LINE_BREAKER(const TEXT_STYLE& style, double width, std::vector<std::string>* lines)
      : style(style), width(width), lines(lines) {}

  void paragraph(const char* p, const char* end) {
    if (p == end) {
      lines->emplace_back();
      return;
    }
    while (p < end) {
      const char* cut = line_end(p, end);
      lines->emplace_back(p, cut);
      p = cut;
      while (p < end && *p == ' ') ++p;
    }
  }

 private:
  bool fits(const char* from, const char* to) const {
    return logical_size(style, from, static_cast<size_t>(to - from)).w <= width;
  }

  // Where the line from `line` ends: after the last whole word that fits, or inside the
  // first word when that alone is too wide. A paragraph's leading spaces count as part of
  // its first word.
  const char* line_end(const char* line, const char* end) const {
    const char* word = line;
    while (word < end && *word == ' ') ++word;
    bool utf8 = style.rules.utf8;
    auto next_char = [&](const char* p) -> const char* {
      if (p >= end || (p >= word && *p == ' ')) return nullptr;
      return p + text_unit(p, end, utf8);
    };
    bool whole = false;
    const char* first = furthest_fit(line, next_char, 1, &whole);
    if (!whole) return first;
    auto next_word = [&](const char* p) -> const char* {
      if (p >= end) return nullptr;
      while (p < end && *p == ' ') ++p;
      while (p < end && *p != ' ') p += text_unit(p, end, utf8);
      return p;
    };
    return furthest_fit(line, next_word, 1, &whole);
  }

  // The end of the most steps from `line` (characters, or words) whose text still fits,
  // at least `least` of them; `all` tells whether every step fitted. `next` gives the end
  // of the step that starts at its argument, none after the last. The count is found by
  // doubling, then halving, and the steps are walked only as far as that needs.
  template <typename NEXT>
  const char* furthest_fit(const char* line, NEXT next, size_t least, bool* all) const {
    std::vector<const char*> ends;                  // where each step ends, found as far as asked
    auto step_end = [&](size_t k) -> const char* {  // none past the last step
      while (ends.size() < k) {
        const char* step = next(ends.empty() ? line : ends.back());
        if (!step) return nullptr;
        ends.push_back(step);
      }
      return ends[k - 1];
    };
    size_t good = 0, bad = 0;  // steps known to fit; steps known not to (0: none yet)
    for (size_t k = 1; !bad;) {
      if (!step_end(k)) {  // fewer steps than k: try them all
        k = ends.size();
        if (k == good) break;
      }
      if (!fits(line, ends[k - 1])) {
        bad = k;
        continue;
      }
      good = k;
      k *= 2;
    }
    *all = bad == 0;
    while (bad > good + 1) {
      size_t mid = good + (bad - good) / 2;
      if (fits(line, step_end(mid))) {
        good = mid;
      } else {
        bad = mid;
      }
    }
    if (good < least) good = least;
    return good ? step_end(good) : line;
  }

  const TEXT_STYLE& style;
  double width;
  std::vector<std::string>* lines;
};

// The lines of `text` within `width` logical pixels; "\n" always ends a line. An empty
// text has no lines.
std::vector<std::string> wrapped_lines(const TEXT_STYLE& style, const char* text, size_t size,
                                       double width) {
  std::vector<std::string> lines;
  const char* end = text + size;
  LINE_BREAKER breaker(style, width, &lines);
  for (const char* p = text; p < end;) {
    const char* stop = p;
    while (stop < end && *stop != '\n') ++stop;
    breaker.paragraph(p, stop);
    if (stop == end) break;
    p = stop + 1;
    if (p == end) lines.emplace_back();  // a closing "\n" leaves an empty last line
  }
  return lines;
}

int logical_line_height(const TEXT_STYLE& style) {
  if (!style.font) return 0;
  int h = al_get_font_line_height(style.font);
  return style.doubled ? h * 2 : h;
}

// The optional alignment argument: one of "font_align"'s words, or the global's when
// absent or nil. False (with the word) for an unknown one.
bool box_alignment(lua_State* L, int index, OBJECT* global, TEXT_ALIGN* align, const char** word) {
  if (lua_isnoneornil(L, index)) return read_alignment(global, align, word);
  *word = lua_tostring(L, index);
  return alignment_of(*word, align);
}

// A script's count for a plural form: gettext counts in unsigned longs; a negative count
// takes its size, and what no count can be (NaN, beyond 2^53) saturates.
unsigned long plural_count(double n) {
  n = std::fabs(n);
  if (!(n < 9007199254740992.0)) return 9007199254740992UL;
  return static_cast<unsigned long>(n);
}

// Where a line of the box is anchored for its alignment.
double anchor_x(TEXT_ALIGN align, double x, double width) {
  if (align == TEXT_CENTRE) return x + width / 2;
  if (align == TEXT_RIGHT) return x + width;
  return x;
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
  size_t length = 0;
  const char* text = lua_tolstring(L, 1, &length);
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
  TEXT_STYLE style = style_for(L, cx, 4);
  if (style.font) draw_clamped_text(style, align, x, y, text, length);
  draw_timer(profiler);
  return 0;
}

int fun_text_dimentions(lua_State* L) {
  require_args_incorrect(L, 1);
  require_string(L, 1);
  size_t length = 0;
  const char* text = lua_tolstring(L, 1, &length);
  TEXT_SIZE size = logical_size(style_for(L, script_context(L), 2), text, length);
  lua_pushinteger(L, size.w);
  lua_pushinteger(L, size.h);
  return 2;
}

int fun_text_lines(lua_State* L) {
  require_args(L, 2);
  require_string(L, 1);
  require_number(L, 2);
  size_t length = 0;
  const char* text = lua_tolstring(L, 1, &length);
  TEXT_STYLE style = style_for(L, script_context(L), 3);
  std::vector<std::string> lines = wrapped_lines(style, text, length, arg_double(L, 2));
  lua_createtable(L, static_cast<int>(lines.size()), 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    lua_pushlstring(L, lines[i].data(), lines[i].size());
    lua_rawseti(L, -2, static_cast<int>(i + 1));
  }
  lua_pushinteger(L, logical_line_height(style));  // what each line takes in a text box
  return 2;
}

int fun_draw_text_box(lua_State* L) {
  require_args(L, 4);
  require_string(L, 1);
  require_numbers(L, 2, 4);
  if (!lua_isnoneornil(L, 5)) require_string(L, 5);
  WORLD* world = script_context(L).world;
  TEXT_ALIGN align;
  const char* word = "";
  if (!box_alignment(L, 5, world->get_global_obj(), &align, &word)) {
    lua_pushfstring(L, "bad font_align: %s", word);
    return lua_error(L);
  }
  PROFILER* profiler = world->profiler();
  draw_timer(profiler);
  size_t length = 0;
  const char* text = lua_tolstring(L, 1, &length);
  double x = float_precision(arg_double(L, 2)), y = float_precision(arg_double(L, 3));
  double width = arg_double(L, 4);
  TEXT_STYLE style = style_for(L, script_context(L), 6);
  std::vector<std::string> lines = wrapped_lines(style, text, length, width);
  int line_h = logical_line_height(style);
  double at_x = anchor_x(align, x, width);
  for (size_t i = 0; i < lines.size() && style.font; ++i) {
    ALLEGRO_USTR* ustr = convert_text(lines[i].data(), lines[i].size(), style.rules);
    render::draw_text(style.font, ustr, align, at_x, y + static_cast<double>(i) * line_h);
    al_ustr_free(ustr);
  }
  draw_timer(profiler);
  lua_pushinteger(L, static_cast<lua_Integer>(lines.size()) * line_h);
  return 1;
}

int fun_load_translations(lua_State* L) {
  WORLD* world = script_context(L).world;
  if (lua_isnoneornil(L, 1)) {  // back to the texts as written
    world->clear_translations();
    lua_pushboolean(L, 1);
    return 1;
  }
  require_string(L, 1);
  world->timer(TIMER_LOADING);
  bool read = world->load_translations(arg_str(L, 1));
  world->timer(TIMER_LOADING);
  lua_pushboolean(L, read);
  return 1;
}

int fun_tr(lua_State* L) {
  require_args(L, 1);
  require_string(L, 1);
  if (!lua_isnoneornil(L, 2)) require_string(L, 2);
  bool counted = !lua_isnoneornil(L, 3);
  if (counted) require_number(L, 3);
  size_t length = 0;
  const char* text = lua_tolstring(L, 1, &length);
  std::string msgid(text, length);
  std::string context;
  bool has_context = !lua_isnoneornil(L, 2);
  if (has_context) {
    const char* c = lua_tolstring(L, 2, &length);
    context.assign(c, length);
  }
  const TRANSLATIONS& catalogue = script_context(L).world->translations();
  const std::string* found = counted ? catalogue.find(msgid, has_context ? &context : nullptr,
                                                      plural_count(arg_double(L, 3)))
                                     : catalogue.find(msgid, has_context ? &context : nullptr);
  if (found) {
    lua_pushlstring(L, found->data(), found->size());
  } else {
    lua_pushvalue(L, 1);
  }
  return 1;
}

// The debug overlay: text lines on a dark, half-transparent panel.
#include "render/debug_overlay.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "objects/object_kinds.h"
#include "render/renderer.h"

namespace {

constexpr float MARGIN = 4.0f;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The 256-byte buffer cuts a line to 255 characters; `vsnprintf` always terminates it.
std::string format(const char* fmt, ...) {
  char line[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(line, sizeof line, fmt, args);
  va_end(args);
  return line;
}

std::vector<std::string> overlay_lines(const OVERLAY_FACTS& f) {
  std::vector<std::string> lines;
  lines.push_back(format("%d fps, frame %.2f ms", f.fps, f.frame_ms));
  std::string objects = "objects:";
  // Only types with live objects appear, so with none the line reads just "objects:".
  for (int type = 0; type < OBJECT_TYPE_COUNT; ++type) {
    if (f.objects[type] > 0) objects += format(" %s %d", object_word(type), f.objects[type]);
  }
  lines.push_back(objects);
  lines.push_back(format("coroutines %d, Lua memory %d KB", f.coroutines, f.lua_kb));
  if (!f.has_script_profile) {
    lines.push_back("script costs: no profile per function");
  } else {
    lines.push_back("costliest script functions (last second):");
    for (const SCRIPT_COST& cost : f.costliest) {
      // Seconds become milliseconds: 0.0042 s prints as "  4.20 ms" followed by the function's
      // name.
      lines.push_back(format("  %.2f ms %s", cost.seconds * 1000.0, cost.function.c_str()));
    }
  }
  lines.push_back("room " + f.room);
  lines.push_back("under the mouse: " + (f.node_under_mouse.empty() ? "-" : f.node_under_mouse));
  // The heading is added only when there are problems to list under it.
  if (!f.problems.empty()) lines.push_back("last problems in the log:");
  for (const std::string& problem : f.problems) lines.push_back("  " + problem);
  return lines;
}

}  // namespace

void draw_debug_overlay(const OVERLAY_FACTS& facts, ALLEGRO_FONT* font) {
  if (!font) return;
  render::flush();  // measuring may draw new glyphs into the font's cache
  std::vector<std::string> lines = overlay_lines(facts);
  // Rows are the font's line height plus 2 pixels, so a 10-pixel font gives 12-pixel rows.
  float line_h = static_cast<float>(al_get_font_line_height(font)) + 2.0f;
  int width = 0;
  // The panel is as wide as the widest line, plus a margin on each side.
  for (const std::string& line : lines)
    width = std::max(width, al_get_text_width(font, line.c_str()));

  // Through the renderer: it sends the game's held draws first and keeps its blender.
  render::fill_rect_pixels(0, 0, width + 2 * MARGIN, line_h * lines.size() + 2 * MARGIN,
                           al_map_rgba(0, 0, 0, 180));
  // Each line's top is MARGIN + i * line_h. With 12-pixel rows, the third line (i = 2) starts at y
  // = 4 + 24 = 28.
  for (size_t i = 0; i < lines.size(); ++i) {
    render::draw_text_pixels(font, al_map_rgb(255, 255, 160), MARGIN, MARGIN + line_h * i, 0,
                             lines[i].c_str());
  }
}

// The debug overlay: a few lines of the engine's state drawn over the finished frame
// (frame rate, objects, coroutines, script memory and costs, room, node under the mouse,
// the last problems the log flagged).
#pragma once

#include <string>
#include <vector>

#include "objects/object.h"

struct ALLEGRO_FONT;

struct SCRIPT_COST {
  std::string function;  // the script function's name
  double seconds;        // time spent in it over the last second
};

struct OVERLAY_FACTS {
  int fps = 0;
  double frame_ms = 0.0;                // step and draw of the last frame
  int objects[OBJECT_TYPE_COUNT] = {};  // live objects per type
  int coroutines = 0;
  int lua_kb = 0;
  bool has_script_profile = false;     // false: the costs line says so
  std::vector<SCRIPT_COST> costliest;  // at most five, costliest first
  std::string room;                    // "12 (study)"
  std::string node_under_mouse;        // "" when none
  std::vector<std::string> problems;   // the last flagged lines of the log, oldest first
};

// Draws onto the current target at its top-left corner with `font`; keeps the blender.
void draw_debug_overlay(const OVERLAY_FACTS& facts, ALLEGRO_FONT* font);

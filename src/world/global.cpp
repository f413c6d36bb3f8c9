// The global object: every engine-wide setting as a variable, and the option words of
// the command line that switch them on.
#include <cstring>

#include "base/log.h"
#include "base/profiler.h"
#include "base/utils.h"
#include "world/world.h"

static const char* const OPTION_WORDS[] = {
    "low_fps",   "immortality", "no_sound",     "windowed", "safe_gfx",  "no_datafile",
    "no_rotate", "low_res",     "ignore_ratio", "estonian", "skipintro", "develop",
};

bool is_option_word(const char* name) {
  if (!name) return false;
  if (!str_cmp(name, "headless")) return true;  // set by the run options
  for (const char* word : OPTION_WORDS) {
    if (!str_cmp(word, name)) return true;
  }
  return false;
}

void WORLD::set_display(int w, int h) {
  if (running) return;
  screen_width = w;
  screen_height = h;
  if (OBJECT* global = get_global_obj()) {
    global->set("screen_w", w);
    global->set("screen_h", h);
  }
}

void WORLD::set_max_fps(float v) {
  if (!running) max_fps = v;
}

WORLD::WORLD(OBJECT_TABLE* table) : table(table) {}

void WORLD::timer(int index) {
  if (PROFILER* p = profiler()) p->toggle(index);
}

void WORLD::set_global() {
  OBJECT* g = table->create_object(T_OBJECT);
  if (!g) {
    log_line("Unable to create a global object.");
    return;
  }
  g->set("screen_w", 800);
  g->set("screen_h", 600);
  g->set("eye_x", 400.0);
  g->set("eye_y", 300.0);
  g->set("eye_z", 800.0);
  g->set("eye_a", 0.0);
  g->set("mouse_x", 400.0);
  g->set("mouse_y", 300.0);
  g->set("mouse_z", 0.0);
  g->set("max_fps", static_cast<double>(max_fps));
  g->set("loaded", false);
  g->set("room_id", 0);
  g->set("color_r", 0);
  g->set("color_g", 0);
  g->set("color_b", 0);
  g->set("color_a", 0);
  g->set("tint_r", 0.0);
  g->set("tint_g", 0.0);
  g->set("tint_b", 0.0);
  g->set("tint_a", 0.0);
  g->set("font_align", "left");
  g->set("error_code", 0);
  g->set("register_sprites_vertically", false);
  g->set("draw_lighting", false);
  g->set("developer_keys", true);  // a finished game may switch the camera keys and F12 off
  g->set("text_utf8", false);       // texts keep the byte rule unless the game asks for UTF-8
  for (int i = 0; i < 10; ++i) g->set(OPTION_WORDS[i], false);  // not "skipintro", "develop"
  table->init_object(g);
  table->set_global_id(g->get_id());
}

void WORLD::read_options(int argc, char** argv) {
  OBJECT* g = get_global_obj();
  if (!g) return;
  for (int i = 0; i < argc; ++i) {
    if (!argv[i]) continue;
    for (const char* word : OPTION_WORDS) {
      if (!str_cmp(argv[i], word)) g->set(word, true);
    }
  }
  if (g->get_bool("low_fps")) {
    set_max_fps(30.0f);
    g->set("max_fps", 30.0);
  }
  if (g->get_bool("low_res")) {
    set_display(400, 300);
    g->set("mouse_x", 200.0);
    g->set("mouse_y", 150.0);
  }
}

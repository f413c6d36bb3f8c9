// The game's life: its parts made and joined, and taken apart again.
#include "app/game.h"

#include "render/renderer.h"
#include "scripting/scribe.h"

THE_GAME* THE_GAME::p_inst = nullptr;

// The destructor clears `p_inst` only when it points to this game, so inst() makes a fresh game
// after a delete.
THE_GAME* THE_GAME::create() {
  p_inst = new THE_GAME;
  log_line("GAME singleton created.");
  return p_inst;
}

// The log sink is added first, so every later line reaches log.txt. The table gets the device and
// the profiler before the renderer is attached to both.
THE_GAME::THE_GAME() : log_file("log.txt"), game_world(&table) {
  add_report_sink(&log_file);
  table.set_device(&dev);
  table.set_profiler(&profile);
  render::attach(&dev, &table);
}

// The scripts close before the objects are deleted. The log sink goes last, so teardown lines
// still reach the file.
THE_GAME::~THE_GAME() {
  log_line("GAME singleton deleted.");
  close_scripts();
  table.delete_all_objects();
  render::attach(nullptr, nullptr);
  remove_report_sink(&log_file);
  if (p_inst == this) p_inst = nullptr;
}

// An existing host is reused. The table is plugged in only after the host has opened `root`.
void THE_GAME::open_scripts(const char* root) {
  if (!scripts) scripts = std::make_unique<THE_SCRIBE>(&game_world);
  scripts->open(root);
  table.plug_scripts(scripts.get());
}

// The table is unplugged before the host is cleared and freed.
void THE_GAME::close_scripts() {
  if (!scripts) return;
  table.plug_scripts(nullptr);
  scripts->clear();  // the states go with the host
  scripts.reset();
}

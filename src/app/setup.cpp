// Set-up and shutdown of the running game: the device started as the option words ask,
// the renderer attached to it, and everything taken down again in order.
#include "app/game.h"
#include "render/renderer.h"
#include "scripting/scribe.h"

DEVICE_OPTIONS THE_GAME::device_options() {
  DEVICE_OPTIONS options;
  options.headless = run_options.headless;
  options.no_sound = table.global_flag("no_sound");
  options.windowed = table.global_flag("windowed");
  options.ignore_ratio = table.global_flag("ignore_ratio");
  options.no_vsync =
      table.global_flag("low_fps") || table.global_flag("low_res") || table.global_flag("safe_gfx");
  options.safe_gfx = table.global_flag("safe_gfx");
  options.low_res = table.global_flag("low_res");
  return options;
}

bool THE_GAME::init() {
  dev.set_screen(game_world.get_screen_width(), game_world.get_screen_height());
  dev.set_max_fps(game_world.get_max_fps());
  bool ok = dev.start(device_options());
  render::attach(&dev, &table);  // held draws go before the targets change
  OBJECT* global = table.global();
  if (global && dev.is_silent()) global->set("no_sound", true);  // scripts see it too
  if (!ok) broken = true;
  return ok;
}

void THE_GAME::deinit() {
  game_world.destroy_all();
  dev.stop_sounds();
  table.delete_all_objects();
  dev.destroy_screenbuf();
  if (scripts) scripts->clear();
  dev.stop();
}

// The author's tools: screenshot and overlay keys, live reload of changed data files.
#include "app/dev_tools.h"

#include <allegro5/allegro.h>
#include <physfs.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "app/data_watch.h"
#include "app/game.h"
#include "objects/audio.h"
#include "objects/file.h"
#include "objects/image.h"
#include "render/renderer.h"
#include "render/screenshot.h"
#include "scripting/scribe.h"

namespace {

constexpr const char* SCREENSHOT_FOLDER = "screenshots";  // beside log.txt
constexpr size_t COSTLIEST_SHOWN = 5;
constexpr int SCREENSHOT_KEY = ALLEGRO_KEY_F11;  // keys the engine gives no other meaning
constexpr int OVERLAY_KEY = ALLEGRO_KEY_F10;

// The data path an object was read from; "" for objects not read from a file.
std::string source_of(OBJECT* obj) {
  if (O_FILE* file = obj->to_file()) {
    const char* path = file->get_str("filepath");
    return path ? path : "";
  }
  if (O_IMAGE* image = obj->to_image()) return image->get_source();
  if (O_AUDIO* audio = obj->to_audio()) return audio->get_source();
  return "";
}

const char* kind_of(OBJECT* obj) {
  if (obj->to_image()) return "image";
  return obj->to_audio() ? "sound" : "file";
}

bool is_script(const std::string& path) {
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".lua") == 0;
}

// Every file, image and sound object read from `path` takes the new contents; a script
// runs again in "Main". True when a script ran again without error.
bool reload_path(THE_GAME* game, const std::string& path) {
  bool script_ran = false;
  std::vector<OBJECT*> objects;
  for (int type : {T_FILE, T_IMAGE, T_AUDIO}) game->objects().fetch_object_list(type, &objects);
  for (OBJECT* obj : objects) {
    if (source_of(obj) != path || !game->world().reread(obj)) continue;
    if (obj->to_file() && is_script(path)) {
      SCRIPT_DOOR& door = game->objects().door();
      if (door.reload(path.c_str())) {
        log_line("Live reload: script %s", path.c_str());
        script_ran = true;
      } else if (!door.ready()) {
        script_ran = true;  // no state yet: the first load, on the error screen, takes it
      }
    } else {
      log_line("Live reload: %s %s", kind_of(obj), path.c_str());
    }
  }
  return script_ran;
}

// The profile per script function counts the whole run; the overlay shows what each
// function took since the previous reading, taken once a second.
std::vector<SCRIPT_COST> costs_of_last_second(SCRIPT_DOOR& door, size_t most) {
  static std::map<std::string, double> before;
  static std::vector<SCRIPT_COST> shown;
  static double read_at = -1.0;
  double now = al_get_time();
  if (read_at >= 0.0 && now - read_at < 1.0) return shown;
  std::vector<FUNCTION_COST> totals;
  door.costliest(SIZE_MAX, &totals);
  std::vector<SCRIPT_COST> recent;
  for (const FUNCTION_COST& cost : totals) {
    double spent = cost.seconds - before[cost.name];
    before[cost.name] = cost.seconds;
    if (read_at >= 0.0 && spent > 0.0) recent.push_back({cost.name, spent / (now - read_at)});
  }
  std::sort(recent.begin(), recent.end(),
            [](const SCRIPT_COST& a, const SCRIPT_COST& b) { return a.seconds > b.seconds; });
  if (recent.size() > most) recent.resize(most);
  shown = recent;
  read_at = now;
  return shown;
}

std::string describe(THE_GAME* game, int id) {
  if (id == 0) return "";
  std::string text = std::to_string(id);
  OBJECT* obj = game->objects().find_object(id);
  const char* name = obj ? obj->get_str("name") : nullptr;
  if (name && *name) text += std::string(" (") + name + ")";
  return text;
}

OVERLAY_FACTS gather_facts(THE_GAME* game, const RECENT_PROBLEMS& problems, double frame_seconds) {
  OVERLAY_FACTS facts;
  OBJECT* global = game->world().get_global_obj();
  facts.fps = global ? global->get_int("fps") : 0;
  facts.frame_ms = frame_seconds * 1000.0;
  for (int type = 0; type < OBJECT_TYPE_COUNT; ++type) {
    std::vector<OBJECT*> live;
    game->objects().fetch_object_list(type, &live);
    facts.objects[type] = static_cast<int>(live.size());
  }
  facts.coroutines = game->objects().door().live_coroutines();
  facts.lua_kb = lua_memory_usage;
  facts.has_script_profile = true;
  facts.costliest = costs_of_last_second(game->objects().door(), COSTLIEST_SHOWN);
  facts.room = global ? describe(game, global->get_int("room_id")) : "";
  if (facts.room.empty()) facts.room = "0";
  facts.node_under_mouse = global ? describe(game, global->get_int("selected")) : "";
  facts.problems = problems.lines();
  return facts;
}

// The game's own picture: the screen buffer, or the game-sized corner of the back buffer.
void take_screenshot(THE_GAME* game) {
  ALLEGRO_BITMAP* picture = render::screen_for_reading();  // held draws sent first
  save_screenshot(picture, game->world().get_screen_width(), game->world().get_screen_height(),
                  SCREENSHOT_FOLDER);
}

}  // namespace

void RECENT_PROBLEMS::write(SEVERITY severity, const char* text, size_t length) {
  if (severity == SEVERITY::LINE) return;
  // Its first line, cut to what the panel can show: tracebacks run over many lines.
  std::string line(text, length);
  line = line.substr(0, line.find('\n'));
  if (line.size() > WIDEST) line = line.substr(0, WIDEST - 3) + "...";
  if (kept.size() == KEPT) kept.erase(kept.begin());
  kept.push_back(line);
}

DEV_TOOLS::DEV_TOOLS() = default;

DEV_TOOLS::~DEV_TOOLS() {
  remove_report_sink(&problems);
}

void DEV_TOOLS::start(THE_GAME* game) {
  OBJECT* global = game->world().get_global_obj();
  develop = global && global->get_bool("develop");
  if (!develop) return;
  add_report_sink(&problems);
  if (!global->get_bool("no_datafile")) {
    log_line("Live reload needs the \"data\" folder (no_datafile); the archive is not watched.");
    return;
  }
  watch = std::make_unique<DATA_WATCH>();
  const char* base = PHYSFS_isInit() ? PHYSFS_getBaseDir() : nullptr;
  if (!base || !watch->start(base, "data")) watch.reset();
}

void DEV_TOOLS::on_key_down(int keycode) {
  if (keycode == SCREENSHOT_KEY) screenshot_wanted = true;
  if (develop && keycode == OVERLAY_KEY) overlay_shown = !overlay_shown;
}

bool DEV_TOOLS::reload_changes(THE_GAME* game) {
  if (!watch) return false;
  std::vector<std::string> changed = watch->poll();
  if (changed.empty()) return false;
  bool script_ran = false;
  game->profiler().toggle(TIMER_LOADING);
  for (const std::string& path : changed) script_ran |= reload_path(game, path);
  game->profiler().toggle(TIMER_LOADING);
  return script_ran;
}

void DEV_TOOLS::after_draw(THE_GAME* game, double frame_seconds) {
  if (screenshot_wanted) take_screenshot(game);
  screenshot_wanted = false;
  if (!overlay_shown || !game->device().get_display()) return;
  render::flush();
  al_set_target_backbuffer(game->device().get_display());
  draw_debug_overlay(gather_facts(game, problems, frame_seconds), game->device().get_font());
}

// Set-up and shutdown of Allegro for the game: display (window, or full screen with a
// screen buffer scaled to the monitor), frame timer, input, audio, fonts, event queue.
#include "platform/device.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_memfile.h>
#include <allegro5/allegro_physfs.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <physfs.h>

#include <cstdlib>
#include <string>

#include "base/log.h"
#include "base/utils.h"
#include "platform/data_file.h"
#include "platform/font_check.h"
#include "platform/png_bitmap.h"

namespace {

constexpr const char* FIXED_FONT = "data/fixed_font.tga";
constexpr const char* TEXT_FONT = "Ombrin.otf";
constexpr int NOT_FOUND_FONT = 3004;
constexpr const char* ICON = "data/icon.png";

// The font's own file name: the last folder part is dropped unless a dot came before it.
std::string font_file_name(const char* fn) {
  std::string base;
  std::string ext;
  bool in_ext = false;
  for (const char* c = fn ? fn : ""; *c; ++c) {
    if (*c == '.') {
      ext = ".";
      in_ext = true;
    } else if (*c == '/' && !in_ext) {
      base = "/";
    } else if (in_ext) {
      ext += *c;
    } else {
      base += *c;
    }
  }
  return base + ext;
}

}  // namespace

DEVICE::~DEVICE() {
  for (auto& [loaded, bytes] : font_buffers) al_free(bytes);
}

// Logs a set-up failure; set-up stops. The entry point repeats it on standard error.
bool DEVICE::fail(const char* message) {
  log_line("%s", message);
  set_failure(message);
  return false;
}

int DEVICE::new_bitmap_flags() const {
  return options.safe_gfx ? 0 : ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR;
}

// Asks for the installed Allegro: the 5.2 library keeps every 5.0 call the engine uses.
// A headless run installs no keyboard and no mouse.
bool DEVICE::start_allegro(bool input_devices) {
  if (!al_install_system(ALLEGRO_VERSION_INT, atexit)) {
    return fail("Failed to initialize allegro!");
  }
  // Starting Allegro resets the thread's file access to plain files: switch it back to
  // the data mounted at start-up, or the archive would be bypassed by a "data" folder.
  if (PHYSFS_isInit()) al_set_physfs_file_interface();
  if (!input_devices) return true;
  if (!al_install_keyboard()) return fail("Failed to initialize the keyboard!");
  if (!al_install_mouse()) return fail("Failed to initialize the mouse!");
  return true;
}

// Why the mixer could not be made on the voice; "" when it was.
std::string DEVICE::start_mixer() {
  mixer = al_create_mixer(44100, ALLEGRO_AUDIO_DEPTH_FLOAT32, ALLEGRO_CHANNEL_CONF_2);
  if (!mixer) return "al_create_mixer failed.";
  if (!al_attach_mixer_to_voice(mixer, voice)) return "al_attach_mixer_to_voice failed.";
  return "";
}

std::string DEVICE::try_audio() {
  if (!al_install_audio()) return "Failed to initialize audio!";
  if (!al_init_acodec_addon()) return "Failed to initialize audio codecs!";
  voice = al_create_voice(44100, ALLEGRO_AUDIO_DEPTH_INT16, ALLEGRO_CHANNEL_CONF_2);
  if (!voice) return "Could not create ALLEGRO_VOICE.";
  return start_mixer();
}

// A machine without a sound device still plays the game: silent, as with no_sound, after
// one flagged line that says why.
bool DEVICE::start_audio() {
  std::string why = try_audio();
  if (why.empty()) return true;
  log_bug("%s The game runs without sound, as with no_sound.", why.c_str());
  if (mixer) al_destroy_mixer(mixer);
  mixer = nullptr;
  if (voice) al_destroy_voice(voice);
  voice = nullptr;
  if (al_is_audio_installed()) al_uninstall_audio();
  options.no_sound = true;
  return true;
}

// Destroying the mixer lets go of all its instances in one pass; detaching them one by
// one searches the mixer's list each time and waits for its lock while it mixes.
void DEVICE::renew_mixer() {
  if (!mixer || !voice) return;
  al_destroy_mixer(mixer);
  mixer = nullptr;
  if (!start_mixer().empty() && mixer) {
    al_destroy_mixer(mixer);
    mixer = nullptr;
  }
}

// The window's icon from "data/icon.png" when the game has one.
void DEVICE::set_icon() {
  if (!PHYSFS_isInit() || !PHYSFS_exists(ICON)) return;
  FILE_BYTES data;
  if (read_data_file(ICON, false, &data) != READ_RESULT::OK || !data.bytes) return;
  std::string why;
  icon = png_to_bitmap(data.bytes, data.size, max_bitmap_side(), &why);
  al_free(data.bytes);
  if (!icon) {
    log_bug("The window icon %s cannot be decoded: %s.", ICON, why.c_str());
    return;
  }
  al_set_display_icon(display, icon);
}

void DEVICE::set_title(const char* title) {
  std::string wanted = title ? title : "";
  if (!display || wanted == shown_title) return;
  shown_title = wanted;
  al_set_window_title(display, wanted.c_str());
}

bool DEVICE::start_addons() {
  if (!al_init_image_addon()) return fail("Failed to initialize the image addon!");
  if (!al_init_primitives_addon()) return fail("Failed to initialize the primitives addon!");
  al_init_font_addon();  // these two cannot fail in a way worth stopping for
  al_init_ttf_addon();
  return true;
}

bool DEVICE::create_display() {
  atimer = al_create_timer(1.0 / max_fps);
  if (!atimer) return fail("Failed to create timer!");
  int width = screen_width;
  int height = screen_height;
  bool with_buffer = false;
  if (options.windowed) {
    al_set_new_display_flags(0);
  } else {
    al_set_new_display_flags(ALLEGRO_FULLSCREEN);
    ALLEGRO_MONITOR_INFO monitor;
    if (al_get_monitor_info(0, &monitor) && !options.ignore_ratio) {
      width = monitor.x2 - monitor.x1;
      height = monitor.y2 - monitor.y1;
      with_buffer = true;
    }
  }
  al_set_new_display_option(ALLEGRO_VSYNC, options.no_vsync ? 2 : 1, ALLEGRO_SUGGEST);
  al_set_new_display_option(ALLEGRO_SINGLE_BUFFER, 1, ALLEGRO_SUGGEST);
  display = al_create_display(width, height);
  if (!display) return fail("Failed to create display!");
  log_line("Created a new display: %d x %d", width, height);
  al_hide_mouse_cursor(display);
  set_icon();
  al_set_new_bitmap_flags(new_bitmap_flags());
  if (with_buffer) {
    log_line("Creating screenbuf: %d x %d", screen_width, screen_height);
    screenbuf = al_create_bitmap(screen_width, screen_height);  // none: drawn unscaled
  }
  return true;
}

// A headless run draws into a picture in memory the size of the game's screen.
bool DEVICE::create_picture() {
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP | new_bitmap_flags());
  screenbuf = al_create_bitmap(screen_width, screen_height);
  al_set_new_bitmap_flags(new_bitmap_flags());
  if (!screenbuf) return fail("Failed to create the headless picture!");
  log_line("Headless: drawing into a %d x %d picture in memory", screen_width, screen_height);
  return true;
}

// The fixed font is read plain by Allegro itself; the text font comes through load_font.
bool DEVICE::load_fonts() {
  font_fixed = load_grid_font(FIXED_FONT);
  if (!font_fixed) return fail((std::string("Failed to load font '") + FIXED_FONT + "'").c_str());
  font_zuvo = load_font(TEXT_FONT, options.low_res ? -12 : -24, 0);
  if (!font_zuvo) return fail("Failed to load font 'data/Ombrin.otf'");
  return true;
}

bool DEVICE::create_event_queue() {
  event_queue = al_create_event_queue();
  if (!event_queue) return fail("Failed to create event_queue!");
  al_register_event_source(event_queue, al_get_display_event_source(display));
  al_register_event_source(event_queue, al_get_timer_event_source(atimer));
  al_register_event_source(event_queue, al_get_keyboard_event_source());
  al_register_event_source(event_queue, al_get_mouse_event_source());
  return true;
}

bool DEVICE::start(const DEVICE_OPTIONS& wanted) {
  options = wanted;
  started = true;
  bool headless = options.headless;
  bool ok = start_allegro(!headless) && (options.no_sound || start_audio()) && start_addons() &&
            (headless ? create_picture() : create_display()) && load_fonts() &&
            (headless || create_event_queue());
  font = font_fixed;
  return ok;
}

void DEVICE::stop_sounds() {
  if (!options.no_sound && al_is_audio_installed()) al_stop_samples();
  if (mixer) al_destroy_mixer(mixer);  // first: the sounds' instances then go in one pass
  mixer = nullptr;
}

void DEVICE::destroy_screenbuf() {
  if (!screenbuf) return;
  log_line("Destroying screenbuf.");
  al_destroy_bitmap(screenbuf);
  screenbuf = nullptr;
}

void DEVICE::stop() {
  if (!started) return;
  started = false;
  if (mixer) al_destroy_mixer(mixer);
  mixer = nullptr;
  destroy_screenbuf();
  if (display) al_destroy_display(display);
  display = nullptr;
  if (icon) al_destroy_bitmap(icon);
  icon = nullptr;
  shown_title.clear();
  if (event_queue) al_destroy_event_queue(event_queue);
  event_queue = nullptr;
  if (atimer) al_destroy_timer(atimer);
  atimer = nullptr;
  covers.clear();
  if (font_zuvo) al_destroy_font(font_zuvo);
  font_zuvo = nullptr;
  if (font_fixed) al_destroy_font(font_fixed);
  font_fixed = nullptr;
  font = nullptr;
  for (auto& [loaded, bytes] : font_buffers) al_free(bytes);  // only now no font reads them
  font_buffers.clear();
  if (!options.no_sound) {
    if (voice) al_destroy_voice(voice);
    voice = nullptr;
    if (al_is_audio_installed()) al_uninstall_audio();
  }
  al_uninstall_system();
}

FONT_COVER* DEVICE::cover(ALLEGRO_FONT* f) const {
  if (!f) return nullptr;
  for (auto& [known, c] : covers) {
    if (known == f) return c.get();
  }
  const char* name = f == font_zuvo ? "Ombrin" : f == font_fixed ? "Fixed" : "loaded font";
  covers.emplace_back(f, std::make_unique<FONT_COVER>(f, name));
  return covers.back().second.get();
}

ALLEGRO_FONT* DEVICE::get_font(const char* name) const {
  return str_cmp(name, "Ombrin") ? font_fixed : font_zuvo;
}

ALLEGRO_FONT* DEVICE::load_font(const char* fn, int size, int flags) {
  std::string path = std::string("data/") + (fn ? fn : "");
  if (!data_file_exists(path, NOT_FOUND_FONT)) return nullptr;
  FILE_BYTES data;
  READ_RESULT result = read_data_file(path, false, &data);
  if (result == READ_RESULT::CANNOT_OPEN) {
    log_bug("Cannot open file '%s'", path.c_str());  // not fatal: set-up reports the font
    return nullptr;
  }
  int cell = largest_glyph_cell(data.bytes, static_cast<size_t>(data.size), size, flags);
  bool drawable = cell <= MAX_GLYPH_CELL;  // else refused below like an unreadable font
  if (!drawable) {
    log_bug("Font %s has a glyph of %d pixels; at most %d can be drawn", path.c_str(), cell,
            MAX_GLYPH_CELL);
  }
  ALLEGRO_FILE* memfile =
      data.bytes && drawable ? al_open_memfile(data.bytes, data.size, "rb") : nullptr;
  ALLEGRO_FONT* loaded_font = nullptr;
  if (memfile) {
    GLYPH_PAGE_SIZE pages(cell);  // room for the largest glyph on every page
    // The font owns the memory file from here on (FreeType closes it even on failure).
    loaded_font = al_load_ttf_font_f(memfile, font_file_name(fn).c_str(), size, flags);
  }
  if (!loaded_font) {
    if (data.bytes) al_free(data.bytes);
    log_line("Unable to load %s!", path.c_str());
    return nullptr;
  }
  font_buffers.emplace_back(loaded_font, data.bytes);  // read by the font until it goes
  return loaded_font;
}

void DEVICE::unload_font(ALLEGRO_FONT* loaded) {
  if (!loaded) return;
  for (auto it = covers.begin(); it != covers.end(); ++it) {
    if (it->first != loaded) continue;
    covers.erase(it);
    break;
  }
  al_destroy_font(loaded);
  for (auto it = font_buffers.begin(); it != font_buffers.end(); ++it) {
    if (it->first != loaded) continue;
    al_free(it->second);
    font_buffers.erase(it);
    return;
  }
}

int DEVICE::max_bitmap_side() const {
  int side = display ? al_get_display_option(display, ALLEGRO_MAX_BITMAP_SIZE) : 0;
  return side > 0 ? side : PNG_MAX_SIDE_WITHOUT_DISPLAY;
}

// The screen buffer, else the display's back buffer, else whatever was the target before
// (no display: tests, or an image decoded before set-up).
void DEVICE::restore_target(ALLEGRO_BITMAP* previous) const {
  if (screenbuf) {
    al_set_target_bitmap(screenbuf);
  } else if (display) {
    al_set_target_backbuffer(display);
  } else {
    al_set_target_bitmap(previous);
  }
}

ALLEGRO_BITMAP* DEVICE::halve_bitmap(ALLEGRO_BITMAP* full) const {
  int w = al_get_bitmap_width(full);
  int h = al_get_bitmap_height(full);
  ALLEGRO_BITMAP* previous = al_get_target_bitmap();
  ALLEGRO_BITMAP* half = al_create_bitmap(w / 2, h / 2);
  if (!half) return full;
  al_set_target_bitmap(half);
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);  // copy, alpha included
  al_draw_scaled_bitmap(full, 0, 0, w, h, 0, 0, w * 0.5f, h * 0.5f, 0);
  restore_target(previous);
  al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
  al_destroy_bitmap(full);
  return half;
}

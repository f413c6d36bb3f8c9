// DEVICE: the machine the game runs on, as Allegro gives it: the display (a window, full
// screen with a screen buffer scaled onto it, or in a headless run a picture in memory),
// the frame timer, the event queue, the voice and its mixer, and the two fonts with the
// bytes TrueType fonts read from. Set-up and shutdown live here; what to ask for comes
// from the caller's DEVICE_OPTIONS.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/font_cover.h"

struct ALLEGRO_DISPLAY;
struct ALLEGRO_EVENT_QUEUE;
struct ALLEGRO_TIMER;
struct ALLEGRO_FONT;
struct ALLEGRO_VOICE;
struct ALLEGRO_MIXER;
struct ALLEGRO_BITMAP;

// What the option words ask of the device.
struct DEVICE_OPTIONS {
  bool headless = false;      // no display, no input devices: a picture in memory
  bool no_sound = false;      // no voice and no mixer
  bool windowed = false;      // else full screen
  bool ignore_ratio = false;  // full screen at the game's own size, without a screen buffer
  bool no_vsync = false;      // low_fps, low_res or safe_gfx
  bool safe_gfx = false;      // no linear filtering of bitmaps
  bool low_res = false;       // the text font at half size
};

class DEVICE {
 public:
  DEVICE() = default;
  ~DEVICE();
  DEVICE(const DEVICE&) = delete;
  DEVICE& operator=(const DEVICE&) = delete;

  // The game's logical screen and frame rate: set before start, fixed while running.
  void set_screen(int w, int h) { screen_width = w, screen_height = h; }
  void set_max_fps(float fps) { max_fps = fps; }
  int get_screen_width() const { return screen_width; }
  int get_screen_height() const { return screen_height; }
  float get_max_fps() const { return max_fps; }

  // Set-up: false (the reason logged and kept in failure()) when something is missing.
  bool start(const DEVICE_OPTIONS& options);
  void stop_sounds();  // every instance let go with the mixer, before the objects go
  void stop();         // everything set-up made, then Allegro itself
  void destroy_screenbuf();
  const std::string& failure() const { return start_failure; }
  bool is_silent() const { return options.no_sound; }  // asked to be, or no sound device
  void set_failure(const char* message) { start_failure = message ? message : ""; }

  ALLEGRO_DISPLAY* get_display() const { return display; }
  ALLEGRO_BITMAP* get_screenbuf() const { return screenbuf; }
  ALLEGRO_EVENT_QUEUE* get_event_queue() const { return event_queue; }
  ALLEGRO_TIMER* get_timer() const { return atimer; }
  ALLEGRO_VOICE* get_voice() const { return voice; }
  ALLEGRO_MIXER* get_mixer() const { return mixer; }
  void renew_mixer();  // a fresh mixer on the voice; the old one's instances are unattached
  // The window's title, set when it differs from the one shown (a call per frame is cheap).
  void set_title(const char* title);
  int new_bitmap_flags() const;  // linear filtering unless safe_gfx

  // Fonts: "Ombrin" names the text font, anything else the fixed font, the default.
  ALLEGRO_FONT* get_font(const char* name) const;
  ALLEGRO_FONT* get_font() const { return font; }
  // Fonts made outside set-up (unit tests, benchmarks): the fixed font becomes the default.
  // The caller keeps them; only stop would destroy them.
  void set_fonts(ALLEGRO_FONT* fixed, ALLEGRO_FONT* text) {
    covers.clear();
    font_fixed = font = fixed;
    font_zuvo = text;
  }
  // The characters `f` has, for UTF-8 text: made on first use, kept while the font lives.
  // None for no font.
  FONT_COVER* cover(ALLEGRO_FONT* f) const;
  ALLEGRO_FONT* load_font(const char* fn, int size, int flags);  // a TrueType font of data/
  void unload_font(ALLEGRO_FONT* loaded);  // a font of load_font, and its bytes

  // The largest side the display can hold as a texture; without a display, a fixed limit.
  int max_bitmap_side() const;
  // Draws `full` at half size into a new bitmap and destroys it; answers `full` itself
  // (kept) when the half-size bitmap cannot be made.
  ALLEGRO_BITMAP* halve_bitmap(ALLEGRO_BITMAP* full) const;

 private:
  bool fail(const char* message);
  bool start_allegro(bool input_devices);
  bool start_audio();
  std::string try_audio();
  std::string start_mixer();
  bool start_addons();
  bool create_display();
  bool create_picture();
  bool load_fonts();
  bool create_event_queue();
  void restore_target(ALLEGRO_BITMAP* previous) const;
  void set_icon();

  DEVICE_OPTIONS options;
  ALLEGRO_DISPLAY* display = nullptr;
  ALLEGRO_EVENT_QUEUE* event_queue = nullptr;
  ALLEGRO_TIMER* atimer = nullptr;
  ALLEGRO_FONT* font_zuvo = nullptr;   // TrueType text font
  ALLEGRO_FONT* font_fixed = nullptr;  // bitmap font "data/fixed_font.tga"
  ALLEGRO_FONT* font = nullptr;        // the default font: font_fixed
  ALLEGRO_VOICE* voice = nullptr;
  ALLEGRO_MIXER* mixer = nullptr;
  ALLEGRO_BITMAP* screenbuf = nullptr;
  ALLEGRO_BITMAP* icon = nullptr;  // kept while the display shows it
  std::string shown_title;
  float max_fps = 60.0f;
  int screen_width = 640;
  int screen_height = 480;
  bool started = false;
  std::string start_failure;
  std::vector<std::pair<ALLEGRO_FONT*, void*>> font_buffers;  // bytes each font reads from
  mutable std::vector<std::pair<ALLEGRO_FONT*, std::unique_ptr<FONT_COVER>>> covers;
};

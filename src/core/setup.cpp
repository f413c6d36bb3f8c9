// Set-up and shutdown of Allegro for the game: display (window, or full screen with a
// screen buffer scaled to the monitor), frame timer, input, audio, fonts, event queue.
#include <allegro5/allegro.h>
#include <allegro5/allegro_physfs.h>
#include <physfs.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <cstdlib>
#include <string>

#include "core/font_check.h"
#include "core/game.h"
#include "objects/scripts.h"

static constexpr const char* FIXED_FONT = "data/fixed_font.tga";
static constexpr const char* TEXT_FONT = "Ombrin.otf";

// A missing global object reads as all options off.
static bool global_flag(THE_GAME* game, const char* name) {
  OBJECT* global = game->get_global_obj();
  return global && global->get_bool(name);
}

// Logs a set-up failure; set-up stops and the game is broken. The entry point repeats
// the message on standard error.
static bool setup_failed(THE_GAME* game, const char* message) {
  game->log("%s", message);
  game->set_start_failure(message);
  return false;
}

// The display's size and whether the game renders into a screen buffer scaled onto it.
struct DISPLAY_CHOICE {
  int width;
  int height;
  bool screen_buffer;
};

static DISPLAY_CHOICE choose_display(THE_GAME* game) {
  DISPLAY_CHOICE choice{game->get_screen_width(), game->get_screen_height(), false};
  if (global_flag(game, "windowed")) {
    al_set_new_display_flags(0);
    return choice;
  }
  al_set_new_display_flags(ALLEGRO_FULLSCREEN);
  ALLEGRO_MONITOR_INFO monitor;
  if (al_get_monitor_info(0, &monitor) && !global_flag(game, "ignore_ratio")) {
    choice.width = monitor.x2 - monitor.x1;
    choice.height = monitor.y2 - monitor.y1;
    choice.screen_buffer = true;
  }
  return choice;
}

static void suggest_display_options(THE_GAME* game) {
  bool no_vsync =
      global_flag(game, "low_fps") || global_flag(game, "low_res") || global_flag(game, "safe_gfx");
  al_set_new_display_option(ALLEGRO_VSYNC, no_vsync ? 2 : 1, ALLEGRO_SUGGEST);
  al_set_new_display_option(ALLEGRO_SINGLE_BUFFER, 1, ALLEGRO_SUGGEST);
}

static int new_bitmap_flags(THE_GAME* game) {
  return global_flag(game, "safe_gfx") ? 0 : ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR;
}

// Asks for the installed Allegro: the 5.2 library keeps every 5.0 call the engine uses.
// A headless run installs no keyboard and no mouse.
static bool start_allegro(THE_GAME* game, bool input_devices) {
  if (!al_install_system(ALLEGRO_VERSION_INT, atexit)) {
    return setup_failed(game, "Failed to initialize allegro!");
  }
  // Starting Allegro resets the thread's file access to plain files: switch it back to
  // the data mounted at start-up, or the archive would be bypassed by a "data" folder.
  if (PHYSFS_isInit()) al_set_physfs_file_interface();
  if (!input_devices) return true;
  if (!al_install_keyboard()) return setup_failed(game, "Failed to initialize the keyboard!");
  if (!al_install_mouse()) return setup_failed(game, "Failed to initialize the mouse!");
  return true;
}

static bool start_mixer(THE_GAME* game, ALLEGRO_VOICE* voice, ALLEGRO_MIXER** mixer) {
  *mixer = al_create_mixer(44100, ALLEGRO_AUDIO_DEPTH_FLOAT32, ALLEGRO_CHANNEL_CONF_2);
  if (!*mixer) return setup_failed(game, "al_create_mixer failed.");
  if (!al_attach_mixer_to_voice(*mixer, voice)) {
    return setup_failed(game, "al_attach_mixer_to_voice failed.");
  }
  return true;
}

static bool start_audio(THE_GAME* game, ALLEGRO_VOICE** voice, ALLEGRO_MIXER** mixer) {
  if (!al_install_audio()) return setup_failed(game, "Failed to initialize audio!");
  if (!al_init_acodec_addon()) return setup_failed(game, "Failed to initialize audio codecs!");
  *voice = al_create_voice(44100, ALLEGRO_AUDIO_DEPTH_INT16, ALLEGRO_CHANNEL_CONF_2);
  if (!*voice) return setup_failed(game, "Could not create ALLEGRO_VOICE.");
  return start_mixer(game, *voice, mixer);
}

// Destroying the mixer lets go of all its instances in one pass; detaching them one by
// one searches the mixer's list each time and waits for its lock while it mixes.
void THE_GAME::renew_mixer() {
  if (!mixer || !voice) return;
  al_destroy_mixer(mixer);
  mixer = nullptr;
  if (!start_mixer(this, voice, &mixer) && mixer) {
    al_destroy_mixer(mixer);
    mixer = nullptr;
  }
}

static bool start_addons(THE_GAME* game) {
  if (!al_init_image_addon()) return setup_failed(game, "Failed to initialize the image addon!");
  if (!al_init_primitives_addon()) {
    return setup_failed(game, "Failed to initialize the primitives addon!");
  }
  al_init_font_addon();  // these two cannot fail in a way worth stopping for
  al_init_ttf_addon();
  return true;
}

static bool create_frame_timer(THE_GAME* game, ALLEGRO_TIMER** timer) {
  *timer = al_create_timer(1.0 / game->get_max_fps());
  return *timer || setup_failed(game, "Failed to create timer!");
}

static bool create_display(THE_GAME* game, ALLEGRO_DISPLAY** display, ALLEGRO_BITMAP** buffer) {
  DISPLAY_CHOICE choice = choose_display(game);
  suggest_display_options(game);
  *display = al_create_display(choice.width, choice.height);
  if (!*display) return setup_failed(game, "Failed to create display!");
  game->log("Created a new display: %d x %d", choice.width, choice.height);
  al_hide_mouse_cursor(*display);
  al_set_new_bitmap_flags(new_bitmap_flags(game));
  if (choice.screen_buffer) {
    int w = game->get_screen_width();
    int h = game->get_screen_height();
    game->log("Creating screenbuf: %d x %d", w, h);
    *buffer = al_create_bitmap(w, h);  // none: the game draws unscaled onto the display
  }
  return true;
}

// A headless run draws into a picture in memory the size of the game's screen.
static bool create_picture(THE_GAME* game, ALLEGRO_BITMAP** picture) {
  int w = game->get_screen_width();
  int h = game->get_screen_height();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP | new_bitmap_flags(game));
  *picture = al_create_bitmap(w, h);
  al_set_new_bitmap_flags(new_bitmap_flags(game));
  if (!*picture) return setup_failed(game, "Failed to create the headless picture!");
  game->log("Headless: drawing into a %d x %d picture in memory", w, h);
  return true;
}

// The fixed font is read plain by Allegro itself; the text font comes through load_font.
static bool load_fonts(THE_GAME* game, ALLEGRO_FONT** fixed, ALLEGRO_FONT** text) {
  *fixed = load_grid_font(FIXED_FONT);
  if (!*fixed) {
    return setup_failed(game, (std::string("Failed to load font '") + FIXED_FONT + "'").c_str());
  }
  *text = game->load_font(TEXT_FONT, global_flag(game, "low_res") ? -12 : -24, 0);
  if (!*text) return setup_failed(game, "Failed to load font 'data/Ombrin.otf'");
  return true;
}

static bool create_event_queue(THE_GAME* game, ALLEGRO_EVENT_QUEUE** queue, ALLEGRO_TIMER* timer) {
  *queue = al_create_event_queue();
  if (!*queue) return setup_failed(game, "Failed to create event_queue!");
  al_register_event_source(*queue, al_get_display_event_source(game->get_display()));
  al_register_event_source(*queue, al_get_timer_event_source(timer));
  al_register_event_source(*queue, al_get_keyboard_event_source());
  al_register_event_source(*queue, al_get_mouse_event_source());
  return true;
}

bool THE_GAME::init() {
  display = nullptr;
  event_queue = nullptr;
  atimer = nullptr;
  font_zuvo = font_fixed = font = nullptr;
  voice = nullptr;
  mixer = nullptr;
  screenbuf = nullptr;
  bool headless = run_options.headless;
  bool ok =
      start_allegro(this, !headless) &&
      (global_flag(this, "no_sound") || start_audio(this, &voice, &mixer)) && start_addons(this) &&
      (headless
           ? create_picture(this, &screenbuf)
           : create_frame_timer(this, &atimer) && create_display(this, &display, &screenbuf)) &&
      load_fonts(this, &font_fixed, &font_zuvo) &&
      (headless || create_event_queue(this, &event_queue, atimer));
  font = font_fixed;
  if (!ok) broken = true;
  return ok;
}

void THE_GAME::clear() {
  delete_all_objects();
  if (screenbuf) {
    log("Destroying screenbuf.");
    al_destroy_bitmap(screenbuf);
    screenbuf = nullptr;
  }
  SCRIPTS::clear();
}

void THE_GAME::deinit() {
  bool no_sound = global_flag(this, "no_sound");
  for (int type = 0; type < OBJECT_TYPE_COUNT; ++type) {
    for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
      for (OBJECT* o = object_list[slot][type]; o; o = o->next) {
        if (!o->broken) destroy_object(o);
      }
    }
  }
  tidy();
  if (!no_sound && al_is_audio_installed()) al_stop_samples();
  if (mixer) al_destroy_mixer(mixer);  // first: the sounds' instances then go in one pass
  mixer = nullptr;
  clear();

  if (display) al_destroy_display(display);
  display = nullptr;
  if (event_queue) al_destroy_event_queue(event_queue);
  event_queue = nullptr;
  if (atimer) al_destroy_timer(atimer);
  atimer = nullptr;
  if (font_zuvo) al_destroy_font(font_zuvo);
  font_zuvo = nullptr;
  if (font_fixed) al_destroy_font(font_fixed);
  font_fixed = nullptr;
  font = nullptr;
  for (auto& [font, bytes] : font_buffers) al_free(bytes);  // only now no font reads them
  font_buffers.clear();

  if (!no_sound) {
    if (mixer) al_destroy_mixer(mixer);
    mixer = nullptr;
    if (voice) al_destroy_voice(voice);
    voice = nullptr;
    if (al_is_audio_installed()) al_uninstall_audio();
  }
  al_uninstall_system();
}

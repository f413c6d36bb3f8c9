// The main loop: input events become named events and global variables, the first
// timer tick loads the main script, later ticks offer frames that the limiter lets
// through at 30 or 60 a second; each frame steps and draws the game. A headless run
// has no display and no events: each turn is a tick that does not wait, input comes
// from the input file, and the scripts' clock advances by one frame a turn.
#include "app/main_loop.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/debug_server.h"
#include "app/dev_tools.h"
#include "app/error_screen.h"
#include "app/game.h"
#include "base/log.h"
#include "base/utils.h"
#include "render/renderer.h"
#include "render/screenshot.h"
#include "scripting/scribe.h"

namespace {

constexpr double ESCAPE_HOLD_SECONDS = 3.0;
constexpr double CAMERA_STEP = 5.0;
constexpr double ZOOM_STEP = 0.5;
constexpr double MIN_EYE_Z = 100.0;

struct LOOP {
  ALLEGRO_EVENT_QUEUE* queue = nullptr;
  bool held[ALLEGRO_KEY_MAX] = {};  // keys down now
  int frame_count = 0;              // frames drawn in the current one-second window
  double accumulated = 0.0;         // seconds of that window
  double escape_time = 0.0;         // when Escape went down; 0 when it is up
  double last_frame = 0.0;
  double run_start = 0.0;  // start of the measured run (renewed after loading)
  bool redraw = false;
  bool leave = false;
  bool headless = false;
  long ticks = 0;                  // headless: timer ticks so far, the scripts' clock
  int frames = 0;                  // frames run so far
  std::vector<std::string> shots;  // screenshots due after the next frame is drawn
  DEV_TOOLS tools;
  CONSOLE console;  // with develop
  std::unique_ptr<DEBUG_SERVER> debug;  // with "debug", "debug=PORT" or "debug_wait"
};

// Replays and headless runs draw the same random numbers every time.
void load_world(THE_GAME* game) {
  const INPUT_TAPE& tape = game->get_input_tape();
  bool fixed = game->get_run_options().headless || tape.is_replaying() || tape.is_recording();
  game->world().load(fixed);
}

// Seconds as the scripts live them: the wall clock, or in a headless run the ticks so far.
double loop_now(THE_GAME* game, const LOOP* loop) {
  return loop->headless ? loop->ticks / static_cast<double>(game->world().get_max_fps())
                        : al_get_time();
}

// Input on its way to the scripts goes onto the tape too when the run records.
void record(THE_GAME* game, const LOOP* loop, INPUT_LINE line) {
  INPUT_TAPE& tape = game->get_input_tape();
  if (!tape.is_recording()) return;
  line.frame = loop->frames + 1;
  tape.record(line);
}

void trigger_with(THE_GAME* game, const char* event, const char* name, const char* value) {
  VARSET args;
  args.set_val(name, value);
  game->world().trigger(event, &args);
}

const char* button_name(unsigned int button) {
  switch (button) {
    case 1:
      return "left";
    case 2:
      return "right";
    case 3:
      return "middle";
    default:
      return "unknown";
  }
}

void on_key(THE_GAME* game, LOOP* loop, int keycode, const char* name, bool down) {
  if (loop->tools.is_developing() && loop->console.take_key(game->scribe(), keycode, down)) return;
  game->profiler().toggle(TIMER_STEP);
  INPUT_LINE line;
  line.kind = down ? INPUT_KEY_DOWN : INPUT_KEY_UP;
  line.text = name ? name : "";
  record(game, loop, line);
  const char* event = down ? "KEYBOARD_KEY_PRESSED" : "KEYBOARD_KEY_RELEASED";
  trigger_with(game, event, "key", name);
  if (keycode > 0 && keycode < ALLEGRO_KEY_MAX) loop->held[keycode] = down;
  if (down) loop->tools.on_key_down(keycode);
  if (keycode == ALLEGRO_KEY_ESCAPE) {
    double now = loop_now(game, loop);
    if (down) {
      loop->escape_time = now;
    } else {
      // A release whose press was never seen (the key went down before the window had
      // the focus) is no hold at all.
      loop->leave = loop->escape_time > 0.0 && now - loop->escape_time > ESCAPE_HOLD_SECONDS;
      loop->escape_time = 0.0;
    }
  }
  game->profiler().toggle(TIMER_STEP);
}

// The pointer in game coordinates, as the scripts see it; input files hold these too.
void set_mouse(THE_GAME* game, LOOP* loop, OBJECT* global, double x, double y, int z) {
  INPUT_LINE line;
  line.kind = INPUT_MOUSE_MOVE;
  line.x = x;
  line.y = y;
  line.z = z;
  record(game, loop, line);
  global->set("mouse_x", x);
  global->set("mouse_y", y);
  global->set("mouse_z", z);
}

void on_mouse_move(THE_GAME* game, LOOP* loop, const ALLEGRO_MOUSE_EVENT& mouse) {
  game->profiler().toggle(TIMER_STEP);
  if (OBJECT* global = game->world().get_global_obj()) {
    ALLEGRO_DISPLAY* display = game->device().get_display();
    ALLEGRO_BITMAP* buffer = game->device().get_screenbuf();
    MOUSE_POINT p = map_mouse(
        mouse.x, mouse.y, display ? al_get_display_width(display) : 0,
        display ? al_get_display_height(display) : 0, buffer ? al_get_bitmap_width(buffer) : 0,
        buffer ? al_get_bitmap_height(buffer) : 0, global->get_bool("low_res"));
    set_mouse(game, loop, global, p.x, p.y, mouse.z);
  }
  game->profiler().toggle(TIMER_STEP);
}

void on_replayed_mouse_move(THE_GAME* game, LOOP* loop, const INPUT_LINE& line) {
  game->profiler().toggle(TIMER_STEP);
  OBJECT* global = game->world().get_global_obj();
  if (global) set_mouse(game, loop, global, line.x, line.y, line.z);
  game->profiler().toggle(TIMER_STEP);
}

void on_mouse_button(THE_GAME* game, LOOP* loop, unsigned int button, bool down) {
  game->profiler().toggle(TIMER_STEP);
  INPUT_LINE line;
  line.kind = down ? INPUT_BUTTON_DOWN : INPUT_BUTTON_UP;
  line.button = static_cast<int>(button);
  record(game, loop, line);
  const char* event = down ? "MOUSE_BUTTON_PRESSED" : "MOUSE_BUTTON_RELEASED";
  trigger_with(game, event, "button", button_name(button));
  game->profiler().toggle(TIMER_STEP);
}

// The first tick loads the main script; loading time is not part of the measured run.
void on_timer_tick(THE_GAME* game, LOOP* loop, bool loaded) {
  if (loaded) {
    loop->redraw = true;
    return;
  }
  load_world(game);
  flush_report();
  al_flush_event_queue(loop->queue);
  loop->run_start = al_get_time();
}

bool is_device_input(const ALLEGRO_EVENT& ev) {
  switch (ev.type) {
    case ALLEGRO_EVENT_KEY_DOWN:
    case ALLEGRO_EVENT_KEY_UP:
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
      return true;
    default:
      return false;
  }
}

// Typed text goes to the console only; the scripts see keys, not characters.
void type_char(LOOP* loop, int unichar) {
  if (loop->console.is_open() && unichar >= 0x20 && unichar < 0x7f) {
    loop->console.type(std::string(1, static_cast<char>(unichar)));
  }
}

// False when the loop must go straight back to its top without offering a frame.
bool handle_event(THE_GAME* game, LOOP* loop, const ALLEGRO_EVENT& ev, bool loaded) {
  // A replay is the whole input: the player's hand on the mouse would change it.
  if (is_device_input(ev) && game->get_input_tape().is_replaying()) return true;
  switch (ev.type) {
    case ALLEGRO_EVENT_TIMER:
      on_timer_tick(game, loop, loaded);
      return fatal_code() == 0;
    case ALLEGRO_EVENT_DISPLAY_CLOSE:
      loop->leave = true;
      return false;
    case ALLEGRO_EVENT_KEY_DOWN:
      on_key(game, loop, ev.keyboard.keycode, al_keycode_to_name(ev.keyboard.keycode), true);
      break;
    case ALLEGRO_EVENT_KEY_UP:
      on_key(game, loop, ev.keyboard.keycode, al_keycode_to_name(ev.keyboard.keycode), false);
      break;
    case ALLEGRO_EVENT_KEY_CHAR:
      type_char(loop, ev.keyboard.unichar);
      break;
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_MOUSE_ENTER_DISPLAY:
      on_mouse_move(game, loop, ev.mouse);
      break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
      on_mouse_button(game, loop, ev.mouse.button, true);
      break;
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
      on_mouse_button(game, loop, ev.mouse.button, false);
      break;
    default:
      break;
  }
  return true;
}

// The replayed input of the next frame, through the same handlers as the devices'.
void feed_input(THE_GAME* game, LOOP* loop) {
  INPUT_TAPE& tape = game->get_input_tape();
  if (!tape.is_replaying()) return;
  while (const INPUT_LINE* line = tape.next(loop->frames + 1)) {
    switch (line->kind) {
      case INPUT_KEY_DOWN:
      case INPUT_KEY_UP:
        on_key(game, loop, line->keycode, line->text.c_str(), line->kind == INPUT_KEY_DOWN);
        break;
      case INPUT_MOUSE_MOVE:
        on_replayed_mouse_move(game, loop, *line);
        break;
      case INPUT_BUTTON_DOWN:
      case INPUT_BUTTON_UP:
        on_mouse_button(game, loop, static_cast<unsigned>(line->button),
                        line->kind == INPUT_BUTTON_DOWN);
        break;
      case INPUT_SCREENSHOT:
        loop->shots.push_back(line->text);
        break;
      case INPUT_TEXT:
        loop->console.type(line->text);
        break;
    }
  }
}

// Headless frames make pixels only when a screenshot wants them: drawing into an empty
// clipping rectangle still checks and looks everything up, but writes nothing.
void clip_headless_picture(THE_GAME* game, const LOOP* loop) {
  ALLEGRO_BITMAP* picture = game->device().get_screenbuf();
  if (!loop->headless || !picture) return;
  al_set_target_bitmap(picture);
  if (loop->shots.empty() && !loop->tools.wants_picture()) {
    al_set_clipping_rectangle(0, 0, 0, 0);
  } else {
    al_reset_clipping_rectangle();
  }
}

// The picture of this frame: the screen buffer (the headless picture), else the display.
void take_screenshots(THE_GAME* game, LOOP* loop) {
  if (loop->shots.empty()) return;
  ALLEGRO_BITMAP* picture = render::screen_for_reading();  // every held draw in it
  for (const std::string& name : loop->shots) {
    save_screenshot_as(picture, game->world().get_screen_width(), game->world().get_screen_height(),
                       name);
  }
  loop->shots.clear();
}

// Once a second "fps" gets the frames of that second, or, while Escape is held, the
// whole seconds left before releasing it ends the game.
void count_frame(THE_GAME* game, OBJECT* global, LOOP* loop) {
  if (loop->accumulated < 1.0) {
    ++loop->frame_count;
    return;
  }
  if (global) {
    global->set("fps", loop->frame_count);
    if (loop->escape_time > 0.0) {
      double left = ESCAPE_HOLD_SECONDS - (loop_now(game, loop) - loop->escape_time);
      global->set("fps", round_int(std::max(0.0, left)));
    }
  }
  loop->frame_count = 1;
  loop->accumulated = 0.0;
}

// The time a script spent stopped in the debugger is no game time: the limiter, the
// frame count and the Escape hold go on as if the frame had just begun.
void leave_out_pause(LOOP* loop, double* now) {
  double paused = loop->debug ? loop->debug->take_paused_seconds() : 0.0;
  if (paused <= 0.0 || loop->headless) return;  // the headless clock counts ticks only
  *now += paused;
  if (loop->escape_time > 0.0) loop->escape_time += paused;
}

void do_frame(THE_GAME* game, LOOP* loop) {
  if (loop->debug) loop->debug->poll();
  feed_input(game, loop);
  game->profiler().toggle(TIMER_STEP);
  double now = loop_now(game, loop);
  loop->accumulated += now - loop->last_frame;
  OBJECT* global = game->world().get_global_obj();
  int rate = global && global->get_bool("low_fps") ? 30 : 60;
  if (loop->frame_count > round_int(rate * loop->accumulated)) {  // ahead of the rate: skip
    game->profiler().toggle(TIMER_STEP);
    loop->last_frame = now;
    return;
  }
  count_frame(game, global, loop);
  if (global && global->get_bool("developer_keys")) {
    if (loop->held[ALLEGRO_KEY_F12]) game->write_instance_counts();
    move_debug_camera(global, loop->held, game->world().get_screen_width(),
                      game->world().get_screen_height());
  }
  if (global && global->get_varset()->has_var("title")) {
    game->device().set_title(global->get_str("title"));  // the window's, once it changes
  }
  loop->tools.reload_changes(game);
  game->step();
  game->profiler().toggle(TIMER_STEP);
  clip_headless_picture(game, loop);
  game->draw();
  take_screenshots(game, loop);
  loop->tools.after_draw(game, loop->headless ? 0.0 : al_get_time() - now);
  loop->console.draw(game->device().get_display(), game->device().get_font());
  if (game->device().get_display()) {
    game->profiler().toggle(TIMER_FLIP);
    render::flip();
    game->profiler().toggle(TIMER_FLIP);
  }
  game->world().finish_frame();  // a load_game of this frame
  flush_report();  // a crash loses at most this frame's lines; tail -f follows the game
  leave_out_pause(loop, &now);
  loop->last_frame = now;
  loop->redraw = false;
  ++loop->frames;
  int limit = game->get_run_options().frames;
  if (limit > 0 && loop->frames >= limit) loop->leave = true;  // frames=N
}

// A headless turn is a timer tick that does not wait: the first loads the main script,
// every later one runs a frame one tick later on the scripts' clock.
void headless_turn(THE_GAME* game, LOOP* loop, bool loaded) {
  if (!loaded) {
    load_world(game);
    flush_report();
    loop->run_start = al_get_time();
    return;
  }
  ++loop->ticks;
  loop->redraw = true;
  do_frame(game, loop);
}

// The main loop's side of the error screen: each turn is a frame's time in which keys,
// typed text and live reloads are taken; nothing reaches the scripts.
class LOOP_PAUSE : public PAUSED_INPUT {
 public:
  LOOP_PAUSE(THE_GAME* game, LOOP* loop) : game(game), loop(loop) {}
  bool turn(ERROR_SCREEN* screen) override {
    if (game->world().exit_is_requested()) return false;  // game_exit from the console
    return loop->headless ? headless_turn(screen) : device_turn(screen);
  }
  bool script_reloaded() override { return loop->tools.reload_changes(game); }

 private:
  void key(ERROR_SCREEN* screen, int keycode, bool down) {
    if (loop->console.take_key(game->scribe(), keycode, down)) return;
    if (down) screen->on_key(keycode);
  }

  bool device_turn(ERROR_SCREEN* screen) {
    double until = al_get_time() + 1.0 / game->world().get_max_fps();
    ALLEGRO_EVENT ev;
    for (double left; (left = until - al_get_time()) > 0.0;) {
      if (!al_wait_for_event_timed(loop->queue, &ev, static_cast<float>(left))) break;
      switch (ev.type) {
        case ALLEGRO_EVENT_DISPLAY_CLOSE:
          return false;
        case ALLEGRO_EVENT_KEY_DOWN:
        case ALLEGRO_EVENT_KEY_UP:
          key(screen, ev.keyboard.keycode, ev.type == ALLEGRO_EVENT_KEY_DOWN);
          break;
        case ALLEGRO_EVENT_KEY_CHAR:
          type_char(loop, ev.keyboard.unichar);
          break;
        default:
          break;  // timer ticks and the mouse wait for the game
      }
    }
    return true;
  }

  // A headless turn is a frame of the input file: its keys and text are taken here.
  bool headless_turn(ERROR_SCREEN* screen) {
    INPUT_TAPE& tape = game->get_input_tape();
    ++loop->frames;
    while (const INPUT_LINE* line = tape.next(loop->frames + 1)) {
      if (line->kind == INPUT_KEY_DOWN || line->kind == INPUT_KEY_UP) {
        key(screen, line->keycode, line->kind == INPUT_KEY_DOWN);
      } else if (line->kind == INPUT_TEXT) {
        loop->console.type(line->text);
      }
    }
    int limit = game->get_run_options().frames;
    if (limit > 0 && loop->frames >= limit) return false;
    if (limit <= 0 && !tape.has_more()) return false;  // nothing left that could answer
    al_rest(1.0 / game->world().get_max_fps());        // time for a live reload to be seen
    return true;
  }

  THE_GAME* game;
  LOOP* loop;
};

void start_debug_server(THE_GAME* game, LOOP* loop) {
  const RUN_OPTIONS& options = game->get_run_options();
  if (options.debug_port < 0 || !game->scribe()) return;
  loop->debug = std::make_unique<DEBUG_SERVER>(game);
  if (!loop->debug->start(options.debug_port)) {
    loop->debug.reset();  // the game runs on without it
  } else if (options.debug_wait) {
    loop->debug->wait_for_client();
  }
}

}  // namespace

MOUSE_POINT map_mouse(double x, double y, int display_w, int display_h, int buffer_w, int buffer_h,
                      bool low_res) {
  if (buffer_w > 0 && buffer_h > 0 && display_w > 0 && display_h > 0) {
    x = buffer_w * (x / display_w);
    y = buffer_h * (y / display_h);
  }
  if (low_res) {
    x *= 2.0;
    y *= 2.0;
  }
  return {x, y};
}

void move_debug_camera(OBJECT* global, const bool* held, int screen_w, int screen_h) {
  double x = global->get_double("eye_x");
  double y = global->get_double("eye_y");
  double z = global->get_double("eye_z");
  double a = global->get_double("eye_a");
  if (held[ALLEGRO_KEY_UP]) y -= CAMERA_STEP;
  if (held[ALLEGRO_KEY_DOWN]) y += CAMERA_STEP;
  if (held[ALLEGRO_KEY_LEFT]) x -= CAMERA_STEP;
  if (held[ALLEGRO_KEY_RIGHT]) x += CAMERA_STEP;
  if (held[ALLEGRO_KEY_PAD_PLUS]) z += ZOOM_STEP;
  if (held[ALLEGRO_KEY_PAD_MINUS]) z -= ZOOM_STEP;
  int scale = global->get_bool("low_res") ? 2 : 1;  // the logical screen stays 800 x 600
  x = std::min(std::max(x, 0.0), static_cast<double>(screen_w * scale));
  y = std::min(std::max(y, 0.0), static_cast<double>(screen_h * scale));
  z = std::max(z, MIN_EYE_Z);
  global->set("eye_x", x);
  global->set("eye_y", y);
  global->set("eye_z", z);
  global->set("eye_a", a);
}

void THE_GAME::run() {
  LOOP loop;
  loop.headless = run_options.headless;
  game_world.set_running(true);
  init();
  if (broken) {
    deinit();  // set-up failed: no report
    return;
  }
  if (!loop.headless) {
    render::clear_display(dev.get_display());
    al_start_timer(dev.get_timer());
    al_flush_event_queue(dev.get_event_queue());
  }
  loop.tools.start(this);
  LOOP_PAUSE pause(this, &loop);
  ERROR_SCREEN error_screen(this, &pause, &loop.console);
  if (scripts) scripts->set_develop(loop.tools.is_developing(), &error_screen);
  start_debug_server(this, &loop);
  flush_report();

  loop.queue = dev.get_event_queue();
  loop.last_frame = loop_now(this, &loop);
  if (OBJECT* global = game_world.get_global_obj()) global->set("fps", 0);
  loop.run_start = al_get_time();

  while (!broken && !game_world.exit_is_requested() && !loop.leave && fatal_code() == 0) {
    if (loop.headless) {
      headless_turn(this, &loop, game_world.is_loaded());
      continue;
    }
    ALLEGRO_EVENT ev;
    profile.toggle(TIMER_IDLE);
    al_wait_for_event(loop.queue, &ev);
    profile.toggle(TIMER_IDLE);
    if (!handle_event(this, &loop, ev, game_world.is_loaded())) continue;
    if (loop.redraw && al_is_event_queue_empty(loop.queue)) do_frame(this, &loop);
  }

  if (scripts) scripts->set_develop(false, nullptr);  // the screen goes with this frame
  // Whatever ended the loop, a fatal code is said: the exit status will say it too.
  if (fatal_code() != 0) log_bug("Fatal error, code %d. Shutting down.", fatal_code());
  loop.debug.reset();  // the client hears the game end; no hook outlives the states
  write_profile_report(al_get_time() - loop.run_start);
  render::flush();  // nothing held may outlive the bitmaps deinit destroys
  input_tape.close();
  deinit();
  write_instance_counts();
}

void THE_GAME::draw() {
  profile.toggle(TIMER_FINAL_DRAW);
  render::begin_frame();
  profile.toggle(TIMER_FINAL_DRAW);
  game_world.sort_event_listeners("DRAW");
  game_world.trigger("DRAW", nullptr);
  profile.toggle(TIMER_REDRAW);
  SCRIPT_DOOR& door = table.door();
  if (!redraw_fn) redraw_fn = door.function("redraw");
  if (door.ready()) door.call(redraw_fn);
  profile.toggle(TIMER_REDRAW);
  if (dev.get_screenbuf() && dev.get_display()) {
    profile.toggle(TIMER_FINAL_DRAW);
    render::end_frame();
    profile.toggle(TIMER_FINAL_DRAW);
  }
}

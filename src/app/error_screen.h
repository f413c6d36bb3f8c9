// The error screen of the author's mode ("develop"): a script error that would end the
// game pauses it instead, with the error and its traceback over the game's last
// picture, dimmed. F5 runs the failed call again, F6 skips that function from then on,
// F7 ends the game as without develop; a live reload of a script runs the call again by
// itself. The console (F8) works on the screen too.
#pragma once

#include <string>
#include <vector>

#include "scripting/error_pause.h"

class THE_GAME;
class CONSOLE;

// The main loop's side of a pause: input and live reload while the game stands still.
class PAUSED_INPUT {
 public:
  virtual ~PAUSED_INPUT() = default;
  // One turn (a frame's time): every key pressed goes to `on_key`, text to the console;
  // false when the game must end (the window closed, the frames of the run used up).
  virtual bool turn(class ERROR_SCREEN* screen) = 0;
  // A changed script was reloaded without error since the last call.
  virtual bool script_reloaded() = 0;
};

class ERROR_SCREEN : public ERROR_PAUSE {
 public:
  static constexpr int RETRY_KEY = 51;  // ALLEGRO_KEY_F5 (checked in error_screen.cpp)
  static constexpr int SKIP_KEY = 52;   // F6
  static constexpr int QUIT_KEY = 53;   // F7

  ERROR_SCREEN(THE_GAME* game, PAUSED_INPUT* input, CONSOLE* console)
      : game(game), input(input), console(console) {}

  AFTER_ERROR on_script_error(const SCRIPT_FAILURE& failure) override;
  void on_key(int keycode);
  bool is_shown() const { return shown; }

 private:
  void draw(struct ALLEGRO_BITMAP* picture, const std::vector<std::string>& lines);

  THE_GAME* game;
  PAUSED_INPUT* input;
  CONSOLE* console;
  bool shown = false;
  bool chosen = false;
  AFTER_ERROR choice = AFTER_ERROR::QUIT;
};

// The screen's text: the failure, its argument detail and traceback, each line cut to
// `width` characters, then the keys.
std::vector<std::string> error_screen_lines(const SCRIPT_FAILURE& failure, size_t width);

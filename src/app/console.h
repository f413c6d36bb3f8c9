// The console of the author's mode ("develop"): F8 opens a one-line Lua prompt over the
// game. A line runs in the main script state with every engine function; what it gives
// back, prints or raises is shown and logged, and never ends the game. While it is open,
// keys go to it and not to the scripts.
#pragma once

#include <string>
#include <vector>

class THE_SCRIBE;
struct ALLEGRO_DISPLAY;
struct ALLEGRO_FONT;

class CONSOLE {
 public:
  static constexpr int KEY = 54;      // ALLEGRO_KEY_F8 (checked in console.cpp)
  static constexpr size_t SHOWN = 6;  // output lines shown above the prompt
  static constexpr size_t HISTORY = 100;
  static constexpr size_t LONGEST = 500;  // characters of a line

  // A key going down or up; true when the console takes it (it does not reach the
  // scripts): F8 and every key while open.
  bool take_key(THE_SCRIBE* scribe, int keycode, bool down);
  void type(const std::string& text);  // printable ASCII only, while open
  bool is_open() const { return open; }
  void draw(ALLEGRO_DISPLAY* display, ALLEGRO_FONT* font) const;

 private:
  void run(THE_SCRIBE* scribe);
  void browse(int step);
  void show(const std::string& text);

  bool open = false;
  std::string line;
  std::vector<std::string> history;  // oldest first
  size_t browsing = 0;               // history.size() when not browsing
  std::vector<std::string> output;   // the last lines shown
  std::vector<bool> held;            // keys whose press the console took
};

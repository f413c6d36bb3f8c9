// The game author's tools in the main loop: the screenshot key (in every mode) and, with
// the option word "develop", the debug overlay key and live reload of a "data" folder.
// Keys used here still reach the scripts as events.
#pragma once

#include <memory>
#include <vector>

#include "base/log.h"
#include "render/debug_overlay.h"

class THE_GAME;
class DATA_WATCH;

// The last flagged and fatal lines of the report, for the overlay.
class RECENT_PROBLEMS : public REPORT_SINK {
 public:
  static constexpr size_t KEPT = 3;
  static constexpr size_t WIDEST = 96;  // characters of a line
  void write(SEVERITY severity, const char* text, size_t length) override;
  const std::vector<std::string>& lines() const { return kept; }

 private:
  std::vector<std::string> kept;  // oldest first
};

class DEV_TOOLS {
 public:
  DEV_TOOLS();
  ~DEV_TOOLS();
  DEV_TOOLS(const DEV_TOOLS&) = delete;
  DEV_TOOLS& operator=(const DEV_TOOLS&) = delete;

  void start(THE_GAME* game);  // after set-up
  void on_key_down(int keycode);
  // Before the step: files changed on disk. True when a script among them ran again
  // without error.
  bool reload_changes(THE_GAME* game);
  bool is_developing() const { return develop; }
  // After the game's picture is drawn, before it is shown: the screenshot asked for, then
  // the overlay over the display.
  void after_draw(THE_GAME* game, double frame_seconds);
  bool wants_picture() const { return screenshot_wanted; }  // a screenshot of this frame

 private:
  bool develop = false;
  bool overlay_shown = false;
  bool screenshot_wanted = false;
  std::unique_ptr<DATA_WATCH> watch;
  RECENT_PROBLEMS problems;  // listening while develop is on
};

// The launcher's window, the one piece every platform backend provides (one folder per
// backend under platform/, chosen at build time): borderless, shaped like the book,
// centred, movable; it owns the painter that draws into it and is the menu's mouse,
// keyboard and clock source. docs/launcher-platforms.md says how to add a backend.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mouse.h"
#include "platform/image.h"
#include "platform/painter.h"
#include "window_region.h"

class LauncherWindow : public TinputSource {
 public:
  // Opens the window centred on the screen at the picture's size, shaped by `region` (the
  // rest is cut away), with the system pointer hidden; none when it cannot be set up.
  // Each backend defines this.
  static std::unique_ptr<LauncherWindow> Open(const std::string& title, const Timage& picture,
                                              const std::vector<RegionRect>& region,
                                              const Timage* icon);
  static void sleep(int milliseconds);  // each backend defines this too

  ~LauncherWindow() override = default;

  virtual Painter& painter() = 0;
  // Takes the window system's events of one frame. A button changes at most once per
  // frame, so a press and release that fall between two frames are both still seen.
  virtual void pollEvents() = 0;
  virtual bool escHit() = 0;  // Esc pressed (or the window closed) since the last question
  virtual void moveBy(int dx, int dy) = 0;
  virtual void beginFrame() = 0;  // alpha blending on
  virtual void present() = 0;     // shows the frame without waiting, then clears it to black
};

// The launcher's window on Linux through SDL2: borderless, shaped like the book, with an
// OpenGL context, an icon and the system pointer hidden; it also serves as the mouse,
// keyboard and clock source of the menu.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "mouse.h"
#include "platform/image.h"
#include "window_region.h"

class LauncherWindow : public TinputSource {
 public:
  // Opens the window centred on the screen at the picture's size, shaped by `region`
  // (the rest is cut away); none when SDL or OpenGL cannot be set up.
  static std::unique_ptr<LauncherWindow> Open(const std::string& title, const Timage& picture,
                                              const std::vector<RegionRect>& region,
                                              const Timage* icon);
  ~LauncherWindow() override;
  LauncherWindow(const LauncherWindow&) = delete;
  LauncherWindow& operator=(const LauncherWindow&) = delete;

  void pointer(int& x, int& y) override;
  int wheel() override { return wheel_; }
  int button(int which) override;
  int32_t millis() override { return int32_t(SDL_GetTicks()); }

  // Takes the window system's events of one frame. A button changes at most once per
  // frame, so a press and release that fall between two frames are both still seen.
  void pollEvents();
  bool escHit();  // Esc pressed (or the window closed) since the last question
  void moveBy(int dx, int dy);
  void present();
  static void sleep(int milliseconds) { SDL_Delay(Uint32(milliseconds)); }

 private:
  LauncherWindow() = default;
  bool create(const std::string& title, const Timage& picture,
              const std::vector<RegionRect>& region, const Timage* icon);

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  struct _XDisplay* display_ = nullptr;  // the X connection, for reading the pointer
  int x_ = 0, y_ = 0;  // where we put the window; the pointer is read relative to it
  int wheel_ = 0;
  bool esc_ = false;
  int down_[4] = {0, 0, 0, 0};  // by the launcher's button numbers 1..3
  std::deque<int> pending_[4];  // states still to be shown, oldest first
};

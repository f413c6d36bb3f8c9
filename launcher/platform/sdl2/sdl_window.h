// The launcher's window on Linux through SDL2: borderless, shaped like the book, with an
// OpenGL context and painter, an icon and the system pointer hidden.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl2/gl_painter.h"
#include "platform/input_latch.h"
#include "platform/window.h"

class SdlWindow : public LauncherWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  bool create(const std::string& title, const Timage& picture,
              const std::vector<RegionRect>& region, const Timage* icon);

  void pointer(int& x, int& y) override;
  int wheel() override { return wheel_; }
  int button(int which) override;
  int32_t millis() override { return int32_t(SDL_GetTicks()); }

  Painter& painter() override { return *painter_; }
  void pollEvents() override;
  bool escHit() override;
  void moveBy(int dx, int dy) override;
  void beginFrame() override { painter_->blending(); }
  void present() override;

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<GlPainter> painter_;
  struct _XDisplay* display_ = nullptr;  // the X connection, for reading the pointer
  int x_ = 0, y_ = 0;  // where we put the window; the pointer is read relative to it
  int wheel_ = 0;
  InputLatch input_;
};

// The launcher's window on Windows through the Win32 API: a popup window shaped with
// SetWindowRgn from the book's region, centred, its frames composed in memory and shown
// through GDI, an icon from the embedded picture and the system pointer hidden.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/soft_painter.h"
#include "platform/input_latch.h"
#include "platform/window.h"

class Win32Window : public LauncherWindow {
 public:
  Win32Window() = default;
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;
  bool create(const std::string& title, const Timage& picture,
              const std::vector<RegionRect>& region, const Timage* icon);

  void pointer(int& x, int& y) override;
  int wheel() override { return wheel_; }
  int button(int which) override;
  int32_t millis() override;

  Painter& painter() override { return *painter_; }
  void pollEvents() override;
  bool escHit() override;
  void moveBy(int dx, int dy) override;
  void beginFrame() override {}  // the painter always blends
  void present() override;

 private:
  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void buttonEvent(int which, int down);
  bool shape(const std::vector<RegionRect>& region);
  void setIcon(const Timage& icon);

  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
  HICON icon_ = nullptr;
  std::unique_ptr<SoftPainter> painter_;
  BITMAPINFO format_{};  // the painter's pixels as a top-down 32-bit DIB
  LARGE_INTEGER clockStart_{}, clockRate_{};
  int x_ = 0, y_ = 0;  // where we put the window; the pointer is read relative to it
  int wheel_ = 0;
  int wheelRest_ = 0;  // wheel movement short of one notch
  int held_ = 0;       // bit per button that the window system has down
  InputLatch input_;
};

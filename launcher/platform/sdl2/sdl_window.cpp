// SDL2 shaped window with OpenGL. The shape is a mask surface keyed on opaque white.
#include "platform/sdl2/sdl_window.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {
// SDL's button numbers to the launcher's: 1 left, 2 right, 3 middle.
int launcherButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 3;
    default:
      return 0;
  }
}

// A surface that is white where the window has holes and black where it is solid.
SDL_Surface* shapeMask(int w, int h, const std::vector<RegionRect>& region) {
  SDL_Surface* mask = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!mask) return nullptr;
  SDL_FillRect(mask, nullptr, 0xFFFFFFFF);
  for (const RegionRect& r : region) {
    SDL_Rect rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    SDL_FillRect(mask, &rect, 0xFF000000);
  }
  return mask;
}

void setIcon(SDL_Window* window, const Timage& icon) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(icon.pixels.data()), icon.w, icon.h,
                                         32, icon.w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}
}  // namespace

std::unique_ptr<LauncherWindow> LauncherWindow::Open(const std::string& title,
                                                     const Timage& picture,
                                                     const std::vector<RegionRect>& region,
                                                     const Timage* icon) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
  auto window = std::make_unique<SdlWindow>();
  if (!window->create(title, picture, region, icon)) return nullptr;
  return window;
}

void LauncherWindow::sleep(int milliseconds) {
  SDL_Delay(Uint32(milliseconds));
}

bool SdlWindow::create(const std::string& title, const Timage& picture,
                       const std::vector<RegionRect>& region, const Timage* icon) {
  SDL_DisplayMode screen;
  if (SDL_GetDesktopDisplayMode(0, &screen) != 0) return false;
  x_ = screen.w / 2 - picture.w / 2;
  y_ = screen.h / 2 - picture.h / 2;

  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  window_ = SDL_CreateShapedWindow(title.c_str(), unsigned(x_), unsigned(y_), unsigned(picture.w),
                                   unsigned(picture.h),
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
  if (!window_) return false;
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) return false;
  SDL_GL_SetSwapInterval(0);  // present without waiting for the display
  painter_ = std::make_unique<GlPainter>(picture.w, picture.h);
  painter_->clear();

  SDL_Surface* mask = shapeMask(picture.w, picture.h, region);
  if (!mask) return false;
  SDL_WindowShapeMode mode;
  mode.mode = ShapeModeColorKey;
  mode.parameters.colorKey = SDL_Color{255, 255, 255, 255};
  int shaped = SDL_SetWindowShape(window_, mask, &mode);
  SDL_FreeSurface(mask);
  if (shaped != 0) return false;

  SDL_SetWindowPosition(window_, x_, y_);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  if (icon) setIcon(window_, *icon);
  SDL_ShowCursor(SDL_DISABLE);

  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    display_ = info.info.x11.display;
  }
  return true;
}

SdlWindow::~SdlWindow() {
  painter_.reset();  // its textures belong to the context
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void SdlWindow::pointer(int& x, int& y) {
  // Asked of the X server every time and taken relative to where the window was put:
  // SDL's own copy is not refreshed while a button is held and goes stale when the
  // window moves, either of which would stop or run away a drag.
  int globalX = 0, globalY = 0;
  if (display_) {
    Window root, child;
    int windowX, windowY;
    unsigned int buttons;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &globalX, &globalY,
                  &windowX, &windowY, &buttons);
  } else {
    SDL_GetGlobalMouseState(&globalX, &globalY);
  }
  x = globalX - x_;
  y = globalY - y_;
}

int SdlWindow::button(int which) {
  return input_.down(which);
}

void SdlWindow::pollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (int b = launcherButton(event.button.button)) {
          input_.button(b, event.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
      case SDL_MOUSEWHEEL:
        wheel_ += event.wheel.y;
        break;
      case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE) input_.escape();
        break;
      case SDL_QUIT:
        input_.escape();
        break;
      default:
        break;
    }
  }
  input_.nextFrame();
}

bool SdlWindow::escHit() {
  return input_.escHit();
}

void SdlWindow::moveBy(int dx, int dy) {
  x_ += dx;
  y_ += dy;
  SDL_SetWindowPosition(window_, x_, y_);
}

void SdlWindow::present() {
  SDL_GL_SwapWindow(window_);
  painter_->clear();
}

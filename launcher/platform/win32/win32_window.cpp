// Win32 popup window: messages become the menu's button, wheel and Esc states; frames go
// to the screen with SetDIBitsToDevice.
#include "platform/win32/win32_window.h"

namespace {
// create registers this class name and the destructor unregisters it.
const wchar_t kClassName[] = L"LauncherBook";

std::wstring wide(const std::string& text) {
  int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring result(size_t(length > 0 ? length : 0), L'\0');
  if (length > 0) {
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &result[0], length);
  }
  return result;
}

BITMAPINFO topDownFormat(int width, int height) {
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  format.bmiHeader.biWidth = width;
  // A negative height marks a top-down DIB, the row order of SoftPainter's pixels.
  format.bmiHeader.biHeight = -height;  // rows from the top
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;  // bytes B, G, R, A: our 0xAARRGGBB in memory
  format.bmiHeader.biCompression = BI_RGB;
  return format;
}
}  // namespace

std::unique_ptr<LauncherWindow> LauncherWindow::Open(const std::string& title,
                                                     const Timage& picture,
                                                     const std::vector<RegionRect>& region,
                                                     const Timage* icon) {
  auto window = std::make_unique<Win32Window>();
  if (!window->create(title, picture, region, icon)) return nullptr;
  return window;
}

void LauncherWindow::sleep(int milliseconds) {
  Sleep(DWORD(milliseconds));
}

bool Win32Window::create(const std::string& title, const Timage& picture,
                         const std::vector<RegionRect>& region, const Timage* icon) {
  QueryPerformanceFrequency(&clockRate_);
  // millis counts from this moment.
  QueryPerformanceCounter(&clockStart_);
  instance_ = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance_;
  windowClass.lpszClassName = kClassName;  // no class cursor: the pointer stays hidden
  if (!RegisterClassExW(&windowClass)) return false;

  x_ = GetSystemMetrics(SM_CXSCREEN) / 2 - picture.w / 2;
  y_ = GetSystemMetrics(SM_CYSCREEN) / 2 - picture.h / 2;
  // this travels as the creation parameter; windowProc stores it when WM_NCCREATE arrives.
  window_ = CreateWindowExW(0, kClassName, wide(title).c_str(), WS_POPUP, x_, y_, picture.w,
                            picture.h, nullptr, nullptr, instance_, this);
  if (!window_) return false;
  painter_ = std::make_unique<SoftPainter>(picture.w, picture.h);
  format_ = topDownFormat(picture.w, picture.h);
  if (!shape(region)) return false;
  if (icon) setIcon(*icon);
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  ShowCursor(FALSE);
  return true;
}

// The region from one rectangle per run, handed over in one piece; the window owns it then.
bool Win32Window::shape(const std::vector<RegionRect>& region) {
  // RGNDATA needs the header followed directly by its rectangles, so both share one buffer.
  std::vector<char> data(sizeof(RGNDATAHEADER) + region.size() * sizeof(RECT));
  auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
  header->dwSize = sizeof(RGNDATAHEADER);
  header->iType = RDH_RECTANGLES;
  header->nCount = DWORD(region.size());
  header->nRgnSize = DWORD(region.size() * sizeof(RECT));
  RECT bounds{0, 0, 0, 0};
  auto* rects = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
  for (size_t i = 0; i < region.size(); ++i) {
    rects[i] = RECT{region[i].x0, region[i].y0, region[i].x1, region[i].y1};
    // bounds starts empty, and UnionRect with an empty rectangle yields the other one, so the
    // first run sets it.
    UnionRect(&bounds, &bounds, &rects[i]);
  }
  header->rcBound = bounds;
  HRGN shape =
      ExtCreateRegion(nullptr, DWORD(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
  if (!shape) return false;
  // After SetWindowRgn succeeds, the window owns the region, so it is deleted only when the call
  // fails.
  if (!SetWindowRgn(window_, shape, TRUE)) {
    DeleteObject(shape);
    return false;
  }
  return true;
}

void Win32Window::setIcon(const Timage& icon) {
  BITMAPINFO format = topDownFormat(icon.w, icon.h);
  format.bmiHeader.biSizeImage = DWORD(icon.w * icon.h * 4);
  void* bits = nullptr;
  HBITMAP colour = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  HBITMAP mask = CreateBitmap(icon.w, icon.h, 1, 1, nullptr);  // unused: the colour has alpha
  if (colour && mask && bits) {
    CopyMemory(bits, icon.pixels.data(), icon.pixels.size() * sizeof(uint32_t));
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    icon_ = CreateIconIndirect(&info);
  }
  // CreateIconIndirect copies the bitmaps, so they are released whether or not the icon was made.
  if (colour) DeleteObject(colour);
  if (mask) DeleteObject(mask);
  if (!icon_) return;
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
}

Win32Window::~Win32Window() {
  // The window goes first: its class cannot be unregistered while a window of that class exists.
  if (window_) DestroyWindow(window_);
  if (icon_) DestroyIcon(icon_);
  if (instance_) UnregisterClassW(kClassName, instance_);
}

LRESULT CALLBACK Win32Window::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE is the first message that carries lpCreateParams. Messages that arrive earlier
  // find no pointer and go to DefWindowProcW.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // window_ stays null until CreateWindowExW returns, so messages sent during creation are also
  // left to the default handling.
  if (!self || self->window_ != window) return DefWindowProcW(window, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

void Win32Window::buttonEvent(int which, int down) {
  input_.button(which, down != 0);
  // While any button is held the pointer's messages stay here, also when a drag leaves
  // the book.
  held_ = down ? held_ | 1 << which : held_ & ~(1 << which);
  if (held_ != 0) {
    SetCapture(window_);
  } else if (GetCapture() == window_) {
    ReleaseCapture();
  }
}

LRESULT Win32Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      buttonEvent(1, message == WM_LBUTTONDOWN);
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      buttonEvent(2, message == WM_RBUTTONDOWN);
      return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      buttonEvent(3, message == WM_MBUTTONDOWN);
      return 0;
    case WM_MOUSEWHEEL:
      // Partial deltas add up until they make a notch. Two messages of 60 each with WHEEL_DELTA
      // 120 give 0 notches and then 1, leaving 0. Division truncates toward zero, so -60 stays in
      // wheelRest_ with its sign.
      wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
      wheel_ += wheelRest_ / WHEEL_DELTA;  // whole notches, as SDL counts them
      wheelRest_ %= WHEEL_DELTA;
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) input_.escape();
      return 0;
    case WM_CLOSE:
      input_.escape();  // ends the menu loop; the window goes with the object
      return 0;
    case WM_SETCURSOR:
      // A null cursor hides the pointer. Returning TRUE keeps DefWindowProcW from setting one.
      SetCursor(nullptr);
      return TRUE;
    case WM_ERASEBKGND:
      return 1;  // every frame covers the whole window
    case WM_PAINT:
      ValidateRect(window_, nullptr);  // the next frame comes within 33 ms
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void Win32Window::pointer(int& x, int& y) {
  POINT screen{0, 0};
  GetCursorPos(&screen);
  x = int(screen.x) - x_;
  y = int(screen.y) - y_;
}

int Win32Window::button(int which) {
  return input_.down(which);
}

int32_t Win32Window::millis() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // Elapsed ticks times 1000 over the rate. At a rate of 10,000,000, a difference of 25,000,000
  // gives 2500 ms.
  return int32_t(uint64_t(now.QuadPart - clockStart_.QuadPart) * 1000u /
                 uint64_t(clockRate_.QuadPart));
}

void Win32Window::pollEvents() {
  MSG message;
  // DispatchMessageW calls windowProc, so handle updates input_, wheel_ and the capture before
  // nextFrame runs.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  input_.nextFrame();
}

bool Win32Window::escHit() {
  return input_.escHit();
}

void Win32Window::moveBy(int dx, int dy) {
  x_ += dx;
  y_ += dy;
  // SWP_NOSIZE makes the 0 width and height be ignored, and SWP_NOACTIVATE leaves the focus alone
  // during a drag.
  SetWindowPos(window_, nullptr, x_, y_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::present() {
  if (HDC screen = GetDC(window_)) {
    // The whole buffer goes out in one call, described by format_. The painter is cleared
    // afterward, ready for the next frame.
    SetDIBitsToDevice(screen, 0, 0, DWORD(painter_->width()), DWORD(painter_->height()), 0, 0, 0,
                      UINT(painter_->height()), painter_->pixels().data(), &format_,
                      DIB_RGB_COLORS);
    ReleaseDC(window_, screen);
  }
  painter_->clear();
}

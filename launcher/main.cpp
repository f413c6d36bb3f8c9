// The launcher's entry point: opens the book-shaped window and runs the menu until Esc,
// the close area or the start of the game. Every way out ends with status 0.
#include <cstdint>
#include <memory>
#include <string>

#include "book.h"
#include "mouse.h"
#include "platform/image.h"
#include "platform/window.h"
#include "window_region.h"

namespace {
#ifdef _WIN32
const char kFolderSeparators[] = "/\\";
#else
const char kFolderSeparators[] = "/";
#endif
constexpr int kFrameMilliseconds = 33;
constexpr int kSleepMilliseconds = 29;

// The program file's name without folder and extension; it names the window and the
// configuration file.
std::string programName(const char* argv0) {
  std::string name = argv0 ? argv0 : "launcher";
  size_t slash = name.find_last_of(kFolderSeparators);
  if (slash != std::string::npos) name.erase(0, slash + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// Milliseconds since t0, correct across the clock's wrap-around.
int32_t elapsedSince(LauncherWindow& window, int32_t t0) {
  return int32_t(uint32_t(window.millis()) - uint32_t(t0));
}

// Sleeps once for most of the rest of the frame, then waits out the remainder.
void paceFrame(LauncherWindow& window, int32_t t0) {
  bool slept = false;
  int32_t dt = elapsedSince(window, t0);
  while (dt < kFrameMilliseconds) {
    if (!slept) {
      if (kSleepMilliseconds - dt > 0) LauncherWindow::sleep(kSleepMilliseconds - dt);
      slept = true;
    }
    dt = elapsedSince(window, t0);
  }
}

void runMenu(LauncherWindow& window, Tcursor& cursor, Tbook& book) {
  for (;;) {
    window.pollEvents();
    if (window.escHit()) return;
    int32_t t0 = window.millis();
    window.beginFrame();
    cursor.update();
    book.drawMAIN();
    if (book.ended) return;
    cursor.draw(1.0f, 255, 255, 255, 255);
    window.present();
    paceFrame(window, t0);
  }
}
}  // namespace

int main(int argc, char** argv) {
  std::string name = programName(argc > 0 ? argv[0] : nullptr);
  std::unique_ptr<Timage> bookPicture = loadImage("gfx/BookImadeFinal2.png");
  std::unique_ptr<Timage> icon = loadImage("gfx/icon.png");
  if (!bookPicture) return 0;
  std::unique_ptr<LauncherWindow> window =
      LauncherWindow::Open(name, *bookPicture, windowRegion(*bookPicture), icon.get());
  if (!window) return 0;

  Painter& painter = window->painter();
  std::unique_ptr<Tcursor> cursor = Tcursor::Create(*window, painter);
  if (!cursor) return 0;
  std::unique_ptr<Tbook> book = Tbook::Create(painter, *cursor, name + ".cfg");
  if (!book) return 0;
  book->moveWindow = [&window](int dx, int dy) { window->moveBy(dx, dy); };
  painter.setColor(255, 255, 255, 255);

  runMenu(*window, *cursor, *book);
  return 0;
}

// The option book: the book picture with the animation on the left page and the menu on
// the right one (main page with two entries and the language flags, settings page with
// the option rows, their help texts and a back arrow), page fades, window dragging and
// the close area; plus the configuration file and the start of the game.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "anim.h"
#include "mouse.h"
#include "option.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/painter.h"

// Hit test used for everything clickable: both edges of the rectangle are excluded.
inline bool inside(int px, int py, int x, int y, int w, int h) {
  return x < px && px < x + w && y < py && py < y + h;
}

class Tbook {
 public:
  // Builds the book and reads the configuration file cfgPath; none when a font cannot
  // be loaded or the file cannot be read (the launcher then ends quietly).
  static std::unique_ptr<Tbook> Create(Painter& painter, Tcursor& cursor,
                                       const std::string& cfgPath);

  bool init();
  void drawMAIN();
  void drawLEFT();
  void drawRIGHT();
  void drawMAINMENU();
  void drawSETINGS();
  // Saves a changed configuration and starts the game; ends the launcher once it started,
  // else keeps the book open with the reason in startError.
  void start();
  bool loadCnf(const std::string& path);
  bool saveCnf(const std::string& path) const;

  std::unique_ptr<Timage> bookIMG;
  std::unique_ptr<Timage> arrowIMG;
  std::unique_ptr<Timage> flags;
  std::vector<Toption> optionList;
  int optrionC = 0;
  std::unique_ptr<Tfont> font;
  int fontHeight = 0;
  std::unique_ptr<Tfont> font2;
  int font2Height = 0;
  std::string EXENAME;
  std::string mainMenu[2][2];  // [language][item]
  std::unique_ptr<Tanim> leftAnim;
  int over = 0;
  int page = 0;
  int oldpage = 0;
  float alphaSpeed = 0.1f;
  float alpha1 = 0;
  int LANG = 0;
  int LANGonLoad = 0;
  int lockmouse = 0;

  int ended = 0;                             // 1 once the launcher should end
  std::string startError;                    // why the game did not start, shown on the page
  std::function<void(int, int)> moveWindow;  // moves the window by (dx, dy)

 private:
  Tbook(Painter& painter, Tcursor& cursor, const std::string& cfgPath)
      : painter_(&painter), cursor_(&cursor), cfgPath_(cfgPath) {}
  void applyConfigLine(const std::string& line);
  int alpha(float factor) const { return int(alpha1 * factor); }
  bool released(int x, int y, int w, int h) const;
  bool pointerIn(int x, int y, int w, int h) const;
  void drawStartError();

  Painter* painter_;
  Tcursor* cursor_;
  std::string cfgPath_;
};

// The book's set-up, pages and fades.
#include "book.h"

namespace {
// Pixel positions on the book picture; right-page texts are centred horizontally on kPageCentreX.
constexpr int kPageCentreX = 458;
constexpr int kAnimX = 97, kAnimY = 158;
constexpr int kCloseX = 564, kCloseY = 23, kCloseSize = 21;
constexpr int kMenuY = 170, kRowStep = 30;
constexpr int kFlagsX = 427, kFlagsY = 355, kFlagStep = 35, kFlagW = 28, kFlagH = 22;
constexpr int kArrowY = 42;
constexpr int kRowsCentreY = 200;
constexpr int kHelpBaseY = 373;
constexpr int kStartErrorY = 262;  // below the two entries, above the flags
constexpr int kMenuFontSize = 24, kHelpFontSize = 14;
}  // namespace

// alpha1 starts at 1 so the first page shows fully opaque instead of fading in.
std::unique_ptr<Tbook> Tbook::Create(Painter& painter, Tcursor& cursor,
                                     const std::string& cfgPath) {
  std::unique_ptr<Tbook> book(new Tbook(painter, cursor, cfgPath));
  if (!book->init()) return nullptr;
  book->leftAnim = Tanim::Create(painter, kAnimX, kAnimY);
  if (!book->leftAnim) return nullptr;
  book->alpha1 = 1;
  return book;
}

// Each height is read while its font is set, because textHeight measures the current font; the
// help font stays set while the configuration loads, so option rows measure their texts with it,
// and the menu font is current on return.
bool Tbook::init() {
  font = Tfont::Create("gfx/Ombrin.otf", kMenuFontSize);
  font2 = Tfont::Create("gfx/Ombrin.otf", kHelpFontSize);
  if (!font || !font2) return false;
  painter_->setFont(font.get());
  fontHeight = painter_->textHeight();
  bookIMG = loadImage("gfx/BookImadeFinal2.png");
  arrowIMG = loadImage("gfx/arrow2.png");
  flags = loadImage("gfx/est_eng.png", kFlagW, kFlagH);
  if (!bookIMG || !arrowIMG || !flags) return false;
  optionList.clear();
  painter_->setFont(font2.get());
  font2Height = painter_->textHeight();
  if (!loadCnf(cfgPath_)) return false;
  // Row count used to centre the settings rows vertically.
  optrionC = int(optionList.size());
  painter_->setFont(font.get());
  return true;
}

bool Tbook::pointerIn(int x, int y, int w, int h) const {
  return inside(cursor_->mx, cursor_->my, x, y, w, h);
}

// True only on a frame where the cursor reports mlUp == 1 with the pointer strictly inside the
// rectangle.
bool Tbook::released(int x, int y, int w, int h) const {
  return cursor_->mlUp == 1 && pointerIn(x, y, w, h);
}

void Tbook::drawMAIN() {
  painter_->drawImage(*bookIMG, 0, 0, 0);
  drawLEFT();
  drawRIGHT();
  // over is cleared in drawLEFT and set by the right page, so dragging moves the window only when
  // the pointer is on no clickable item this frame.
  int dx = cursor_->mlDragX, dy = cursor_->mlDragY;
  if (over == 0 && cursor_->mlDrag && dx + dy != 0) {
    if (moveWindow) moveWindow(dx, dy);
    cursor_->mx -= dx;  // the pointer keeps its spot on the book while the window follows
    cursor_->my -= dy;
  }
  if (released(kCloseX, kCloseY, kCloseSize, kCloseSize)) ended = 1;
}

void Tbook::drawLEFT() {
  over = 0;
  leftAnim->update();
  leftAnim->draw();
}

// While lockmouse is 1, clicks are dropped; a page change fades alpha1 out by alphaSpeed per
// frame, switches oldpage at zero, then fades back in and unlocks at 1.
void Tbook::drawRIGHT() {
  if (lockmouse == 1) cursor_->mlUp = 0;
  if (oldpage == 0) {
    drawMAINMENU();
  } else {
    drawSETINGS();
  }
  if (page != oldpage) {
    lockmouse = 1;
    alpha1 -= alphaSpeed;
    if (alpha1 < 0) {
      alpha1 = 0;
      oldpage = page;
    }
  } else if (lockmouse == 1) {
    alpha1 += alphaSpeed;
    if (alpha1 > 1) {
      alpha1 = 1;
      lockmouse = 0;
    }
  }
}

// Entry 0 opens the settings page, entry 1 starts the game; the current language's flag is drawn
// white and opaque, the other grey at reduced opacity.
void Tbook::drawMAINMENU() {
  for (int item = 0; item < 2; ++item) {
    const std::string& text = mainMenu[LANG][item];
    int y = kMenuY + kRowStep * item;
    int width = painter_->textWidth(text);
    int x = kPageCentreX - width / 2;
    painter_->setColor(0, 0, 0, alpha(255));
    painter_->drawText(text, float(x), float(y));
    if (!pointerIn(x, y, width, painter_->textHeight())) continue;
    over = 1;
    if (cursor_->mlUp != 1) continue;
    if (item == 0) {
      page = 1;
    } else {
      start();
    }
  }
  for (int language = 0; language < 2; ++language) {
    int x = kFlagsX + kFlagStep * language;
    if (language == LANG) {
      painter_->setColor(255, 255, 255, alpha(255));
    } else {
      painter_->setColor(100, 100, 100, alpha(150));
    }
    if (pointerIn(x, kFlagsY, kFlagW, kFlagH)) {
      over = 1;
      if (cursor_->mlUp == 1) LANG = language;
    }
    painter_->drawImage(*flags, language, float(x), float(kFlagsY));
  }
  if (!startError.empty()) drawStartError();
}

// Wraps the message to kTipWidth with the help font, centres each line, and restores the menu
// font.
void Tbook::drawStartError() {
  painter_->setColor(0, 0, 0, alpha(255));
  painter_->setFont(font2.get());
  TextMeasure measure = [this](const std::string& text) { return painter_->textWidth(text); };
  int y = kStartErrorY;
  for (const std::string& line : wrapText(blanksToUnderscores(startError), kTipWidth, measure)) {
    painter_->drawText(line, float(kPageCentreX - painter_->textWidth(line) / 2), float(y));
    y += font2Height;
  }
  painter_->setFont(font.get());
}

// Clicking the arrow returns to the main page.
void Tbook::drawSETINGS() {
  int arrowX = kPageCentreX - arrowIMG->w / 2;
  painter_->setColor(255, 255, 255, alpha(255));
  painter_->drawImage(*arrowIMG, 0, float(arrowX), float(kArrowY));
  if (released(arrowX, kArrowY, arrowIMG->w, arrowIMG->h)) page = 0;

  const std::vector<std::string>* help = nullptr;
  // Centres the rows on kRowsCentreY, e.g. 4 rows start at 200 - 60 = 140 and sit at 140, 170,
  // 200, 230.
  int y = kRowsCentreY - (optrionC * kRowStep) / 2;
  for (Toption& row : optionList) {
    painter_->setColor(0, 0, 0, alpha(row.on == 1 ? 255 : 50));
    const std::string& name = row.nameStr[LANG];
    int width = painter_->textWidth(name);
    int x = kPageCentreX - width / 2;
    painter_->drawText(name, float(x), float(y));
    if (pointerIn(x, y, width, painter_->textHeight())) {
      over = 1;
      help = &row.tip[LANG];
      // A click flips on between 0 and 1; a hovered row's help is kept for drawing below.
      if (cursor_->mlUp == 1) row.on = 1 - row.on;
    }
    y += kRowStep;
  }

  if (help) {
    painter_->setColor(0, 0, 0, alpha(255));
    painter_->setFont(font2.get());
    int h = font2Height;
    int n = int(help->size());
    // Centres the help block on kHelpBaseY - 3h + h/2, e.g. h = 14, two lines start at 373 - 42 +
    // 7 - 14 = 324.
    int lineY = kHelpBaseY - 3 * h + h / 2 - (n * h) / 2;
    for (const std::string& line : *help) {
      painter_->drawText(line, float(kPageCentreX - painter_->textWidth(line) / 2), float(lineY));
      lineY += h;
    }
  }
  painter_->setColor(255, 255, 255, 255);
  painter_->setFont(font.get());
}

// Per-frame mouse tracking and the launcher's pointer.
#include "mouse.h"

void Tmouse::update() {
  MouseMain();
  Lmouse();
  Mmouse();
  Rmouse();
}

void Tmouse::MouseMain() {
  mxL = mx;
  myL = my;
  input_->pointer(mx, my);
  int wheel = input_->wheel();
  // mz is the wheel movement since the last frame with its sign flipped, and mzL keeps the
  // position for the next call; a position going from 3 to 5 gives mz = -2.
  mz = mzL - wheel;
  mzL = wheel;
}

void Tmouse::Lmouse() {
  // ButtonFields binds references to this button's own members, so trackButton writes straight
  // into them.
  trackButton(1, {md_left_last, ml_last_click, mlClick, mlUp, mlDown, mlDrag, mlDragX, mlDragY});
}

void Tmouse::Mmouse() {
  trackButton(3, {md_middle_last, mm_last_click, mmClick, mmUp, mmDown, mmDrag, mmDragX, mmDragY});
}

void Tmouse::Rmouse() {
  // Right is button 2 and middle is button 3, following the TinputSource numbering.
  trackButton(2, {md_right_last, mr_last_click, mrClick, mrUp, mrDown, mrDrag, mrDragX, mrDragY});
}

void Tmouse::trackButton(int which, ButtonFields f) {
  // Click, up and drag are one-frame signals, so they are cleared on every call before this
  // frame's state is worked out.
  f.click = f.up = f.drag = f.dragX = f.dragY = 0;
  f.last = f.down;
  f.down = input_->button(which) ? 1 : 0;
  if (f.down != f.last) {
    if (f.down) {
      int32_t t = input_->millis();
      // 0 means "no click to pair with": a click right after the clock starts is single.
      bool isDouble = f.lastClick != 0 && int64_t(f.lastClick) + dblClickTimeout >= t;
      f.click = isDouble ? 2 : 1;
      // After a double click lastClick goes back to 0, so a third quick press starts a new pair;
      // presses at 1000, 1400 and 1700 ms give 1, 2, 1.
      f.lastClick = isDouble ? 0 : t;
    } else {
      f.up = 1;
    }
  } else if (f.down && (mx != mxL || my != myL)) {
    f.drag = 1;
    f.dragX = mx - mxL;
    f.dragY = my - myL;
  }
}

std::unique_ptr<Tcursor> Tcursor::Create(TinputSource& input, Painter& painter) {
  std::unique_ptr<Tcursor> cursor(new Tcursor(input, painter));
  // The picture is cut into 64 by 64 frames, and the handle point puts the pointer's tip at the
  // mouse position.
  cursor->img = loadImage("gfx/Cursor.png", kFrameSize, kFrameSize);
  if (!cursor->img) return nullptr;
  cursor->img->handleX = kHandleX;
  cursor->img->handleY = kHandleY;
  return cursor;
}

void Tcursor::update() {
  MouseMain();
  Lmouse();
}

void Tcursor::draw(float scale, int r, int g, int b, int a) {
  painter_->setColor(r, g, b, a);
  painter_->setScale(scale);
  // Shows frame 0 while the left button is held (mlDown 1) and frame 1 otherwise.
  painter_->drawImage(*img, 1 - mlDown, float(mx), float(my));
  // Puts scale and colour back to their defaults so later drawing is not affected by this
  // pointer's tint.
  painter_->setScale(1.0f);
  painter_->setColor(255, 255, 255, 255);
}

// Mouse tracking once per frame: clicks, double clicks, releases and drags per button
// (Tmouse), and the launcher's own pointer drawn on top (Tcursor).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/image.h"
#include "platform/painter.h"

// Where the mouse state comes from; the window provides it, tests script it.
class TinputSource {
 public:
  virtual ~TinputSource() = default;
  virtual void pointer(int& x, int& y) = 0;  // in window coordinates
  virtual int wheel() = 0;                   // wheel position
  virtual int button(int which) = 0;         // 1 left, 2 right, 3 middle; 1 when down
  virtual int32_t millis() = 0;              // a millisecond clock
};

class Tmouse {
 public:
  explicit Tmouse(TinputSource& input) : input_(&input) {}
  virtual ~Tmouse() = default;

  int32_t mx = 0, my = 0, mz = 0;
  int32_t mxL = 0, myL = 0, mzL = 0;
  int32_t md_left_last = 0, md_middle_last = 0, md_right_last = 0;
  int32_t ml_last_click = 0, mm_last_click = 0, mr_last_click = 0;
  int32_t dblClickTimeout = 500;
  int32_t mlClick = 0, mlUp = 0, mlDown = 0, mlDrag = 0, mlDragX = 0, mlDragY = 0;
  int32_t mmClick = 0, mmUp = 0, mmDown = 0, mmDrag = 0, mmDragX = 0, mmDragY = 0;
  int32_t mrClick = 0, mrUp = 0, mrDown = 0, mrDrag = 0, mrDragX = 0, mrDragY = 0;

  virtual void update();  // MouseMain, then the three buttons
  void MouseMain();
  void Lmouse();
  void Mmouse();
  void Rmouse();

 protected:
  TinputSource* input_;

 private:
  struct ButtonFields {
    int32_t& last;
    int32_t& lastClick;
    int32_t& click;
    int32_t& up;
    int32_t& down;
    int32_t& drag;
    int32_t& dragX;
    int32_t& dragY;
  };
  void trackButton(int which, ButtonFields fields);
};

class Tcursor : public Tmouse {
 public:
  static constexpr int kFrameSize = 64;
  static constexpr int kHandleX = 4, kHandleY = 8;

  // Loads the pointer picture (frame 0 while pressed, frame 1 otherwise); none on failure.
  static std::unique_ptr<Tcursor> Create(TinputSource& input, Painter& painter);

  void update() override;  // MouseMain and Lmouse only
  void draw(float scale, int r, int g, int b, int a);

  std::unique_ptr<Timage> img;

 private:
  Tcursor(TinputSource& input, Painter& painter) : Tmouse(input), painter_(&painter) {}
  Painter* painter_;
};

// The left page's picture animation: frames 0 to 4 of a strip shown in turn, each
// cross-fading into the next during the last third of its 100-frame step.
#pragma once

#include <memory>

#include "platform/image.h"
#include "platform/painter.h"

class Tanim {
 public:
  static constexpr int kFrameSize = 160;

  // Loads the animation strip and places it at (x, y); none on failure.
  static std::unique_ptr<Tanim> Create(Painter& painter, int x, int y);

  void update();
  void draw();

  std::unique_ptr<Timage> img;
  int x = 0, y = 0;
  float animC1 = 0;
  float animC2 = 1;
  float animMax = 4;
  int a = 255;    // opacity of the first frame
  float add = 2;  // not used

 private:
  explicit Tanim(Painter& painter) : painter_(&painter) {}
  Painter* painter_;
};

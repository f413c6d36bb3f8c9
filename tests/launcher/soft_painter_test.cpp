// The in-memory painter of the Windows backend: frames placed by their handle point and
// scaled, tinted and blended by the current colour, text in the current font, clipping.
#include <gtest/gtest.h>

#include "platform/soft_painter.h"

namespace {

// Two frames of 2 x 1: opaque red and green, then opaque blue and half-transparent white.
Timage twoFrames() {
  Timage image;
  image.w = 4;
  image.h = 1;
  image.frameW = 2;
  image.frameH = 1;
  image.pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF};
  return image;
}

TEST(SoftPainter, DrawsTheChosenFrameAtItsHandlePoint) {
  SoftPainter painter(4, 2);
  Timage image = twoFrames();
  image.handleX = 1;
  painter.drawImage(image, 1, 2, 1);  // the frame's (1, 0) lands on (2, 1)
  EXPECT_EQ(painter.pixels()[4 + 1], 0xFF0000FFu);
  EXPECT_EQ(painter.pixels()[4 + 2], 0xFF808080u);  // half white over black
  EXPECT_EQ(painter.pixels()[0], 0xFF000000u);
  painter.clear();
  EXPECT_EQ(painter.pixels()[4 + 1], 0xFF000000u);
}

TEST(SoftPainter, TintsAndBlendsByTheCurrentColour) {
  SoftPainter painter(2, 1);
  Timage image = twoFrames();
  painter.setColor(255, 255, 255, 255);
  painter.drawImage(image, 0, 0, 0);
  painter.setColor(0, 255, 255, 128);  // no red, half covering
  painter.drawImage(image, 1, 0, 0);   // blue over red; half-white over green
  EXPECT_EQ(painter.pixels()[0], 0xFF7F0080u);
  EXPECT_EQ(painter.pixels()[1], 0xFF00FF40u);
}

TEST(SoftPainter, ScalesAndClipsAtTheEdges) {
  SoftPainter painter(3, 3);
  Timage image = twoFrames();
  painter.setScale(2.0f);
  painter.drawImage(image, 0, -1, 1);  // 4 x 2, one column left of the picture
  painter.setScale(1.0f);
  EXPECT_EQ(painter.pixels()[3 * 1 + 0], 0xFFFF0000u);
  EXPECT_EQ(painter.pixels()[3 * 2 + 1], 0xFF00FF00u);
  EXPECT_EQ(painter.pixels()[3 * 2 + 2], 0xFF00FF00u);
  EXPECT_EQ(painter.pixels()[0], 0xFF000000u);
}

TEST(SoftPainter, TextCoversItsGlyphsInTheColour) {
  std::unique_ptr<Tfont> font = Tfont::Create("gfx/Ombrin.otf", 24);
  ASSERT_NE(font, nullptr);
  SoftPainter painter(60, 30);
  painter.setFont(font.get());
  painter.setColor(255, 0, 0, 255);
  painter.drawText("Hi", 2, 2);
  int red = 0, other = 0;
  for (uint32_t pixel : painter.pixels()) {
    if (pixel == 0xFFFF0000u) ++red;
    if (pixel & 0x0000FFFFu) ++other;  // green or blue: never in red text on black
  }
  EXPECT_GT(red, 20);
  EXPECT_EQ(other, 0);
  painter.drawText("Hi", 1000, 1000);  // wholly outside: nothing, and no fault
}

}  // namespace

// Where the screen buffer lands on the display.
#include <gtest/gtest.h>

#include "render/renderer.h"

TEST(LetterboxTest, BufferIsCentredAtTheLargestSizeThatFits) {
  const struct {
    double W, H, w, h;
    LETTERBOX box;
  } cases[] = {
      {1920, 1080, 800, 600, {240, 0, 1440, 1080}},
      {1024, 768, 800, 600, {0, 0, 1024, 768}},
      {600, 1000, 800, 600, {0, 275, 600, 450}},  // narrow: fit the width
      {1024, 768, 400, 300, {0, 0, 1024, 768}},
  };
  for (const auto& c : cases) {
    // The scale is the smaller of W/w and H/h. For 1920x1080 and 800x600 that is min(2.4, 1.8) =
    // 1.8, giving 1440x1080 with left = (1920 - 1440) / 2 = 240.
    LETTERBOX b = letterbox(c.W, c.H, c.w, c.h);
    EXPECT_DOUBLE_EQ(b.left, c.box.left);
    EXPECT_DOUBLE_EQ(b.top, c.box.top);
    EXPECT_DOUBLE_EQ(b.width, c.box.width);
    EXPECT_DOUBLE_EQ(b.height, c.box.height);
  }
}

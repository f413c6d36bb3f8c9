// The window's shape: opaque pure white pixels are holes, everything else is window.
#include <gtest/gtest.h>

#include "platform/image.h"
#include "window_region.h"

namespace {

bool operator==(const RegionRect& a, const RegionRect& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

TEST(WindowRegion, RunsOfEveryColourButOpaqueWhite) {
  const uint32_t W = 0xFFFFFFFF, B = 0xFF000000, T = 0x00FFFFFF, G = 0xFFFFFFFE;
  Timage picture;
  picture.w = 4;
  picture.h = 3;
  picture.pixels = {W, B, B, W,   // one run inside the row
                    T, W, G, B,   // transparent white is window; a run reaching the end
                    W, W, W, W};  // a row of holes
  std::vector<RegionRect> region = windowRegion(picture);
  std::vector<RegionRect> expected{{1, 0, 3, 1}, {0, 1, 1, 2}, {2, 1, 4, 2}};
  ASSERT_EQ(region.size(), expected.size());
  for (size_t i = 0; i < region.size(); ++i) EXPECT_TRUE(region[i] == expected[i]) << i;
}

TEST(WindowRegion, TheBookPictureIsCutOutOfItsWhiteSurround) {
  std::unique_ptr<Timage> book = loadImage("gfx/BookImadeFinal2.png");
  ASSERT_NE(book, nullptr);
  std::vector<bool> solid(size_t(book->w * book->h), false);
  for (const RegionRect& r : windowRegion(*book)) {
    for (int x = r.x0; x < r.x1; ++x) solid[size_t(r.y0 * book->w + x)] = true;
  }
  auto isSolid = [&](int x, int y) { return bool(solid[size_t(y * book->w + x)]); };
  EXPECT_FALSE(isSolid(0, 0));
  EXPECT_FALSE(isSolid(book->w - 1, book->h - 1));
  EXPECT_TRUE(isSolid(458, 200));  // the right page
  EXPECT_TRUE(isSolid(574, 33));   // the close area
  EXPECT_TRUE(isSolid(177, 238));  // the animation's place
}

}  // namespace

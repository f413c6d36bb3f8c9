// The embedded pictures and font: sizes and frames the menu's layout relies on.
#include <gtest/gtest.h>

#include "platform/embedded.h"
#include "platform/font.h"
#include "platform/image.h"

namespace {

struct PictureCase {
  const char* name;
  int w, h, frameW, frameH, frames;
};

// A frame size of 0 x 0 is passed for the single pictures, and those cases expect one frame back.
// Where a frame size is given, the expected count is the width divided by the frame width: 1120 /
// 160 = 7, 128 / 64 = 2 and 56 / 28 = 2.
TEST(EmbeddedFiles, PicturesHaveTheirSizesAndFrames) {
  const PictureCase cases[] = {
      {"gfx/BookImadeFinal2.png", 635, 400, 0, 0, 1}, {"gfx/Cursor.png", 128, 64, 64, 64, 2},
      {"gfx/torvandel2.png", 1120, 160, 160, 160, 7}, {"gfx/arrow2.png", 46, 30, 0, 0, 1},
      {"gfx/est_eng.png", 56, 22, 28, 22, 2},
  };
  for (const PictureCase& c : cases) {
    std::unique_ptr<Timage> image = loadImage(c.name, c.frameW, c.frameH);
    // ASSERT ends the whole test at the first picture that fails to load, so the dereferences
    // below never meet null.
    ASSERT_NE(image, nullptr) << c.name;
    EXPECT_EQ(image->w, c.w) << c.name;
    EXPECT_EQ(image->h, c.h) << c.name;
    EXPECT_EQ(image->frameCount(), c.frames) << c.name;
  }
}

TEST(EmbeddedFiles, BookIsOpaqueWithAPureWhiteSurround) {
  std::unique_ptr<Timage> book = loadImage("gfx/BookImadeFinal2.png");
  ASSERT_NE(book, nullptr);
  // Alpha sits in the top eight bits of each pixel, so every pixel must be fully opaque. ASSERT
  // stops at the first transparent pixel instead of reporting thousands.
  for (uint32_t pixel : book->pixels) ASSERT_EQ(pixel >> 24, 0xFFu);
  // (0, 0) and (634, 399) are the first and last pixels of the 635 x 400 picture. The point (458,
  // 200) is inside the page where the menu texts sit, so it must not be white.
  EXPECT_EQ(book->pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(book->pixel(634, 399), 0xFFFFFFFFu);
  EXPECT_NE(book->pixel(458, 200), 0xFFFFFFFFu);
}

TEST(EmbeddedFiles, FontIsOpenTypeAndRasterises) {
  const EmbeddedFile* file = findEmbedded("gfx/Ombrin.otf");
  ASSERT_NE(file, nullptr);
  // More than four bytes are required so that the four-byte signature read below stays inside the
  // data.
  ASSERT_GT(file->size, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file->data), 4), "OTTO");  // CFF
  for (int size : {24, 14}) {
    std::unique_ptr<Tfont> font = Tfont::Create("gfx/Ombrin.otf", size);
    ASSERT_NE(font, nullptr);
    // The line height may exceed the requested pixel size but never fall below it.
    EXPECT_GE(font->lineHeight(), size);
    EXPECT_GT(font->textWidth("Mängi"), 0);
    // 0xF5 lies outside ASCII, so non-empty coverage shows that the letters of the Estonian texts
    // are rasterised.
    EXPECT_FALSE(font->glyph(0xF5).coverage.empty());  // õ
  }
  // An unknown path gives null, not an empty file.
  EXPECT_EQ(findEmbedded("gfx/none.png"), nullptr);
}

}  // namespace

/*
 * Tests the image object, which holds encoded PNG bytes and decodes them into a bitmap on demand
 * through get_bmp. update counts idle steps and drops the bitmap after 600 steps without a
 * request, keeping the bytes so the bitmap can be made again. The global flags low_res and
 * safe_gfx change the size and filtering chosen at decode time. Bytes that fail to decode are
 * reported once and not decoded again until new bytes are set. A destroyed, tidied image comes
 * back empty from the next create.
 */
#include "objects/image.h"

#include <allegro5/allegro.h>

#include "support/resource_fixture.h"
#include "platform/png_bitmap.h"

class ImageTest : public ResourceTest {
 protected:
  O_IMAGE* make_image(const std::string& png) {
    O_IMAGE* image = game->objects().create_object(T_IMAGE)->to_image();
    // The image keeps its own copy of the PNG bytes; the source and name set next appear in any
    // decode failure report.
    image->set_png(al_copy(png), static_cast<int64_t>(png.size()));
    image->set_source("data/gfx/picture.png");
    image->set("name", "picture");
    game->objects().init_object(image);
    return image;
  }
};

TEST_F(ImageTest, BitmapIsDroppedAfter600IdleStepsAndMadeAgainOnDemand) {
  O_IMAGE* image = make_image(png_bytes(8, 8));
  ASSERT_NE(image->get_bmp(), nullptr);
  // Six hundred idle updates keep the bitmap; the 601st drops it while the PNG bytes remain, and
  // get_bmp then decodes again.
  for (int i = 0; i < 600; ++i) image->update();
  EXPECT_TRUE(image->has_bmp());
  image->update();  // the 601st
  EXPECT_FALSE(image->has_bmp());
  EXPECT_GT(image->get_png_size(), 0);
  EXPECT_NE(image->get_bmp(), nullptr);
}

TEST_F(ImageTest, ImageAskedForEveryStepKeepsItsBitmap) {
  O_IMAGE* image = make_image(png_bytes(8, 8));
  ALLEGRO_BITMAP* first = image->get_bmp();
  for (int i = 0; i < 2000; ++i) {
    image->update();
    // Asking for the bitmap after every update keeps the idle count below the limit, and the same
    // bitmap comes back each time rather than a new decode.
    ASSERT_EQ(image->get_bmp(), first);
  }
}

TEST_F(ImageTest, DecodingIsTimedAsLoading) {
  O_IMAGE* image = make_image(png_bytes(64, 64));
  // Decoding adds time to the loading timer and leaves it stopped afterwards.
  image->get_bmp();
  EXPECT_GT(game->profiler().seconds(TIMER_LOADING), 0.0);
  EXPECT_FALSE(game->profiler().is_running(TIMER_LOADING));
}

TEST_F(ImageTest, LowResolutionHalvesOnceWithIntegerDivision) {
  global->set("low_res", true);
  O_IMAGE* image = make_image(png_bytes(101, 51));
  ALLEGRO_BITMAP* bmp = image->get_bmp();
  ASSERT_NE(bmp, nullptr);
  // With low_res, 101 x 51 becomes 101/2 = 50 by 51/2 = 25, rounded down, and a second get_bmp
  // returns that bitmap without halving it again.
  EXPECT_EQ(al_get_bitmap_width(bmp), 50);
  EXPECT_EQ(al_get_bitmap_height(bmp), 25);
  EXPECT_EQ(image->get_bmp(), bmp);  // not halved again
  ALLEGRO_COLOR c = al_get_pixel(bmp, 10, 10);
  EXPECT_NEAR(c.a, 1.0, 0.01);  // copied, not blended onto the transparent clear
}

TEST_F(ImageTest, FilteringFollowsSafeGraphics) {
  const int linear = ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR;
  ALLEGRO_BITMAP* smooth = make_image(png_bytes(4, 4))->get_bmp();
  ASSERT_NE(smooth, nullptr);
  // Without safe_gfx the bitmap has both linear filter flags; with it neither is set, and the
  // flags for new bitmaps are left without them too.
  EXPECT_EQ(al_get_bitmap_flags(smooth) & linear, linear);
  global->set("safe_gfx", true);
  ALLEGRO_BITMAP* safe = make_image(png_bytes(4, 4))->get_bmp();
  ASSERT_NE(safe, nullptr);
  EXPECT_EQ(al_get_bitmap_flags(safe) & linear, 0);
  EXPECT_EQ(al_get_new_bitmap_flags() & linear, 0);
}

// Damaged files used to decode again on every draw, each time losing a half-made bitmap.
TEST_F(ImageTest, BytesThatDoNotDecodeAreReportedOnceAndNotDecodedAgain) {
  const std::string good = png_bytes(64, 64);
  std::string flipped = good;
  // Four bytes in the middle of a valid file are XORed with 0x5a.
  for (size_t i = good.size() / 2; i < good.size() / 2 + 4; ++i) flipped[i] ^= 0x5a;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"garbage", "not a png at all"},
      {"header only", good.substr(0, 33)},
      {"cut at half", good.substr(0, good.size() / 2)},
      {"cut before the end", good.substr(0, good.size() - 16)},
      {"four bytes flipped", flipped},
      {"wider than a bitmap", png_bytes(PNG_MAX_SIDE_WITHOUT_DISPLAY + 1, 1)},
  };
  const std::string flagged = "### BUG ### Image data/gfx/picture.png (picture) cannot be decoded";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogReader since;
    O_IMAGE* image = make_image(c.bytes);
    // A hundred get_bmp calls all return null, and the log gains exactly one line beginning with
    // the flagged text.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(image->get_bmp(), nullptr);
    EXPECT_TRUE(image->has_failed());
    std::vector<std::string> lines = since.new_lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind(flagged, 0), 0u) << lines[0];
    // Setting valid bytes clears the failure, so get_bmp decodes them.
    image->set_png(al_copy(good), static_cast<int64_t>(good.size()));
    EXPECT_NE(image->get_bmp(), nullptr);  // new bytes are decoded again
  }
  EXPECT_TRUE(log->has_line("### BUG ### Image data/gfx/picture.png (picture) cannot be decoded: " +
                            std::to_string(PNG_MAX_SIDE_WITHOUT_DISPLAY + 1) +
                            " x 1 pixels is beyond the largest bitmap side of " +
                            std::to_string(PNG_MAX_SIDE_WITHOUT_DISPLAY) + "."));
  O_IMAGE* empty = game->objects().create_object(T_IMAGE)->to_image();
  game->objects().init_object(empty);
  EXPECT_EQ(empty->get_bmp(), nullptr);  // no bytes: nothing to decode, nothing to say
}

TEST_F(ImageTest, DecodedPixelsCarryPremultipliedAlpha) {
  ALLEGRO_BITMAP* bmp = make_image(png_bytes(4, 4))->get_bmp();
  ASSERT_NE(bmp, nullptr);
  unsigned char r, g, b, a;
  al_unmap_rgba(al_get_pixel(bmp, 2, 2), &r, &g, &b, &a);
  // At full alpha, premultiplied and plain channel values are the same, so they read back as 200,
  // 100 and 50.
  EXPECT_EQ(r, 200);
  EXPECT_EQ(g, 100);
  EXPECT_EQ(b, 50);
  EXPECT_EQ(a, 255);
}

TEST_F(ImageTest, RecycledImageStartsEmpty) {
  O_IMAGE* image = make_image(png_bytes(8, 8));
  image->get_bmp();
  game->world().destroy_object(image);
  game->objects().tidy();
  OBJECT* again = game->objects().create_object(T_IMAGE);
  ASSERT_EQ(again, image);  // from the free list, cleared
  // The reused image has no bitmap and no PNG bytes, and its type is still T_IMAGE.
  EXPECT_FALSE(image->has_bmp());
  EXPECT_EQ(image->get_png_size(), 0);
  EXPECT_EQ(image->get_type(), T_IMAGE);
  game->objects().init_object(again);
}

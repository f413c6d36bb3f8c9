#include "objects/image.h"

#include <allegro5/allegro.h>

#include "core/resource_fixture.h"

class ImageTest : public ResourceTest {
 protected:
  O_IMAGE* make_image(const std::string& png) {
    O_IMAGE* image = game->create_object(T_IMAGE)->to_image();
    image->set_png(al_copy(png), static_cast<int64_t>(png.size()));
    image->set("name", "picture");
    game->init_object(image);
    return image;
  }
};

TEST_F(ImageTest, BitmapIsDroppedAfter600IdleStepsAndMadeAgainOnDemand) {
  O_IMAGE* image = make_image(png_bytes(8, 8));
  ASSERT_NE(image->get_bmp(), nullptr);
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
    ASSERT_EQ(image->get_bmp(), first);
  }
}

TEST_F(ImageTest, DecodingIsTimedAsLoading) {
  O_IMAGE* image = make_image(png_bytes(64, 64));
  image->get_bmp();
  EXPECT_GT(game->get_timer_seconds(TIMER_LOADING), 0.0);
  EXPECT_FALSE(game->is_timer_running(TIMER_LOADING));
}

TEST_F(ImageTest, LowResolutionHalvesOnceWithIntegerDivision) {
  global->set("low_res", true);
  O_IMAGE* image = make_image(png_bytes(101, 51));
  ALLEGRO_BITMAP* bmp = image->get_bmp();
  ASSERT_NE(bmp, nullptr);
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
  EXPECT_EQ(al_get_bitmap_flags(smooth) & linear, linear);
  global->set("safe_gfx", true);
  ALLEGRO_BITMAP* safe = make_image(png_bytes(4, 4))->get_bmp();
  ASSERT_NE(safe, nullptr);
  EXPECT_EQ(al_get_bitmap_flags(safe) & linear, 0);
  EXPECT_EQ(al_get_new_bitmap_flags() & linear, 0);
}

TEST_F(ImageTest, BytesThatDoNotDecodeGiveNoBitmapQuietly) {
  O_IMAGE* image = make_image("not a png at all");
  EXPECT_EQ(image->get_bmp(), nullptr);
  EXPECT_EQ(image->get_bmp(), nullptr);  // tries again, still nothing
  EXPECT_TRUE(log->new_lines().empty());
  O_IMAGE* empty = game->create_object(T_IMAGE)->to_image();
  game->init_object(empty);
  EXPECT_EQ(empty->get_bmp(), nullptr);
}

TEST_F(ImageTest, RecycledImageStartsEmpty) {
  O_IMAGE* image = make_image(png_bytes(8, 8));
  image->get_bmp();
  game->destroy_object(image);
  game->tidy();
  OBJECT* again = game->create_object(T_IMAGE);
  ASSERT_EQ(again, image);  // from the free list, cleared
  EXPECT_FALSE(image->has_bmp());
  EXPECT_EQ(image->get_png_size(), 0);
  EXPECT_EQ(image->get_type(), T_IMAGE);
  game->init_object(again);
}

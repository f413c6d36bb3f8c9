/*
 * Checks sprite frames added through the world's register_sprite. It finds or makes the sprite by
 * name, ignoring case, and appends count frames of the given size cut from a named image, starting
 * at the given corner. Frames are read back with get_image by group and index, and the frames
 * helper collects a group until get_image returns false. The tests cover both layouts, groups
 * matched whatever the case, scale taken from the first registration, unknown images and counts,
 * out-of-range reads, and tidy dropping frames of destroyed images.
 */
#include "objects/sprite.h"

#include <string>
#include <vector>

#include "base/log.h"
#include "support/game_fixture.h"

namespace {

// One frame as get_image reports it, compared field by field.
struct Frame {
  int image, x, y, w, h;
  bool flip;
  bool operator==(const Frame& o) const {
    return image == o.image && x == o.x && y == o.y && w == o.w && h == o.h && flip == o.flip;
  }
};

// Prints a frame so failed comparisons show its values.
std::ostream& operator<<(std::ostream& os, const Frame& f) {
  return os << "{" << f.image << " " << f.x << "," << f.y << " " << f.w << "x" << f.h
            << (f.flip ? " flip" : "") << "}";
}

class SpriteTest : public GameFixture {
 protected:
  OBJECT* make_image(const char* name) {
    OBJECT* img = game()->objects().create_object(T_IMAGE);
    img->set("name", name);
    game()->objects().init_object(img);
    return img;
  }

  // Reads frames 0, 1, 2 and on of group until get_image returns false; f is reused, and a copy is
  // pushed each time.
  static std::vector<Frame> frames(const O_SPRITE* sprite, const char* group) {
    std::vector<Frame> out;
    Frame f{};
    for (int i = 0; sprite->get_image(group, i, &f.image, &f.x, &f.y, &f.w, &f.h, &f.flip); ++i) {
      out.push_back(f);
    }
    return out;
  }
};

// Four 32x48 frames start from the corner 0,10. Side by side they step x by 32 to 0, 32, 64 and
// 96; with register_sprites_vertically they step y by 48 to 10, 58, 106 and 154.
TEST_F(SpriteTest, RunsLieSideBySideOrOneBelowTheOther) {
  struct Case {
    bool vertically;
    std::vector<std::pair<int, int>> corners;
  };
  for (const Case& c : {Case{false, {{0, 10}, {32, 10}, {64, 10}, {96, 10}}},
                        Case{true, {{0, 10}, {0, 58}, {0, 106}, {0, 154}}}}) {
    SCOPED_TRACE(c.vertically ? "vertically" : "side by side");
    global()->set("register_sprites_vertically", c.vertically);
    int image = make_image("sheet")->get_id();
    const char* name = c.vertically ? "column" : "row";
    O_SPRITE* sprite =
        game()->world().register_sprite(name, "walk", "sheet", 0, 10, 32, 48, 4, true, 1.0);
    ASSERT_NE(sprite, nullptr);
    std::vector<Frame> expected;
    for (auto [x, y] : c.corners) expected.push_back({image, x, y, 32, 48, true});
    EXPECT_EQ(frames(sprite, "walk"), expected);
    // Each round destroys its sheet and tidies, so the next round's "sheet" is the only image of
    // that name.
    game()->world().destroy_object(game()->objects().find_object(image));
    game()->objects().tidy();
  }
  EXPECT_EQ(fatal_code(), 0);
}

// "Hero_PNG" is found as "hero_png", and "HERO" adds to the same sprite as "hero". The four walk
// frames come first, so frame 5 is idle frame 1, at 0 + 10 across and 20 down.
TEST_F(SpriteTest, GroupsAreCountedApartAndMatchWhateverTheCase) {
  int image = make_image("Hero_PNG")->get_id();
  game()->world().register_sprite("hero", "Walk", "hero_png", 0, 0, 10, 20, 4, false, 2.0);
  O_SPRITE* sprite =
      game()->world().register_sprite("HERO", "idle", "hero_png", 0, 20, 10, 20, 2, true, 1.0);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->get_count("walk"), 4);
  EXPECT_EQ(sprite->get_count("IDLE"), 2);
  EXPECT_EQ(sprite->get_count("jump"), 0);
  Frame f{};
  ASSERT_TRUE(sprite->get_image("idle", 1, &f.image, &f.x, &f.y, &f.w, &f.h, &f.flip));
  EXPECT_EQ(f, (Frame{image, 10, 20, 10, 20, true}));
  EXPECT_EQ(sprite->get_images()[5]->x, 10);  // the sixth frame of the sprite
  EXPECT_TRUE(sprite->get_image("walk", 3, &f.image, &f.x, &f.y, &f.w, &f.h));  // no flip place
}

// Registering again under another case returns the first sprite, appends the four frames again and
// keeps scale 2.0. Only the first registration logs, and it logs its own spelling of the name.
TEST_F(SpriteTest, LaterRegistrationsAddFramesAndKeepTheFirstScale) {
  make_image("sheet");
  O_SPRITE* first =
      game()->world().register_sprite("hero", "walk", "sheet", 0, 0, 8, 8, 4, false, 2.0);
  O_SPRITE* again =
      game()->world().register_sprite("Hero", "walk", "sheet", 0, 0, 8, 8, 4, false, 3.0);
  EXPECT_EQ(again, first);
  EXPECT_EQ(first->get_double("scale"), 2.0);
  EXPECT_EQ(first->get_count("walk"), 8);  // the same run twice gives its frames twice
  EXPECT_EQ(count_log_lines("Registred a new sprite: hero (walk, 4x) of sheet."), 1);
  EXPECT_EQ(count_log_lines("Registred a new sprite: Hero (walk, 4x) of sheet."), 0);
}

// An unknown image still yields the sprite but no frames, a count of 0 or -2 adds none either, and
// none of these is fatal.
TEST_F(SpriteTest, UnknownImageOrNoCountAddsNoFrames) {
  make_image("sheet");
  O_SPRITE* sprite =
      game()->world().register_sprite("ghost", "walk", "missing", 0, 0, 8, 8, 4, false, 1);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(game()->world().register_sprite("ghost", "walk", "sheet", 0, 0, 8, 8, 0, false, 1),
            sprite);
  EXPECT_EQ(game()->world().register_sprite("ghost", "walk", "sheet", 0, 0, 8, 8, -2, false, 1),
            sprite);
  EXPECT_TRUE(sprite->get_images().empty());
  EXPECT_EQ(fatal_code(), 0);
}

// Indices 2 and -1 fall outside a two-frame group, and run has no frames. Each call returns false
// and leaves all six outputs untouched.
TEST_F(SpriteTest, FrameBeyondTheGroupLeavesTheOutputsAlone) {
  make_image("sheet");
  O_SPRITE* sprite =
      game()->world().register_sprite("hero", "walk", "sheet", 0, 0, 8, 8, 2, false, 1);
  int image = -7, x = -7, y = -7, w = -7, h = -7;
  bool flip = true;
  EXPECT_FALSE(sprite->get_image("walk", 2, &image, &x, &y, &w, &h, &flip));
  EXPECT_FALSE(sprite->get_image("walk", -1, &image, &x, &y, &w, &h, &flip));
  EXPECT_FALSE(sprite->get_image("run", 0, &image, &x, &y, &w, &h, &flip));
  EXPECT_EQ(std::vector<int>({image, x, y, w, h}), std::vector<int>(5, -7));
  EXPECT_TRUE(flip);
}

// Three body frames plus two hat frames make five. Destroying hat leaves its frames in place until
// tidy, after which only the three body frames remain, all at y 0, where the hat frames were at y
// 8.
TEST_F(SpriteTest, TidyDropsFramesOfDestroyedImages) {
  make_image("body");
  OBJECT* hat = make_image("hat");
  game()->world().register_sprite("hero", "walk", "body", 0, 0, 8, 8, 3, false, 1);
  O_SPRITE* sprite =
      game()->world().register_sprite("hero", "walk", "hat", 0, 8, 8, 8, 2, false, 1);
  EXPECT_EQ(sprite->get_count("walk"), 5);
  game()->world().destroy_object(hat);
  EXPECT_EQ(sprite->get_count("walk"), 5);  // until the end of the step
  game()->objects().tidy();
  EXPECT_EQ(sprite->get_count("walk"), 3);
  for (const auto& frame : sprite->get_images()) EXPECT_EQ(frame->y, 0);
}

}  // namespace

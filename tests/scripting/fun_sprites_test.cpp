/*
 * Tests the sprite and image script functions on a drawing fixture whose SetUp adds a 128x64 red
 * image named "sheet" to cut frames from. sprite finds a sprite by its name variable and returns
 * null when none exists. The cases cover the exact argument errors, which optional arguments
 * register_sprite reads, frame counts and sizes, the cap on frames, reports for missing frames and
 * image_dimentions by name or id. As the expected texts show, run returns several results joined
 * by commas, e.g. "4,2".
 */
#include <allegro5/allegro.h>

#include <cstring>

#include "base/log.h"
#include "objects/image.h"
#include "objects/sprite.h"
#include "scripting/draw_fixture.h"

namespace {

class FunSpritesTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    image = add_image("sheet", 128, 64, {{0, 0, 128, 64, al_map_rgb(255, 0, 0)}});
  }
  O_SPRITE* sprite(const char* name) {
    OBJECT* obj = game->objects().find_object_varval(T_SPRITE, "name", name);
    // A named object that is not a sprite gives null from to_sprite, so callers get null either
    // way.
    return obj ? obj->to_sprite() : nullptr;
  }
  OBJECT* image = nullptr;
};

TEST_F(FunSpritesTest, ArgumentChecksRaiseExactlyTheirMessages) {
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"register_sprite, 's', 'g', 'sheet', 0, 0, 32, 32", "not enough arguments"},
      {"register_sprite, {}, 'g', 'sheet', 0, 0, 32, 32, 1", "incorrect arguments"},
      {"register_sprite, 's', 'g', {}, 0, 0, 32, 32, 1", "incorrect arguments"},
      {"register_sprite, 's', 'g', 'sheet', 0, 'x', 32, 32, 1", "incorrect arguments"},
      {"register_sprite, 's', 'g', 'sheet', 0, 0, 32, 32, {}", "incorrect arguments"},
      {"sprite_count, 's'", "not enough arguments"},
      {"sprite_count, 's', {}", "incorrect arguments"},
      {"sprite_width, 's', 'g'", "not enough arguments"},
      {"sprite_width, 's', 'g', 'x'", "incorrect arguments"},
      {"sprite_height, 's', 'g'", "not enough arguments"},
      {"sprite_height, {}, 'g', 0", "incorrect arguments"},
      {"sprite_scale", "not enough arguments"},
      {"sprite_scale, {}", "incorrect arguments"},
      {"image_dimentions", "incorrect arguments"},
      {"image_dimentions, {}", "incorrect arguments"},
      {"image_dimentions, true", "incorrect arguments"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run("local ok, m = pcall(" + std::string(c.call) + ") return ok and 'ok' or m"),
              c.message)
        << c.call;
  }
  // None of the failed calls may leave a sprite named "s" behind.
  EXPECT_EQ(sprite("s"), nullptr);
}

TEST_F(FunSpritesTest, RegisterSpriteReadsFlipAndScaleOnlyInTheirForms) {
  struct Case {
    const char* tail;  // the arguments after the count
    bool flip;
    const char* scale;
  } cases[] = {
      {"", false, "1"},           {", true", true, "1"},
      {", 1", false, "1"},        {", false, 2.5", false, "2.5"},
      {", true, '3'", true, "3"}, {", 1, 2", false, "2"},
      {", true, {}", true, "1"},  {", true, 2, 'x'", true, "1"},  // more than ten: scale 1
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "s" + std::to_string(++n);
    // Frames start at (0, 8) and are 32x16; two are cut, so frame 1 sits one width to the right,
    // at x 32.
    std::string id = run("return register_sprite('" + name + "', 'walk', 'sheet', 0, 8, 32, 16, 2" +
                         c.tail + ")");
    O_SPRITE* s = sprite(name.c_str());
    ASSERT_TRUE(s) << c.tail;
    EXPECT_EQ(id, std::to_string(s->get_id()));
    EXPECT_EQ(run("return sprite_scale('" + name + "')"), c.scale) << c.tail;
    ASSERT_EQ(s->get_images().size(), 2u);
    EXPECT_EQ(s->get_images()[1]->flip, c.flip) << c.tail;
    EXPECT_EQ(s->get_images()[1]->x, 32);
  }
}

TEST_F(FunSpritesTest, CountsAndSizesOfFrames) {
  // Sizes are truncated (48.9 reads as 48, 20.7 as 20), and group names match without regard to
  // case.
  run("register_sprite('hero', 'walk', 'sheet', 0, 0, 32, 48.9, 4)");
  run("register_sprite('hero', 'Idle', 'sheet', 0, 48, 20.7, 16, 2, false, 3)");
  EXPECT_EQ(run("return sprite_count('hero', 'WALK'), sprite_count('hero', 'idle')"), "4,2");
  EXPECT_EQ(run("return sprite_count('hero', 'run')"), "0");
  // A frame index of 1.9 reads frame 1.
  EXPECT_EQ(run("return sprite_width('hero', 'idle', 1), sprite_height('hero', 'idle', 1.9)"),
            "20,16");
  EXPECT_EQ(run("return sprite_width('hero', 'walk', 3), sprite_height('hero', 'walk', 0)"),
            "32,48");
  EXPECT_EQ(run("return sprite_scale('hero')"), "1");  // the first registration's scale
  const char* missing[] = {"sprite_count('nobody', 'walk')", "sprite_width('nobody', 'walk', 0)",
                           "sprite_height('nobody', 'walk', 0)", "sprite_scale('nobody')"};
  for (const char* call : missing) {
    // select('#') counts the results: a missing sprite gives exactly one nil rather than no
    // result, so each call shows "1,nil".
    EXPECT_EQ(run(std::string("return select('#', ") + call + "), " + call), "1,nil") << call;
  }
  EXPECT_TRUE(log->new_lines().size() <= 2);  // only the two registrations
  EXPECT_EQ(fatal_code(), 0);
}

TEST_F(FunSpritesTest, FrameCountsThatCannotBeMeantAreRefused) {
  struct Case {
    const char* count;
    const char* logged;
  } cases[] = {
      {"1e308", "2147483647"},
      {"math.huge", "2147483647"},
      {"2^31", "2147483647"},
      {"65537", "65537"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(std::string("return register_sprite('big', 'g', 'sheet', 0, 0, 1, 1, ") +
                  c.count + ")"),
              "0")
        << c.count;
    EXPECT_TRUE(log->has_line(std::string("register_sprite: big asks for ") + c.logged +
                              " frames; at most 65536 are registered at once!"))
        << c.count;
    EXPECT_EQ(sprite("big"), nullptr);
  }
  // 65536 is the largest count accepted, and all of its frames are counted.
  EXPECT_EQ(run("register_sprite('big', 'g', 'sheet', 0, 0, 1, 1, 65536) "
                "return sprite_count('big', 'g')"),
            "65536");
  EXPECT_EQ(fatal_code(), 0);
}

TEST_F(FunSpritesTest, MissingFramesAreReportedWithCodeTwo) {
  run("register_sprite('hero', 'walk', 'sheet', 0, 0, 32, 48, 2)");
  // An index past the last frame raises the value 2 for the caller and logs the line, while the
  // fatal code stays 0.
  EXPECT_EQ(run("return pcall(sprite_width, 'hero', 'walk', 2)"), "false,2");
  EXPECT_TRUE(log->has_line("Sprite 'hero' group 'walk' image (2): No such image or group."));
  EXPECT_EQ(fatal_code(), 0);

  // A missing group returns nil without raising, and sets the fatal code to 2.
  EXPECT_EQ(run("return sprite_height('hero', 'run', 0)"), "nil");
  EXPECT_TRUE(log->has_line("Sprite 'hero' group 'run' image (0) not inited!"));
  EXPECT_EQ(fatal_code(), 2);

  // The fatal code is cleared so the next check sees only the blank frame's code.
  clear_fatal();
  sprite("hero")->add_image(0, 0, 0, 8, 8, "blank", false);  // a frame of no image
  EXPECT_EQ(run("return sprite_width('hero', 'blank', 0)"), "nil");
  EXPECT_TRUE(log->has_line("Sprite 'hero' group 'blank' image (0) not inited!"));
  EXPECT_EQ(fatal_code(), 2);
}

TEST_F(FunSpritesTest, ImageDimensionsByNameOrId) {
  EXPECT_EQ(run("return image_dimentions('SHEET')"), "128,64");
  EXPECT_EQ(run("return image_dimentions(" + std::to_string(image->get_id()) + ")"), "128,64");
  add_image("odd", 101, 51, {});
  global->set("low_res", true);
  // With low_res set, sizes are halved and truncated: 101x51 reads as 50x25.
  EXPECT_EQ(run("return image_dimentions('odd')"), "50,25");
  EXPECT_EQ(fatal_code(), 0);
}

TEST_F(FunSpritesTest, ImageDimensionsFailuresLogSetCodeOneAndReturnNothing) {
  // The image's PNG data is replaced by eight bytes of value 7, which do not decode.
  OBJECT* junk = add_image("junk", 4, 4, {});
  auto* bytes = static_cast<unsigned char*>(al_malloc(8));
  std::memset(bytes, 7, 8);
  junk->to_image()->set_png(bytes, 8);
  std::string global_id = std::to_string(game->world().get_global_id());
  struct Case {
    std::string arg;
    std::string shown;
  } cases[] = {
      {"'nothing'", "nothing"},
      {global_id, global_id},  // an object, but not an image
      {"'junk'", "junk"},      // bytes that do not decode
      {"99999", "99999"},
  };
  for (const Case& c : cases) {
    // The code is cleared for each case, so the 1 checked below comes from that case alone.
    clear_fatal();
    // Every failure returns no values at all, so select('#') gives 0.
    EXPECT_EQ(run("return select('#', image_dimentions(" + c.arg + "))"), "0") << c.arg;
    EXPECT_TRUE(log->has_line("### BUG ### Attemting to find dimentions of image: \"" + c.shown +
                              "\". Not found!"))
        << c.arg;
    EXPECT_EQ(fatal_code(), 1) << c.arg;
  }
}

}  // namespace

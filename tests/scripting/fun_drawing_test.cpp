/*
 * Exercises the script drawing functions for images, sprites, lines, filled rectangles, circles,
 * colour and text on DrawTest's 800 x 600 target. Each test builds pictures from fills with
 * add_image and registers sprites through script. It sets flags such as eye_a, no_rotate,
 * draw_lighting and low_res on the global object, runs Lua, and then reads back the box of lit
 * pixels or single pixel values. Tests also check which blender is left set after drawing and that
 * the draw timer has stopped, including after raises and skipped draws.
 */
#include <allegro5/allegro.h>

#include <cmath>
#include <cstring>

#include "objects/image.h"
#include "objects/sprite.h"
#include "scripting/draw_fixture.h"

namespace {

const ALLEGRO_COLOR RED = al_map_rgb(255, 0, 0);
const ALLEGRO_COLOR BLUE = al_map_rgb(0, 0, 255);

// Wraps a call's argument list in pcall so that run returns 'ok' on success or exactly the raised
// message. For example, "set_color, 1, 2" becomes pcall(set_color, 1, 2).
std::string pcall(const std::string& call) {
  return "local ok, m = pcall(" + call + ") return ok and 'ok' or tostring(m)";
}

class FunDrawingTest : public DrawTest {
 protected:
  // The tint starts at zero, which draws images invisibly, so each test begins with an opaque
  // white tint.
  void SetUp() override {
    DrawTest::SetUp();
    set_tint(1, 1, 1, 1);
  }
  // Reads the blender that drawing left active, so a test can check which mode stays set
  // afterwards.
  void expect_blender(int op, int src, int dst) {
    int o, s, d;
    al_get_blender(&o, &s, &d);
    EXPECT_EQ(o, op);
    EXPECT_EQ(s, src);
    EXPECT_EQ(d, dst);
  }
  // lit_columns takes a row band and lit_rows takes a column band, so passing 600 and 800 covers
  // the whole target.
  void expect_box(int x0, int x1, int y0, int y1) {
    EXPECT_EQ(lit_columns(0, 600), std::make_pair(x0, x1));
    EXPECT_EQ(lit_rows(0, 800), std::make_pair(y0, y1));
  }
};

// Too few arguments give "not enough arguments", and a wrong kind at a checked position gives
// "incorrect arguments". Numeric strings such as '1' pass as numbers. Extra values past the
// checked ones are ignored, and an unknown image name still returns normally.
TEST_F(FunDrawingTest, ArgumentChecksRaiseExactlyTheirMessages) {
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"draw_image, 'a', 1", "not enough arguments"},
      {"draw_image, {}, 1, 2", "incorrect arguments"},
      {"draw_image, 'a', 'x', 2", "incorrect arguments"},
      {"draw_image, 'a', 1, 2, {}", "incorrect arguments"},
      {"draw_image, 'a', 1, 2, 1, 'x'", "incorrect arguments"},
      {"draw_image, 'a', '1', '2', 1, 1, {}", "ok"},
      {"draw_image_alpha, 'a', 1, 2", "not enough arguments"},
      {"draw_image_alpha, 'a', 1, 2, {}", "incorrect arguments"},
      {"draw_image_scaled, 'a', 1, 2", "not enough arguments"},
      {"draw_image_scaled, true, 1, 2, 1", "incorrect arguments"},
      {"draw_image_scaled_alpha, 'a', 1, 2", "not enough arguments"},
      {"draw_image_scaled_alpha, 'a', 1, 2, 1", "incorrect arguments"},
      {"draw_image_scaled_alpha, 'a', 1, 2, 1, {}", "incorrect arguments"},
      {"draw_sprite, 's', 'g', 0, 1, 2, 1", "not enough arguments"},
      {"draw_sprite, 's', {}, 0, 1, 2, 1, 1", "incorrect arguments"},
      {"draw_sprite, 's', 'g', 'x', 1, 2, 1, 1", "incorrect arguments"},
      {"draw_sprite, 's', 'g', 0, 1, 2, 1, 1, 'x'", "incorrect arguments"},
      {"draw_sprite, 's', 'g', 0, 1, 2, 1, 1, 0, {}", "incorrect arguments"},
      {"draw_sprite, 's', 'g', 0, 1, 2, 1, 1, 0, 0, {}", "ok"},
      {"draw_line, 1, 2, 3, 4", "not enough arguments"},
      {"draw_line, 1, 2, 3, 4, 'x'", "incorrect arguments"},
      {"draw_filled_rectangle, 1, 2, 3", "not enough arguments"},
      {"draw_filled_rectangle, 1, {}, 3, 4", "incorrect arguments"},
      {"draw_circle, 1, 2, 3, 4", "not enough arguments"},
      {"draw_circle, 1, 2, 3, 4, nil", "incorrect arguments"},
      {"set_color, 1, 2", "not enough arguments"},
      {"set_color, 1, 'x', 3", "incorrect arguments"},
      {"set_color, 1, 2, 3, {}", "incorrect arguments"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(pcall(c.call)), c.message) << c.call;
    // Even after a raise, the draw timer must not be left running.
    EXPECT_FALSE(game->profiler().is_running(TIMER_DRAW)) << c.call;
  }
}

// Premultiplied blending: colour = picture x alpha + background x (1 - alpha). For example, red
// over grey 200 at alpha 0.5 gives 255 x 0.5 + 200 x 0.5 ≈ 228 red and 0 + 100 = 100 green.
TEST_F(FunDrawingTest, TintAndAlphaArePremultipliedIntoThePicture) {
  add_image("red", 20, 20, {{0, 0, 20, 20, RED}});
  struct Case {
    double tint_r, tint_a;
    const char* alpha;
    int background;
    int red, green;
  } cases[] = {
      {1, 1, "1", 0, 255, 0},       {1, 1, "0.5", 0, 128, 0},  // half the picture over black
      {0.5, 1, "1", 0, 128, 0},                                // the red factor halves the red
      {1, 1, "0.5", 200, 228, 100},  // over grey: picture + grey x (1 - 0.5)
      {0, 0, "1", 200, 200, 200},    // tints all 0 (their start values): nothing visible
  };
  for (const Case& c : cases) {
    clear_target(al_map_rgb(c.background, c.background, c.background));
    set_tint(c.tint_r, 1, 1, c.tint_a);
    run(std::string("draw_image('red', 100, 100, 1, ") + c.alpha + ")");
    RGBA p = pixel(110, 110);
    EXPECT_NEAR(p.r, c.red, 2) << c.tint_r << " " << c.alpha;
    EXPECT_NEAR(p.g, c.green, 2) << c.tint_r << " " << c.alpha;
  }
  expect_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
}

TEST_F(FunDrawingTest, ImagesTurnAboutTheirCornerUnlessNoRotateSpritesAlwaysTurn) {
  add_image("bar", 20, 10, {{0, 0, 20, 10, RED}});
  run("register_sprite('s', 'g', 'bar', 0, 0, 20, 10, 1)");
  global->set("eye_a", M_PI / 2);  // a quarter turn clockwise
  run("draw_image('bar', 100, 100)");
  expect_box(90, 99, 100, 119);
  clear_target(al_map_rgb(0, 0, 0));
  global->set("no_rotate", true);
  run("draw_image('bar', 100, 100)");
  expect_box(100, 119, 100, 109);
  clear_target(al_map_rgb(0, 0, 0));
  run("draw_sprite('s', 'g', 0, 100, 100, 1, 1)");  // pivot (10, 10) turned onto (100, 100)
  expect_box(100, 109, 90, 109);
}

// A 20 x 10 sprite stands on its bottom middle, so at (100, 100) it covers columns 90..109 and
// rows 90..99. The two trailing arguments shift it right and down. The sprite's own scale of 2
// multiplies the call's scale, so 0.5 brings 'big' back to 20 x 10. Flipping swaps the red and
// blue halves.
TEST_F(FunDrawingTest, SpritesStandOnTheirPivotScaleAndFlip) {
  add_image("lr", 20, 10, {{0, 0, 10, 10, RED}, {10, 0, 10, 10, BLUE}});
  run("register_sprite('plain', 'g', 'lr', 0, 0, 20, 10, 1)");
  run("register_sprite('flipped', 'g', 'lr', 0, 0, 20, 10, 1, true)");
  run("register_sprite('big', 'g', 'lr', 0, 0, 20, 10, 1, false, 2)");
  struct Case {
    const char* call;
    int x0, x1, y0, y1;
  } cases[] = {
      {"draw_sprite('plain', 'g', 0, 100, 100, 1, 1)", 90, 109, 90, 99},  // bottom middle
      {"draw_sprite('plain', 'g', 0, 100, 100, 1, 1, 5)", 95, 114, 90, 99},
      {"draw_sprite('plain', 'g', 0, 100, 100, 1, 1, 5, 3)", 95, 114, 93, 102},
      {"draw_sprite('big', 'g', 0, 100, 100, 1, 1)", 80, 119, 80, 99},  // own scale 2
      {"draw_sprite('big', 'g', 0, 100, 100, 0.5, 1)", 90, 109, 90, 99},
  };
  for (const Case& c : cases) {
    clear_target(al_map_rgb(0, 0, 0));
    run(c.call);
    EXPECT_EQ(lit_columns(0, 600), std::make_pair(c.x0, c.x1)) << c.call;
    EXPECT_EQ(lit_rows(0, 800), std::make_pair(c.y0, c.y1)) << c.call;
  }
  clear_target(al_map_rgb(0, 0, 0));
  run("draw_sprite('plain', 'g', 0, 100, 100, 1, 1)");
  EXPECT_EQ(pixel(93, 95).r, 255);
  EXPECT_EQ(pixel(107, 95).b, 255);
  clear_target(al_map_rgb(0, 0, 0));
  run("draw_sprite('flipped', 'g', 0, 100, 100, 1, 1)");
  EXPECT_EQ(pixel(93, 95).b, 255);
  EXPECT_EQ(pixel(107, 95).r, 255);
  expect_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
}

// With lighting on, the picture is subtracted from the target: 200 - (50, 100, 150) = (150, 100,
// 50). Sprites are then placed from their top-left corner rather than their pivot, and the
// premultiplied blender is left set afterwards.
TEST_F(FunDrawingTest, LightingSubtractsThePictureAndTurnsSpritesAboutTheirCorner) {
  add_image("shade", 20, 10, {{0, 0, 20, 10, al_map_rgb(50, 100, 150)}});
  run("register_sprite('s', 'g', 'shade', 0, 0, 20, 10, 1)");
  global->set("draw_lighting", true);
  clear_target(al_map_rgb(200, 200, 200));
  run("draw_image('shade', 100, 100)");
  RGBA p = pixel(105, 105);
  EXPECT_NEAR(p.r, 150, 1);
  EXPECT_NEAR(p.g, 100, 1);
  EXPECT_NEAR(p.b, 50, 1);
  expect_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);

  clear_target(al_map_rgb(200, 200, 200));
  run("draw_sprite('s', 'g', 0, 300, 300, 1, 1)");
  EXPECT_EQ(pixel(305, 305).r, 150);  // from the top-left corner down and right
  EXPECT_EQ(pixel(295, 295).r, 200);
  expect_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
}

// Pixel (100, 90) lies inside the 20 x 20 sprite, which covers rows 80..99. Alpha 0.01 draws
// nothing, while 0.02 gives 255 x 0.02 = 5.1, read as red 5.
TEST_F(FunDrawingTest, SpriteAlphaMustExceedOneHundredth) {
  add_image("red", 20, 20, {{0, 0, 20, 20, RED}});
  run("register_sprite('s', 'g', 'red', 0, 0, 20, 20, 1)");
  run("draw_sprite('s', 'g', 0, 100, 100, 1, 0.01)");
  EXPECT_EQ(pixel(100, 90).r, 0);
  run("draw_sprite('s', 'g', 0, 100, 100, 1, 0.02)");
  EXPECT_EQ(pixel(100, 90).r, 5);
}

// Positions and sizes are halved. The 33-wide frame becomes 16 wide (33 / 2 truncated) with pivot
// 8, so at x 200 it spans 100 - 8 = 92 to 107. The offset 4 becomes 2, moving it to 94..109.
// Images, scales and rectangles halve the same way.
TEST_F(FunDrawingTest, LowResolutionHalvesPositionsAndSpriteRegions) {
  global->set("low_res", true);
  // 33 red columns, then blue: the halved frame must end before the blue.
  add_image("wide", 66, 20, {{0, 0, 33, 20, RED}, {33, 0, 33, 20, BLUE}});
  add_image("red20", 20, 20, {{0, 0, 20, 20, RED}});
  run("register_sprite('s', 'g', 'wide', 0, 0, 33, 20, 1)");
  EXPECT_EQ(run("return sprite_width('s', 'g', 0)"), "33");  // logical, never halved
  struct Case {
    const char* call;
    int x0, x1, y0, y1;
  } cases[] = {
      {"draw_sprite('s', 'g', 0, 200, 200, 1, 1)", 92, 107, 90, 99},     // 16 wide, pivot 8
      {"draw_sprite('s', 'g', 0, 200, 200, 1, 1, 4)", 94, 109, 90, 99},  // pivot 8 - 4/2
      {"draw_image('red20', 200, 200)", 100, 109, 100, 109},
      {"draw_image('red20', 200, 200, 2)", 100, 119, 100, 119},
      {"draw_image_alpha('red20', 200, 200, 1)", 100, 109, 100, 109},
      {"draw_image_scaled('red20', 200, 200, 2)", 100, 119, 100, 119},
      {"draw_image_scaled_alpha('red20', 200, 200, 2, 1)", 100, 119, 100, 119},
      {"set_color(255, 0, 0) draw_filled_rectangle(200, 200, 240, 220)", 100, 119, 100, 109},
  };
  for (const Case& c : cases) {
    clear_target(al_map_rgb(0, 0, 0));
    run(c.call);
    EXPECT_EQ(lit_columns(0, 600), std::make_pair(c.x0, c.x1)) << c.call;
    EXPECT_EQ(lit_rows(0, 800), std::make_pair(c.y0, c.y1)) << c.call;
    // A zero blue value at the box's centre shows that the halved frame stopped before the blue
    // columns.
    EXPECT_EQ(pixel((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2).b, 0) << c.call;
  }
}

TEST_F(FunDrawingTest, ImageFunctionsDrawAtTheirPositionAndSize) {
  add_image("red20", 20, 20, {{0, 0, 20, 20, RED}});
  struct Case {
    const char* call;
    int x0, x1;
    int red;
  } cases[] = {
      {"draw_image_alpha('red20', 100, 100, 0.5)", 100, 119, 128},
      {"draw_image_scaled('red20', 100, 100, 1.5)", 100, 129, 255},
      {"draw_image_scaled_alpha('red20', 100, 100, 2, 0.5)", 100, 139, 128},
  };
  // With the tint at zero, any of these functions that applied the tint would draw nothing, so lit
  // pixels show the tint is ignored.
  set_tint(0, 0, 0, 0);  // these three ignore the global tint
  for (const Case& c : cases) {
    clear_target(al_map_rgb(0, 0, 0));
    run(c.call);
    EXPECT_EQ(lit_columns(0, 600), std::make_pair(c.x0, c.x1)) << c.call;
    EXPECT_NEAR(pixel(110, 110).r, c.red, 2) << c.call;
  }
  expect_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_INVERSE_ALPHA);
}

TEST_F(FunDrawingTest, MissingImagesSpritesAndBitmapsDrawNothing) {
  // This image's picture is replaced with eight bytes that do not form a PNG.
  OBJECT* broken = add_image("broken", 4, 4, {});
  unsigned char* junk = static_cast<unsigned char*>(al_malloc(8));
  std::memset(junk, 7, 8);
  broken->to_image()->set_png(junk, 8);
  add_image("red", 20, 20, {{0, 0, 20, 20, RED}});
  run("register_sprite('s', 'g', 'red', 0, 0, 20, 20, 1)");
  OBJECT* orphan = game->objects().create_object(T_SPRITE);
  orphan->set("name", "orphan");
  orphan->set("scale", 1.0);
  orphan->to_sprite()->add_image(0, 0, 0, 20, 20, "g", false);  // never loaded image
  game->objects().init_object(orphan);
  const char* calls[] = {
      "draw_image('nothing', 100, 100)",
      "draw_image('broken', 100, 100)",
      "draw_image_alpha('nothing', 1, 1, 1)",
      "draw_image_scaled('broken', 1, 1, 1)",
      "draw_sprite('nothing', 'g', 0, 100, 100, 1, 1)",
      "draw_sprite('s', 'g', 1, 100, 100, 1, 1)",  // past the group's end
      "draw_sprite('s', 'other', 0, 100, 100, 1, 1)",
      "draw_sprite('orphan', 'g', 0, 100, 100, 1, 1)",
  };
  // Every call in the list returns without raising, leaves the timer stopped, and draws nothing.
  // After that, one real draw must add time to TIMER_DRAW.
  for (const char* call : calls) {
    EXPECT_EQ(run(call), "") << call;
    EXPECT_FALSE(game->profiler().is_running(TIMER_DRAW)) << call;
  }
  EXPECT_EQ(lit_columns(0, 600), std::make_pair(-1, -1));
  run("draw_image('red', 100, 100)");
  EXPECT_FALSE(game->profiler().is_running(TIMER_DRAW));
  EXPECT_GT(game->profiler().seconds(TIMER_DRAW), 0.0);
}

// With three arguments, alpha stays 255; a five-argument call changes nothing. Fractions truncate
// toward zero and are stored without clamping, so 300.9 becomes 300 and -1.9 becomes -1.
TEST_F(FunDrawingTest, SetColorStoresIntegersOnlyWithThreeOrFourArguments) {
  run("set_color(1, 2, 3)");
  EXPECT_EQ(run("return get('color_r'), get('color_g'), get('color_b'), get('color_a')"),
            "1,2,3,255");
  run("set_color(9, 9, 9, 9, 9)");
  EXPECT_EQ(run("return get('color_r'), get('color_a')"), "1,255");
  run("set_color(300.9, -1.9, 7, 8)");
  EXPECT_EQ(run("return get('color_r'), get('color_g'), get('color_b'), get('color_a')"),
            "300,-1,7,8");
}

// Only the low eight bits reach the line: 300 & 255 = 44, -1 gives 255 and 512 gives 0. Shapes
// leave the non-premultiplied ALPHA, INVERSE_ALPHA blender set.
TEST_F(FunDrawingTest, ShapesUseTheLowEightBitsOfTheColour) {
  struct Case {
    const char* color;
    int red, green;
  } cases[] = {
      {"set_color(300, 0, 0)", 44, 0},
      {"set_color(-1, 512, 0)", 255, 0},
      {"set_color(255, 255, 0, 128)", 128, 128},  // half over black
  };
  for (const Case& c : cases) {
    clear_target(al_map_rgb(0, 0, 0));
    run(std::string(c.color) + " draw_line(10, 100, 200, 100, 4)");
    RGBA p = pixel(100, 100);
    EXPECT_NEAR(p.r, c.red, 1) << c.color;
    EXPECT_NEAR(p.g, c.green, 1) << c.color;
  }
  expect_blender(ALLEGRO_ADD, ALLEGRO_ALPHA, ALLEGRO_INVERSE_ALPHA);
}

// The circle's alpha is not cut to eight bits: -1 would give 255 that way, yet it draws nothing,
// as do 256 and 0. 100.9 stays visible.
TEST_F(FunDrawingTest, CircleAlphaOutsideAByteIsTransparent) {
  run("set_color(255, 255, 255, 0)");  // the circle takes its own alpha
  struct Case {
    const char* alpha;
    bool visible;
  } cases[] = {{"255", true}, {"256", false}, {"-1", false}, {"0", false}, {"100.9", true}};
  for (const Case& c : cases) {
    clear_target(al_map_rgb(0, 0, 0));
    run(std::string("draw_circle(100, 100, 20, 4, ") + c.alpha + ")");
    EXPECT_EQ(lit_columns(0, 600).first >= 0, c.visible) << c.alpha;
  }
  EXPECT_FALSE(game->profiler().is_running(TIMER_DRAW));
}

}  // namespace

namespace {

// Values Allegro asserts on or cannot draw (negative or NaN sizes, NaN, infinite and
// out-of-float positions and scales) draw nothing and raise nothing; the game goes on.
TEST_F(FunDrawingTest, UndrawableValuesDrawNothing) {
  add_image("red", 20, 20, {{0, 0, 20, 20, RED}});
  run("register_sprite('s', 'g', 'red', 0, 0, 20, 20, 1)");
  run("set_color(255, 255, 255, 255) nan = 0/0 inf = math.huge");
  const char* calls[] = {
      "draw_circle(100, 100, -1, 1, 200)",
      "draw_circle(100, 100, -1e308, 1, 200)",
      "draw_circle(100, 100, -inf, 1, 200)",
      "draw_circle(100, 100, nan, 1, 200)",
      "draw_circle(100, 100, inf, 1, 200)",
      "draw_circle(100, 100, 1e300, 1, 200)",
      "draw_circle(100, 100, 20, -1, 200)",
      "draw_circle(100, 100, 20, nan, 200)",
      "draw_circle(nan, 100, 20, 1, 200)",
      "draw_circle(100, inf, 20, 1, 200)",
      "draw_line(10, 10, 200, 200, -1)",
      "draw_line(10, 10, 200, 200, nan)",
      "draw_line(nan, 10, 200, 200, 1)",
      "draw_line(10, 10, 1e308, 200, 1)",
      "draw_filled_rectangle(10, 10, inf, 200)",
      "draw_filled_rectangle(10, nan, 200, 200)",
      "draw_filled_rectangle(-1e308, 10, 200, 200)",
      "draw_image('red', nan, 100)",
      "draw_image('red', 100, -inf)",
      "draw_image('red', 100, 100, nan)",
      "draw_image('red', 100, 100, 1e308)",
      "draw_image_alpha('red', inf, 100, 1)",
      "draw_image_scaled('red', 100, 100, inf)",
      "draw_image_scaled_alpha('red', 100, nan, 1, 1)",
      "draw_sprite('s', 'g', 0, nan, 100, 1, 1)",
      "draw_sprite('s', 'g', 0, 100, 100, -inf, 1)",
      "draw_sprite('s', 'g', 0, 100, 100, 1e308, 1)",
      "draw_sprite('s', 'g', 0, 100, 100, 1, 1, nan, 0)",
      "draw_text('hello', nan, 100)",
      "draw_text('hello', 1e308, -1e308)",
  };
  for (const char* call : calls) {
    EXPECT_EQ(run(call), "") << call;
    EXPECT_EQ(lit_columns(0, 600), std::make_pair(-1, -1)) << call;
  }
  // A NaN turn angle makes both image and sprite draws draw nothing; resetting it to 0 lets the
  // hairline check below run unturned.
  run("set('eye_a', 0/0)");
  EXPECT_EQ(run("draw_image('red', 100, 100) draw_sprite('s', 'g', 0, 100, 100, 1, 1)"), "");
  EXPECT_EQ(lit_columns(0, 600), std::make_pair(-1, -1));
  run("set('eye_a', 0)");
  run("draw_circle(100, 100, 20, 0, 255)");  // thickness 0: a hairline, still drawn
  EXPECT_NE(lit_columns(0, 600), std::make_pair(-1, -1));
}

}  // namespace

namespace {

// An image decoded for the first time between held draws (in low resolution its halving
// draws into a bitmap of its own) leaves the earlier draws where they were meant to go.
TEST_F(FunDrawingTest, DecodingBetweenHeldDrawsKeepsThem) {
  global->set("low_res", true);
  add_image("red", 20, 20, {{0, 0, 20, 20, RED}});
  add_image("blue", 20, 20, {{0, 0, 20, 20, BLUE}});
  // The first draw decodes red. In the held run that follows, only blue decodes.
  run("draw_image('red', 20, 20)");  // decodes red before the held draws
  clear_target(al_map_rgb(0, 0, 0));
  run("draw_image('red', 20, 20) draw_image('blue', 100, 20) draw_image('red', 200, 20)");
  // At low resolution, x positions 20, 100 and 200 land at 10, 50 and 100, and each 20-pixel image
  // covers 10 pixels from there.
  EXPECT_EQ(pixel(15, 15).r, 255);
  EXPECT_EQ(pixel(55, 15).b, 255);
  EXPECT_EQ(pixel(105, 15).r, 255);
}

}  // namespace

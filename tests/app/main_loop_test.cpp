// Set-up, the pieces of a frame, game over and shutdown, on a real display under Xvfb.
#include "app/main_loop.h"

#include <allegro5/allegro.h>

#include "base/log.h"
#include "support/resource_fixture.h"
#include "objects/image.h"
#include "render/renderer.h"

TEST(MouseMappingTest, DisplayStretchesOntoTheGameScreen) {
  // With a buffer, display points scale by buffer over display: 960·800/1920 = 400. With low_res
  // and no buffer they double: 100 → 200. With both, 512·400/1024 = 200, doubled to 400. With
  // neither, a point stays as it is.
  const struct {
    double x, y;
    int dw, dh, bw, bh;
    bool low_res;
    double gx, gy;
  } cases[] = {
      {960, 540, 1920, 1080, 800, 600, false, 400, 300},  // full screen with a buffer
      {0, 0, 1920, 1080, 800, 600, false, 0, 0},
      {100, 50, 400, 300, 0, 0, true, 200, 100},  // low_res window, no buffer
      {512, 384, 1024, 768, 400, 300, true, 400, 300},
      {123, 45, 800, 600, 0, 0, false, 123, 45},
  };
  for (const auto& c : cases) {
    MOUSE_POINT p = map_mouse(c.x, c.y, c.dw, c.dh, c.bw, c.bh, c.low_res);
    EXPECT_DOUBLE_EQ(p.x, c.gx) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(p.y, c.gy) << c.x << "," << c.y;
  }
}

// held stands for the keys being pressed, indexed by Allegro key code; move writes the eye to the
// global object and then moves the camera once against the world's screen size.
class DebugCameraTest : public ResourceTest {
 protected:
  bool held[ALLEGRO_KEY_MAX] = {};
  void move(double x, double y, double z) {
    global->set("eye_x", x);
    global->set("eye_y", y);
    global->set("eye_z", z);
    move_debug_camera(global, held, game->world().get_screen_width(),
                      game->world().get_screen_height());
  }
};

// Each held arrow key moves the eye 5 units per call, and the clamps hold x within 0 to the screen
// width and y within 0 to the screen height.
TEST_F(DebugCameraTest, KeysMoveTheEyeAndClampsKeepItOnTheScreen) {
  game->world().set_display(800, 600);
  held[ALLEGRO_KEY_LEFT] = true;
  move(2, 300, 800);
  EXPECT_EQ(global->get_double("eye_x"), 0.0);  // not -3
  held[ALLEGRO_KEY_LEFT] = false;
  // With no key held, an eye_z of 50 is raised to the lower limit of 100.
  move(400, 300, 50);
  EXPECT_EQ(global->get_double("eye_z"), 100.0);
  // Up lowers y and Right raises x by 5 each (400 → 405, 300 → 295), and the keypad plus key
  // raises z by 0.5 (800 → 800.5).
  held[ALLEGRO_KEY_UP] = held[ALLEGRO_KEY_RIGHT] = held[ALLEGRO_KEY_PAD_PLUS] = true;
  move(400, 300, 800);
  EXPECT_EQ(global->get_double("eye_x"), 405.0);
  EXPECT_EQ(global->get_double("eye_y"), 295.0);
  EXPECT_EQ(global->get_double("eye_z"), 800.5);
  // From 798 and 2, the steps would reach 803 and -3, so they are clamped to 800 and 0.
  move(798, 2, 800);
  EXPECT_EQ(global->get_double("eye_x"), 800.0);
  EXPECT_EQ(global->get_double("eye_y"), 0.0);
}

TEST_F(DebugCameraTest, LowResolutionKeepsTheLimitsAt800By600) {
  global->set("low_res", true);
  game->world().set_display(400, 300);
  held[ALLEGRO_KEY_RIGHT] = held[ALLEGRO_KEY_DOWN] = true;
  // On a 400 by 300 display with low_res, 798 + 5 and 598 + 5 are still clamped to 800 and 600,
  // not to the display size.
  move(798, 598, 800);
  EXPECT_EQ(global->get_double("eye_x"), 800.0);
  EXPECT_EQ(global->get_double("eye_y"), 600.0);
}

class SetupTest : public ResourceTest {};

TEST_F(SetupTest, WindowHasTheGamesSizeAndAudio) {
  game->world().set_display(800, 600);
  // With true the display is a window of the game's size with no screen buffer; when output cannot
  // start, the test is skipped rather than failed.
  if (!start_game_output(true)) GTEST_SKIP() << "needs a display (run under Xvfb)";
  EXPECT_EQ(al_get_display_width(game->device().get_display()), 800);
  EXPECT_EQ(game->device().get_screenbuf(), nullptr);
  EXPECT_NE(game->device().get_voice(), nullptr);
  EXPECT_NE(game->device().get_mixer(), nullptr);
  EXPECT_NE(game->device().get_font("fixed"), nullptr);
  EXPECT_NE(game->device().get_font("OMBRIN"), nullptr);
  // The default font is the one named "fixed".
  EXPECT_EQ(game->device().get_font(), game->device().get_font("fixed"));
  EXPECT_TRUE(log->has_line("Created a new display: 800 x 600"));
}

TEST_F(SetupTest, FullScreenTakesTheMonitorAndABuffer) {
  game->world().set_display(800, 600);
  // With no_sound set before the start, neither a voice nor a mixer is made.
  global->set("no_sound", true);
  if (!start_game_output(false)) GTEST_SKIP() << "needs a display (run under Xvfb)";
  ALLEGRO_MONITOR_INFO monitor;
  ASSERT_TRUE(al_get_monitor_info(0, &monitor));
  // The display takes the whole first monitor, while the game draws into an 800 by 600 buffer.
  EXPECT_EQ(al_get_display_width(game->device().get_display()), monitor.x2 - monitor.x1);
  ASSERT_NE(game->device().get_screenbuf(), nullptr);
  EXPECT_EQ(al_get_bitmap_width(game->device().get_screenbuf()), 800);
  EXPECT_EQ(al_get_bitmap_height(game->device().get_screenbuf()), 600);
  EXPECT_EQ(game->device().get_voice(), nullptr);
  EXPECT_EQ(game->device().get_mixer(), nullptr);
  EXPECT_TRUE(log->has_line("Creating screenbuf: 800 x 600"));
}

TEST_F(SetupTest, MissingFontBreaksSetUp) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under Xvfb)";
  // The fixed font file cannot be found, so init fails and marks the game broken; deinit still
  // runs to release what was set up.
  mount_folder();  // no data folder at all
  global->set("windowed", true);
  EXPECT_FALSE(game->init());
  EXPECT_TRUE(game->is_broken());
  EXPECT_TRUE(log->has_line("Failed to load font 'data/fixed_font.tga'"));
  game->deinit();
}

TEST_F(SetupTest, MissingTextFontIsReportedAfterTheLoadersLine) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under Xvfb)";
  write_fonts();
  // The fixed font loads but the text font is missing, so the last two new log lines are the
  // loader's bug line and then the font failure, in that order.
  std::remove("data/Ombrin.otf");
  mount_folder();
  global->set("windowed", true);
  EXPECT_FALSE(game->init());
  std::vector<std::string> lines = log->new_lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "### BUG ### File not found: data/Ombrin.otf");
  EXPECT_EQ(lines.back(), "Failed to load font 'data/Ombrin.otf'");
  game->deinit();
}

class FrameTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    game->world().set_display(800, 600);
    // A skip in SetUp skips the whole test body, so no FrameTest runs without a display.
    if (!start_game_output(false)) GTEST_SKIP() << "needs a display (run under Xvfb)";
  }
};

TEST_F(FrameTest, StepUpdatesLiveObjectsAndTidiesTheTable) {
  write_file("data/gfx/pic.png", png_bytes(4, 4));
  O_IMAGE* image = game->world().load_gfx("pic.png", "pic");
  ASSERT_NE(image, nullptr);
  image->get_bmp();
  OBJECT* doomed = game->objects().create_object(T_OBJECT);
  game->objects().init_object(doomed);
  int doomed_id = doomed->get_id();
  game->world().destroy_object(doomed);
  OBJECT* pending = game->objects().create_object(T_OBJECT);
  // After 601 steps, the image no longer holds the bitmap that get_bmp loaded, the destroyed
  // object is gone from the table, and the object that was never initialised has become live.
  for (int i = 0; i < 601; ++i) game->step();
  EXPECT_FALSE(image->has_bmp());
  EXPECT_EQ(game->objects().find_object(doomed_id), nullptr);
  EXPECT_FALSE(pending->is_broken());  // made live by the tidy pass
}

TEST_F(FrameTest, DrawScalesTheBufferIntoTheMiddleOfTheDisplay) {
  game->draw();  // clears the buffer to transparent black and blits it
  ALLEGRO_DISPLAY* display = game->device().get_display();
  al_set_target_backbuffer(display);
  // letterbox gives the rectangle where the 800 by 600 buffer lands on the display; a pixel 5
  // units inside its top-left corner is read.
  LETTERBOX box =
      letterbox(al_get_display_width(display), al_get_display_height(display), 800, 600);
  ALLEGRO_COLOR inside = al_get_pixel(al_get_backbuffer(display), static_cast<int>(box.left) + 5,
                                      static_cast<int>(box.top) + 5);
  EXPECT_NEAR(inside.a, 0.0, 0.01);  // copied, alpha included
}

TEST_F(FrameTest, GameOverSparesTheGlobalObjectAndResources) {
  write_file("data/gfx/pic.png", png_bytes(4, 4));
  O_IMAGE* image = game->world().load_gfx("pic.png", "pic");
  OBJECT* plain = game->objects().create_object(T_OBJECT);
  game->objects().init_object(plain);
  OBJECT* node = game->objects().create_object(T_NODE);
  game->objects().init_object(node);
  // over removes plain instances and nodes, but the global object and loaded images stay, and no
  // fatal code is set.
  game->world().over();
  EXPECT_TRUE(plain->is_broken());
  EXPECT_TRUE(node->is_broken());
  EXPECT_FALSE(global->is_broken());
  EXPECT_FALSE(image->is_broken());
  EXPECT_EQ(fatal_code(), 0);
}

TEST_F(FrameTest, ShutdownEmptiesTheTableAndReleasesAllegro) {
  game->world().request_exit();
  // A requested exit shows as the game being broken; deinit then releases the display, buffer,
  // mixer and global object, and uninstalls Allegro.
  EXPECT_TRUE(game->is_broken());
  game->deinit();
  EXPECT_EQ(game->device().get_display(), nullptr);
  EXPECT_EQ(game->device().get_screenbuf(), nullptr);
  EXPECT_EQ(game->device().get_mixer(), nullptr);
  EXPECT_EQ(game->world().get_global_obj(), nullptr);
  EXPECT_FALSE(al_is_system_installed());
  EXPECT_TRUE(log->has_line("Destroying screenbuf."));
}

// The quad batch puts pictures on exactly the pixels Allegro's own drawing puts them:
// one scene of sprites (scaled, mirrored, turned, tinted, half transparent, lit) and
// images, with shapes and text in between, drawn both ways and compared pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>

#include "render/quad_batch.h"
#include "render/renderer.h"
#include "scripting/draw_fixture.h"

class DrawBatchTest : public DrawTest {
 protected:
  void TearDown() override {
    // Each test ends with batching switched back on.
    render::quads::set_enabled(true);
    DrawTest::TearDown();
  }

  // Draws the same scene with the batch on or off and returns all 800x600 pixels. The tint and the
  // eye_a and draw_lighting globals are set before each part, and the tint goes back to white at
  // the end.
  std::vector<RGBA> draw_scene(bool batched) {
    render::quads::set_enabled(batched);
    clear_target(al_map_rgb(0, 0, 0));
    set_tint(1, 1, 1, 1);
    global->set("eye_a", 0.0);
    global->set("draw_lighting", false);
    run(R"(
      for i = 0, 59 do
        draw_sprite('walk', 'g', i % 4, 37.25 + i * 12.5, 80 + (i % 7) * 9.75, 0.5 + (i % 5) * 0.3, 0.25 + (i % 4) * 0.25)
        draw_sprite('mirror', 'g', i % 4, 40 + i * 12, 260 + (i % 3) * 7.5, 1, 1, i % 3, i % 2)
        if i % 13 == 0 then draw_image('sheet', 30 + i * 10, 330, 0.75, 0.6) end
        if i % 17 == 0 then draw_filled_rectangle(10 + i * 9, 300, 20 + i * 9, 310) end
      end
      draw_text('Batch', 400, 420, 'Fixed')
      draw_image_scaled('sheet', 500.5, 440.25, 1.5)
      draw_image_scaled_alpha('sheet', 600, 440, 0.8, 0.5)
      draw_image_alpha('sheet', 650.5, 380, 0.7)
    )");
    global->set("eye_a", 0.3);
    run(R"(
      for i = 0, 19 do draw_sprite('walk', 'g', i % 4, 60 + i * 35, 520, 1.25, 1) end
      draw_image('sheet', 420, 470, 1, 1)
    )");
    global->set("draw_lighting", true);
    global->set("eye_a", 0.0);
    run("for i = 0, 9 do draw_sprite('walk', 'g', i % 4, 100 + i * 40, 560, 1, 1) end");
    set_tint(0.5, 0.8, 1.0, 0.9);
    global->set("draw_lighting", false);
    run("for i = 0, 9 do draw_sprite('walk', 'g', i % 4, 110 + i * 40, 590, 1, 1) end");
    set_tint(1, 1, 1, 1);
    return read_all();
  }
};

TEST_F(DrawBatchTest, BatchedAndUnbatchedPicturesAreTheSamePixels) {
  std::vector<FILL> fills;
  for (int f = 0; f < 4; ++f) {
    // Each 16x24 frame gets its own colour, a fully transparent 8x8 hole and a half-transparent
    // strip. That way edges and blending are compared too, not just solid fills.
    fills.push_back({f * 16, 0, 16, 24, al_map_rgba(60 * f, 255 - 50 * f, 120, 255)});
    fills.push_back({f * 16 + 4, 6, 8, 8, al_map_rgba(0, 0, 0, 0)});          // a hole
    fills.push_back({f * 16 + 2, 16, 12, 6, al_map_rgba(100, 40, 20, 128)});  // half alpha
  }
  add_image("sheet", 64, 24, fills);
  run("register_sprite('walk', 'g', 'sheet', 0, 0, 16, 24, 4)");
  run("register_sprite('mirror', 'g', 'sheet', 0, 0, 16, 24, 4, true)");
  std::vector<RGBA> batched = draw_scene(true);
  // Each pass clears the target to black before drawing, so the two reads are independent.
  std::vector<RGBA> allegro = draw_scene(false);
  int lit = 0, differ = 0, first_differ = -1;
  for (size_t i = 0; i < batched.size(); ++i) {
    const RGBA& a = batched[i];
    const RGBA& b = allegro[i];
    if (b.r + b.g + b.b > 0) ++lit;
    if (a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a) {
      if (first_differ < 0) first_differ = static_cast<int>(i);
      ++differ;
    }
  }
  EXPECT_GT(lit, 20000);  // the scene really drew
  // Pixel index i maps to x = i % 800 and y = i / 800.
  EXPECT_EQ(differ, 0) << "first at x " << first_differ % 800 << ", y " << first_differ / 800;
}

// Pictures drawn as textured quads gathered in one vertex array and sent to OpenGL in
// one call per texture and blender: six vertices a quad, as Allegro's own deferred
// drawing sends them, placed here without transforming each through a matrix. Only for OpenGL
// targets with the identity transform (the renderer never sets another); memory bitmaps (headless
// runs) draw through Allegro.
#pragma once

#include <allegro5/allegro.h>

namespace render::quads {

// Where a region of a bitmap lands: its centre point (cx, cy) in the region goes to
// (dx, dy); the region is scaled by `scale` (mirrored left to right with `flip`) and
// turned by `angle` radians about that point.
struct PLACEMENT {
  float sx, sy, sw, sh;
  float cx, cy, dx, dy;
  float xscale, yscale, angle;
  bool flip;
};

// Whether `bmp` can be drawn into the current target through the batch.
bool usable(ALLEGRO_BITMAP* bmp);

// Allegro's blender as the caller has just set it: one operation and one pair of
// factors for colour and alpha alike. Told rather than asked: asking costs a lookup of
// Allegro's per-thread state on every picture.
struct BLENDER_NOW {
  int op, src, dst;
};

// Adds the quad; the batch is sent first when it holds another texture or was gathered
// under another blender. Call only when usable(bmp).
void add(ALLEGRO_BITMAP* bmp, ALLEGRO_COLOR tint, const PLACEMENT& at, BLENDER_NOW blender_now);

// Sends the gathered quads with the blender they were gathered under.
void flush();

bool pending();

// Off, every picture goes through Allegro's deferred drawing: for comparing the two.
void set_enabled(bool on);

}  // namespace render::quads

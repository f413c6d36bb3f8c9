// A banner across the top of the window over the picture as it stands, shown at once:
// the debugger's "paused" while the main loop waits for its client.
#pragma once

struct ALLEGRO_DISPLAY;
struct ALLEGRO_BITMAP;
struct ALLEGRO_FONT;

namespace render {

// Draws the screen buffer (if any) letterboxed, the banner over it, and flips; the
// drawing target, blender and transform are as they were afterwards, so a stop in the
// middle of a frame's drawing carries on unharmed.
void show_banner(ALLEGRO_DISPLAY* display, ALLEGRO_BITMAP* screenbuf, ALLEGRO_FONT* font,
                 const char* text);

}  // namespace render

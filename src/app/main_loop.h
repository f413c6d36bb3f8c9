// Pieces of the main loop that depend only on their arguments: the mouse mapping, the
// letterboxed blit of the screen buffer and the debug camera.
#pragma once

class OBJECT;

struct MOUSE_POINT {
  double x;
  double y;
};

// Display coordinates to game coordinates: the whole display stretched onto the whole
// screen buffer (buffer size 0 when there is none), then doubled in low resolution.
MOUSE_POINT map_mouse(double x, double y, int display_w, int display_h, int buffer_w, int buffer_h,
                      bool low_res);

// Moves the camera ("eye_x", "eye_y", "eye_z") by the held arrow and keypad keys and
// clamps it to the logical screen. `held` has one flag per Allegro key code.
void move_debug_camera(OBJECT* global, const bool* held, int screen_w, int screen_h);

// The panels of the author's mode, drawn over the whole display: the error screen (the
// game's last picture dimmed, the error's lines over it) and the console's strip.
#pragma once

#include <string>
#include <vector>

struct ALLEGRO_BITMAP;
struct ALLEGRO_DISPLAY;
struct ALLEGRO_FONT;

// A copy of the game's picture as it is now, `w` x `h` (the caller destroys it); none
// without a display.
ALLEGRO_BITMAP* copy_game_picture(ALLEGRO_DISPLAY* display, int w, int h);
// The picture letterboxed and dimmed, `lines` over it from the top; the target and the
// blender are as they were afterwards.
void draw_error_screen(ALLEGRO_DISPLAY* display, ALLEGRO_BITMAP* picture,
                       const std::vector<std::string>& lines, ALLEGRO_FONT* font);
// `lines` (the prompt last) in a strip along the display's foot.
void draw_console(ALLEGRO_DISPLAY* display, const std::vector<std::string>& lines,
                  ALLEGRO_FONT* font);

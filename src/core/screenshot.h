// Screenshots: the game's picture written as an opaque PNG file.
#pragma once

struct ALLEGRO_BITMAP;

// Writes `picture` to `path` as PNG with every pixel opaque (the picture's own alpha is
// what blending left there, not what the screen shows). Logs the file written, or a
// flagged line when it cannot be written.
bool save_screenshot(ALLEGRO_BITMAP* picture, const char* path);

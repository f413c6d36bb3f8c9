// Screenshots: the game's own picture (not the letterboxed window) written as the next
// numbered PNG file of a folder.
#pragma once

#include <string>

struct ALLEGRO_BITMAP;

// Writes the top-left `width` x `height` pixels of `picture`, made opaque, as
// "<folder>/shot-NNNN.png" with the first number not yet taken; the folder is made when
// missing. Returns the file's path, or "" when nothing could be written.
std::string save_screenshot(ALLEGRO_BITMAP* picture, int width, int height,
                            const std::string& folder);

// Writes the top-left `width` x `height` pixels of `picture`, made opaque, as the PNG
// file `path` (replayed input files name their screenshots). Logs the file written, or a
// flagged line; false when nothing could be written.
bool save_screenshot_as(ALLEGRO_BITMAP* picture, int width, int height, const std::string& path);

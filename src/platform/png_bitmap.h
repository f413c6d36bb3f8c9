// PNG bytes to an Allegro bitmap through libpng, which checks the whole file before a
// bitmap exists: a damaged file leaves nothing behind and says what is wrong.
#pragma once

#include <cstdint>
#include <string>

struct ALLEGRO_BITMAP;

// Longest side a bitmap may have without a display to ask (the common texture limit).
constexpr int PNG_MAX_SIDE_WITHOUT_DISPLAY = 16384;

// A new bitmap with premultiplied alpha made with the current new-bitmap flags, or none
// with the reason in `error`. Sides beyond `max_side` are refused before decoding.
ALLEGRO_BITMAP* png_to_bitmap(const unsigned char* png, int64_t size, int max_side,
                              std::string* error);

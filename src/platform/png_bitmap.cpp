// The PNG decoder behind O_IMAGE. The image add-on's loader loses its half-filled bitmap
// when libpng fails inside the pixel data; this one decodes into memory first.
#include "platform/png_bitmap.h"

#include <allegro5/allegro.h>
#include <png.h>

#include <cstring>
#include <new>
#include <vector>

// Copies RGBA rows into the bitmap, multiplying colour by alpha as Allegro's own loader does.
static bool fill_bitmap(ALLEGRO_BITMAP* bmp, const std::vector<png_byte>& rgba, int w, int h) {
  ALLEGRO_LOCKED_REGION* region =
      al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
  if (!region) return false;
  for (int y = 0; y < h; ++y) {
    const png_byte* src = rgba.data() + static_cast<size_t>(y) * w * 4;
    auto* dst =
        static_cast<unsigned char*>(region->data) + static_cast<ptrdiff_t>(y) * region->pitch;
    for (int x = 0; x < w * 4; x += 4) {
      unsigned alpha = src[x + 3];
      for (int c = 0; c < 3; ++c) dst[x + c] = static_cast<unsigned char>(src[x + c] * alpha / 255);
      dst[x + 3] = static_cast<unsigned char>(alpha);
    }
  }
  al_unlock_bitmap(bmp);
  return true;
}

// The whole picture as 8-bit RGBA rows; false with the reason when the data is damaged.
static bool read_rgba(png_image* image, std::vector<png_byte>* rgba, std::string* error) {
  try {
    rgba->resize(PNG_IMAGE_SIZE(*image));
  } catch (const std::bad_alloc&) {
    png_image_free(image);
    *error = "not enough memory";
    return false;
  }
  if (!png_image_finish_read(image, nullptr, rgba->data(), 0, nullptr)) {
    *error = image->message;
    return false;
  }
  return true;
}

ALLEGRO_BITMAP* png_to_bitmap(const unsigned char* png, int64_t size, int max_side,
                              std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png || size <= 0 || !png_image_begin_read_from_memory(&image, png, size)) {
    *error = png && size > 0 ? image.message : "no data";
    return nullptr;
  }
  int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  if (image.width > static_cast<png_uint_32>(max_side) ||
      image.height > static_cast<png_uint_32>(max_side)) {
    png_image_free(&image);
    *error = std::to_string(image.width) + " x " + std::to_string(image.height) +
             " pixels is beyond the largest bitmap side of " + std::to_string(max_side);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> rgba;
  if (!read_rgba(&image, &rgba, error)) return nullptr;
  ALLEGRO_BITMAP* bmp = al_create_bitmap(w, h);
  if (!bmp) {
    *error = "no bitmap of " + std::to_string(w) + " x " + std::to_string(h) + " could be made";
    return nullptr;
  }
  if (!fill_bitmap(bmp, rgba, w, h)) {
    al_destroy_bitmap(bmp);
    *error = "the bitmap could not be locked";
    return nullptr;
  }
  return bmp;
}

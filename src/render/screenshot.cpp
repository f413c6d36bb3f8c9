// Screenshots: the picture is read back into a memory bitmap with full alpha (the screen
// buffer keeps the scripts' alpha, which the display ignores) and saved by Allegro's PNG
// writer to a plain file, outside the mounted game data.
#include "render/screenshot.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/log.h"

namespace {

constexpr int MAX_SHOTS = 10000;

std::string free_name(const std::string& folder) {
  for (int n = 1; n < MAX_SHOTS; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/shot-%04d.png", n);
    struct stat info;
    if (stat((folder + name).c_str(), &info) != 0) return folder + name;
  }
  return "";
}

// An opaque memory copy of the picture's top-left corner; null on failure.
ALLEGRO_BITMAP* opaque_copy(ALLEGRO_BITMAP* picture, int width, int height) {
  int old_flags = al_get_new_bitmap_flags();
  int old_format = al_get_new_bitmap_format();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ABGR_8888);
  ALLEGRO_BITMAP* copy = al_create_bitmap(width, height);
  al_set_new_bitmap_flags(old_flags);
  al_set_new_bitmap_format(old_format);
  if (!copy) return nullptr;
  ALLEGRO_LOCKED_REGION* from = al_lock_bitmap_region(
      picture, 0, 0, width, height, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_READONLY);
  ALLEGRO_LOCKED_REGION* to =
      al_lock_bitmap(copy, ALLEGRO_PIXEL_FORMAT_ABGR_8888, ALLEGRO_LOCK_WRITEONLY);
  if (from && to) {
    for (int y = 0; y < height; ++y) {
      const auto* src = static_cast<const uint8_t*>(from->data) + y * from->pitch;
      auto* dst = static_cast<uint8_t*>(to->data) + y * to->pitch;
      std::memcpy(dst, src, static_cast<size_t>(width) * 4);
      for (int x = 0; x < width; ++x) dst[x * 4 + 3] = 255;  // R, G, B, A in memory
    }
  }
  if (from) al_unlock_bitmap(picture);
  if (to) al_unlock_bitmap(copy);
  if (!from || !to) {
    al_destroy_bitmap(copy);
    return nullptr;
  }
  return copy;
}

// Allegro's file access points at the game data (read-only): write a plain file.
bool save_plain_file(const std::string& path, ALLEGRO_BITMAP* bmp) {
  const ALLEGRO_FILE_INTERFACE* data_access = al_get_new_file_interface();
  al_set_standard_file_interface();
  bool saved = al_save_bitmap(path.c_str(), bmp);
  al_set_new_file_interface(data_access);
  return saved;
}

}  // namespace

std::string save_screenshot(ALLEGRO_BITMAP* picture, int width, int height,
                            const std::string& folder) {
  if (!picture) return "";
  width = std::min(width, al_get_bitmap_width(picture));
  height = std::min(height, al_get_bitmap_height(picture));
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    log_bug("Screenshot: cannot make the folder %s: %s", folder.c_str(), std::strerror(errno));
    return "";
  }
  std::string path = free_name(folder);
  if (path.empty()) {
    log_bug("Screenshot: cannot write %s", folder.c_str());
    return "";
  }
  return save_screenshot_as(picture, width, height, path) ? path : "";
}

bool save_screenshot_as(ALLEGRO_BITMAP* picture, int width, int height, const std::string& path) {
  if (!picture) return false;
  width = std::min(width, al_get_bitmap_width(picture));
  height = std::min(height, al_get_bitmap_height(picture));
  ALLEGRO_BITMAP* copy = opaque_copy(picture, width, height);
  bool saved = copy && save_plain_file(path, copy);
  if (copy) al_destroy_bitmap(copy);
  if (!saved) {
    log_bug("Screenshot: cannot write %s", path.c_str());
    return false;
  }
  log_line("Screenshot saved: %s (%d x %d)", path.c_str(), width, height);
  return true;
}

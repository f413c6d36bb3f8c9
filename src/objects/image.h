// An image held as PNG bytes and decoded into a display bitmap on demand. The bitmap is
// dropped after 600 steps without use; the bytes stay to decode it again. Bytes that
// fail to decode are reported once and not decoded again until new bytes are set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "objects/object.h"
#include "objects/owners.h"

struct ALLEGRO_BITMAP;

// Destroys a decoded bitmap, announcing it first (see before_bitmap_change).
struct BITMAP_FREE {
  void operator()(ALLEGRO_BITMAP* bmp) const;
};

class O_IMAGE : public OBJECT {
 public:
  static constexpr int IDLE_STEPS = 600;
  // Called before a bitmap is decoded or destroyed: a renderer holding draws of it back
  // sends them first (decoding also moves the target). None by default.
  static void (*before_bitmap_change)();

  O_IMAGE() : OBJECT(T_IMAGE) {}
  O_IMAGE* to_image() override { return this; }
  void update() override;

  ALLEGRO_BITMAP* get_bmp();                         // decodes when needed; resets the idle timer
  void set_png(unsigned char* bytes, int64_t size);  // takes al_malloc'ed bytes; drops the bitmap
  // The data path it was read from, for reading it again when the file changes.
  const std::string& get_source() const { return source; }
  void set_source(const std::string& path) { source = path; }
  bool has_bmp() const { return bmp != nullptr; }
  bool has_failed() const { return failed; }
  int64_t get_png_size() const { return png_size; }
  int get_timer() const { return timer; }

 private:
  void release() override;

  std::unique_ptr<ALLEGRO_BITMAP, BITMAP_FREE> bmp;
  AL_BYTES png;
  int64_t png_size = 0;
  int timer = 0;
  bool failed = false;  // the bytes did not decode
  std::string source;
};

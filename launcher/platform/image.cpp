// PNG decoding through libpng's simplified reader.
#include "platform/image.h"

#include <png.h>

#include "platform/embedded.h"

int Timage::frameCount() const {
  if (frameW <= 0 || frameH <= 0) return 0;
  return (w / frameW) * (h / frameH);
}

void Timage::frameOrigin(int frame, int& x, int& y) const {
  int count = frameCount();
  if (frame < 0 || frame >= count) frame = 0;
  int perRow = frameW > 0 ? w / frameW : 1;
  x = (frame % perRow) * frameW;
  y = (frame / perRow) * frameH;
}

bool decodePng(const unsigned char* data, size_t size, std::vector<uint32_t>& pixels, int& w,
               int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  image.format = PNG_FORMAT_BGRA;  // little-endian bytes B, G, R, A read as 0xAARRGGBB
  std::vector<uint32_t> decoded(size_t(image.width) * size_t(image.height));
  if (!png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  pixels.swap(decoded);
  w = int(image.width);
  h = int(image.height);
  return true;
}

std::unique_ptr<Timage> loadImage(const std::string& embeddedName, int frameW, int frameH) {
  const EmbeddedFile* file = findEmbedded(embeddedName);
  if (!file) return nullptr;
  auto image = std::make_unique<Timage>();
  if (!decodePng(file->data, file->size, image->pixels, image->w, image->h)) return nullptr;
  image->frameW = frameW > 0 ? frameW : image->w;
  image->frameH = frameH > 0 ? frameH : image->h;
  return image;
}

#include "objects/file.h"

#include <allegro5/allegro.h>

O_FILE::O_FILE() {
  O_FILE::clear();
}

O_FILE::~O_FILE() {
  O_FILE::destroy();
}

bool O_FILE::destroy() {
  bool was_live = OBJECT::destroy();
  O_FILE::clear();
  return was_live;
}

void O_FILE::clear() {
  OBJECT::clear();
  type = T_FILE;
  if (file) al_free(file);
  file = nullptr;
  file_size = 0;
  file_type.clear();
}

void O_FILE::set_contents(unsigned char* bytes, int64_t size, const char* ftype) {
  if (file) al_free(file);
  file = bytes;
  file_size = bytes ? size : 0;
  file_type = ftype ? ftype : "";
}

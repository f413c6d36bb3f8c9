/*
 * Gives an O_FILE new bytes or drops them; the size reads zero whenever no bytes are held.
 */
#include "objects/file.h"

void O_FILE::release() {
  file.reset();
  file_size = 0;
  file_type.clear();
}

void O_FILE::set_contents(unsigned char* bytes, int64_t size, const char* ftype) {
  file.reset(bytes);
  file_size = bytes ? size : 0;
  file_type = ftype ? ftype : "";
}

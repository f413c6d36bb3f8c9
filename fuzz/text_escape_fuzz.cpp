// The reading of script text under both rules (the byte rule with "{" escapes, and UTF-8
// with them): whatever came in, the Allegro text must come out as valid UTF-8, UTF-8 must
// never be read past the bytes given (libFuzzer's buffer ends where the input does), and
// the walk by characters that cuts lines must reach the end.
#include <allegro5/allegro.h>

#include <cstdlib>
#include <string>

#include "fuzz_game.h"
#include "scripting/drawing.h"

namespace {

void check_utf8(ALLEGRO_USTR* converted) {
  if (!converted) return;
  int offset = 0;
  while (al_ustr_get_next(converted, &offset) >= 0) {
  }
  if (offset != static_cast<int>(al_ustr_size(converted))) std::abort();  // not UTF-8
  al_ustr_free(converted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_game();
  std::string text(reinterpret_cast<const char*>(data), size);  // ends at its first NUL
  check_utf8(convert_text(text.c_str()));
  const char* bytes = reinterpret_cast<const char*>(data);
  TEXT_RULES utf8;
  utf8.utf8 = true;
  check_utf8(convert_text(bytes, size, utf8));
  for (bool mode : {false, true}) {
    const char* p = bytes;
    while (p < bytes + size) {
      size_t unit = text_unit(p, bytes + size, mode);
      if (unit == 0 || unit > static_cast<size_t>(bytes + size - p)) std::abort();
      p += unit;
    }
  }
  return 0;
}

// The text-escape conversion: script text with "{" escapes to an Allegro text, which must
// come out as valid UTF-8 whatever came in.
#include <allegro5/allegro.h>

#include <cstdlib>
#include <string>

#include "fuzz_game.h"
#include "scripting/drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_game();
  std::string text(reinterpret_cast<const char*>(data), size);  // ends at its first NUL
  ALLEGRO_USTR* converted = convert_text(text.c_str());
  if (!converted) return 0;
  int offset = 0;
  while (al_ustr_get_next(converted, &offset) >= 0) {
  }
  if (offset != static_cast<int>(al_ustr_size(converted))) std::abort();  // not UTF-8
  al_ustr_free(converted);
  return 0;
}

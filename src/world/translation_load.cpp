// The game's translations: a PO file from the data, read whole and parsed. A file that
// cannot be read or is refused leaves the game untranslated rather than ending it: the
// texts still read, in the language they were written in.
#include <allegro5/allegro.h>
#include <physfs.h>

#include <string>

#include "base/log.h"
#include "platform/data_file.h"
#include "world/world.h"

bool WORLD::load_translations(const char* fn) {
  catalogue.clear();
  std::string path = std::string("data/") + (fn ? fn : "");
  if (!PHYSFS_isInit() || !PHYSFS_exists(path.c_str())) {
    log_bug("File not found: %s; the game goes on untranslated", path.c_str());
    return false;
  }
  FILE_BYTES data;
  // The extra zero byte makes an empty file read as one (it has no entries, which is fine).
  if (read_data_file(path, true, &data) != READ_RESULT::OK) {
    log_bug("Cannot open file '%s'; the game goes on untranslated", path.c_str());
    return false;
  }
  PO_FAULT fault;
  bool read = catalogue.read(reinterpret_cast<const char*>(data.bytes),
                             static_cast<size_t>(data.size), &fault);
  if (data.bytes) al_free(data.bytes);
  if (!read) {
    log_bug("Translations refused: %s:%d: %s; the game goes on untranslated", path.c_str(),
            fault.line, fault.what.c_str());
    return false;
  }
  log_line("Translations read: %s, %zu entries", path.c_str(), catalogue.size());
  return true;
}

// The fuzz targets' common ground (see fuzz_game.h).
#include "fuzz_game.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_physfs.h>
#include <allegro5/allegro_ttf.h>
#include <physfs.h>
#include <zip.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "archive/packer.h"
#include "app/game.h"
#include "base/utils.h"

// Builds the shared game on the first call and returns the same one on every later call, so every
// helper below may call it first to be sure PhysFS and Allegro are up. Memory bitmaps let a fuzz
// target run without a display.
THE_GAME* fuzz_game() {
  static THE_GAME* game = nullptr;
  if (game) return game;
  if (!PHYSFS_init(nullptr) || !al_install_system(ALLEGRO_VERSION_INT, nullptr)) std::abort();
  al_init_image_addon();
  al_init_font_addon();
  al_init_ttf_addon();
  al_install_audio();  // fails without a sound card; loading samples works regardless
  al_init_acodec_addon();
  al_set_physfs_file_interface();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  al_set_target_bitmap(al_create_bitmap(320, 200));  // kept: scripts may draw into it
  game = THE_GAME::inst();
  game->open_scripts("");
  return game;
}

// Entries that is_stored_plain rejects are complemented with decrypt_data before they are stored,
// so the game's loader, which complements again, reads back the caller's bytes.
std::string zip_in_memory(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
  if (!zip) std::abort();
  zip_source_keep(buffer);  // read back after zip_close
  std::vector<std::string> stored;
  // Reserving up front keeps push_back from reallocating, so the data pointers handed to
  // zip_source_buffer stay valid until zip_close writes them out.
  stored.reserve(entries.size());
  for (const auto& [name, bytes] : entries) {
    stored.push_back(bytes);
    std::string& data = stored.back();
    if (!is_stored_plain(name)) {
      decrypt_data(reinterpret_cast<unsigned char*>(data.data()),
                   static_cast<int64_t>(data.size()));
    }
    zip_source_t* entry = zip_source_buffer(zip, data.data(), data.size(), 0);
    zip_int64_t index = entry ? zip_file_add(zip, name.c_str(), entry, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) std::abort();
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);  // faster
  }
  if (zip_close(zip) < 0) std::abort();
  std::string out;
  zip_stat_t st;
  // If the finished buffer cannot be stat'ed or opened, or the read returns nothing, the result is
  // an empty string, which mount_archive then fails to mount.
  if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
    out.resize(st.size);
    zip_int64_t got = zip_source_read(buffer, out.data(), st.size);
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return out;
}

// PhysFS does not copy the bytes, so the caller's string must outlive the mount until
// unmount_archive. The name "drune.dat" is the handle unmount_archive removes.
bool mount_archive(const std::string& bytes) {
  fuzz_game();
  return PHYSFS_mountMemory(bytes.data(), bytes.size(), nullptr, "drune.dat", nullptr, 1) != 0;
}

void unmount_archive() {
  PHYSFS_unmount("drune.dat");
}

// Destroys every object of each listed type, then tidies once so all of them leave the table
// together.
void forget_objects(std::initializer_list<int> types) {
  THE_GAME* game = fuzz_game();
  for (int type : types) {
    std::vector<OBJECT*> objects;
    game->objects().fetch_object_list(type, &objects);
    for (OBJECT* obj : objects) game->world().destroy_object(obj);
  }
  game->objects().tidy();
}

// The first byte picks the form: 0 to 15 take a value from the table, 16 to 127 read the next byte
// as a signed integer, and 128 and up add a fraction. For example, bytes 130 and 64 give 2 +
// 64/256 = 2.25.
double ByteReader::number() {
  static const double awkward[] = {0.0,
                                   -1.0,
                                   0.5,
                                   -0.5,
                                   1e308,
                                   -1e308,
                                   2147483648.0,
                                   -2147483649.0,
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN(),
                                   4294967296.0,
                                   1e-310,
                                   65536.0,
                                   99999.0,
                                   3.0};
  uint8_t b = byte();
  if (b < 16) return awkward[b];
  if (b < 128) return static_cast<double>(static_cast<int8_t>(byte()));
  return static_cast<double>(b - 128) + byte() / 256.0;
}

std::string ByteReader::text(size_t longest) {
  // The length runs from 0 to longest; with longest 10 and a byte of 25, 25 % 11 gives 3
  // characters, or fewer if the input ends first.
  size_t length = byte() % (longest + 1);
  std::string out;
  while (out.size() < length && !done()) out += static_cast<char>(byte());
  return out;
}

/*
 * Reads data files whole through Allegro's PhysFS-backed file access, undoing the byte complement
 * on entries that come from the mounted archive, and turns checked WAV bytes into samples.
 * from_archive compares a file's real directory with the name kept by set_archive_mount, so that
 * name must match the mount before any read.
 */
#include "platform/data_file.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_memfile.h>
#include <physfs.h>

#include "base/log.h"
#include "base/utils.h"
#include "platform/wav_check.h"

namespace {

// A function-local static, so the name is ready on first use whatever the order of static
// initialisation.
std::string& archive_mount() {
  static std::string mounted = "drune.dat";
  return mounted;
}

// A file found in a plain folder has a different real directory, so it is read without undoing the
// complement.
bool from_archive(const std::string& path) {
  const char* dir = PHYSFS_getRealDir(path.c_str());
  return dir && dir == archive_mount();
}

}  // namespace

void set_archive_mount(const std::string& path) {
  archive_mount() = path;
}

bool data_file_exists(const std::string& path, int code) {
  if (PHYSFS_exists(path.c_str())) return true;
  report_fatal(code, "File not found: %s", path.c_str());
  return false;
}

READ_RESULT read_data_file(const std::string& path, bool zero_end, FILE_BYTES* out) {
  bool complemented = from_archive(path);
  ALLEGRO_FILE* f = al_fopen(path.c_str(), "rb");
  if (!f) return READ_RESULT::CANNOT_OPEN;
  int64_t size = al_fsize(f);
  if (size < 0) {
    al_fclose(f);
    return READ_RESULT::CANNOT_OPEN;
  }
  // A 10-byte file with zero_end asks for 11 bytes; an empty file without it asks for 0, gets no
  // buffer and reports NO_MEMORY.
  size_t wanted = static_cast<size_t>(size) + (zero_end ? 1 : 0);
  unsigned char* bytes = wanted > 0 ? static_cast<unsigned char*>(al_malloc(wanted)) : nullptr;
  if (!bytes) {
    al_fclose(f);
    return READ_RESULT::NO_MEMORY;
  }
  size_t got = al_fread(f, bytes, static_cast<size_t>(size));
  bool failed = got < static_cast<size_t>(size) || al_ferror(f);
  al_fclose(f);
  if (failed) {  // a short read (a folder, an I/O error) counts as a file that cannot be opened
    al_free(bytes);
    return READ_RESULT::CANNOT_OPEN;
  }
  if (complemented) decrypt_data(bytes, static_cast<int64_t>(got));
  if (zero_end) bytes[got] = 0;  // the zero itself is never complemented
  out->bytes = bytes;
  out->size = static_cast<int64_t>(got);
  return READ_RESULT::OK;
}

ALLEGRO_SAMPLE* decode_wav(unsigned char* bytes, int64_t size, const std::string& path) {
  if (!bytes) return nullptr;
  if (const char* fault = check_wav(bytes, size)) {
    log_bug("Sound %s: %s", path.c_str(), fault);
    return nullptr;
  }
  // The memory file reads the caller's bytes in place; freeing them stays with the caller.
  ALLEGRO_FILE* memfile = al_open_memfile(bytes, size, "rb");
  if (!memfile) return nullptr;
  ALLEGRO_SAMPLE* sample = al_load_sample_f(memfile, ".wav");
  al_fclose(memfile);
  return sample;
}

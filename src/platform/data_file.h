// Files under "data/" read whole through Allegro's file access (PhysFS). Entries of the
// archive "drune.dat" are stored byte-complemented; the complement is undone on reading.
#pragma once

#include <cstdint>
#include <string>

struct ALLEGRO_SAMPLE;

enum class READ_RESULT { OK, CANNOT_OPEN, NO_MEMORY };

struct FILE_BYTES {
  unsigned char* bytes = nullptr;  // al_malloc'ed; none for an empty file
  int64_t size = 0;                // bytes read, without the extra zero
};

// The archive as it was mounted ("drune.dat", or its whole path when the game writes
// elsewhere): its entries, and only its, are stored complemented.
void set_archive_mount(const std::string& path);

// Known to PhysFS; otherwise the flagged line and the fatal `code`.
bool data_file_exists(const std::string& path, int code);
// Reads the whole file; `zero_end` adds one zero byte after the contents. An empty file
// without `zero_end` gives no bytes and counts as no memory (no contents).
READ_RESULT read_data_file(const std::string& path, bool zero_end, FILE_BYTES* out);
// WAV bytes checked, then decoded; none (with the reason logged) for a damaged sound.
ALLEGRO_SAMPLE* decode_wav(unsigned char* bytes, int64_t size, const std::string& path);

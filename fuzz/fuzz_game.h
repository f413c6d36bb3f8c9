// Shared set-up of the engine's fuzz targets: one game singleton with PhysFS and Allegro
// started once (no display, no sound card), data archives built and mounted in memory,
// and a reader that turns the fuzzer's bytes into choices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class THE_GAME;

THE_GAME* fuzz_game();  // started on first use; drawing goes to a memory bitmap

// A ZIP holding `entries` (name, bytes), stored as the packer stores them: complemented,
// the fixed font aside.
std::string zip_in_memory(const std::vector<std::pair<std::string, std::string>>& entries);

// Mounts `bytes` (kept alive by the caller) as the archive "drune.dat"; false when PhysFS
// refuses it. unmount_archive takes it away again.
bool mount_archive(const std::string& bytes);
void unmount_archive();

// Destroys every object of the listed types and runs the tidy pass, so each input starts
// from the same table.
void forget_objects(std::initializer_list<int> types);

// Hands out the fuzzer's bytes piece by piece; past the end everything reads as zero.
class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool done() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  double number();                   // small integers, fractions and the awkward doubles
  std::string text(size_t longest);  // raw bytes, NULs included
 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// Walks a WAV file's chunks the way Allegro's reader does: "fmt " chunks read, any other
// chunk skipped by its length, up to the first "data" chunk (without a "fmt " chunk the
// reader takes 8-bit mono at 22050 Hz).
#include "platform/wav_check.h"

#include <cstring>

#include "base/little_endian.h"

namespace {

constexpr int MAX_FREQUENCY = 1000000;

// The reader accepts 8- or 16-bit PCM in one or two channels.
const char* format_fault(const unsigned char* fmt) {
  if (little_16(fmt) != 1) return "not PCM";
  int channels = little_16(fmt + 2);
  if (channels != 1 && channels != 2) return "neither mono nor stereo";
  uint32_t frequency = little_32(fmt + 4);
  if (frequency < 1 || frequency > MAX_FREQUENCY) return "no usable sample rate";
  int bits = little_16(fmt + 14);
  if (bits != 8 && bits != 16) return "neither 8 nor 16 bits a sample";
  return nullptr;
}

}  // namespace

const char* check_wav(unsigned char* bytes, int64_t size) {
  if (!bytes || size < 12) return "shorter than its header";
  if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    return "not a RIFF WAVE file";
  }
  int64_t at = 12;
  while (true) {
    if (size - at < 8) return "no data chunk";
    unsigned char* chunk = bytes + at;
    uint32_t length = little_32(chunk + 4);
    int64_t left = size - at - 8;
    if (std::memcmp(chunk, "data", 4) == 0) {
      if (length > left) put_little_32(chunk + 4, static_cast<uint32_t>(left));
      return nullptr;
    }
    // The reader takes a length as a signed number and seeks by it.
    if (length > static_cast<uint32_t>(INT32_MAX) || length > left) {
      return "a chunk longer than the file";
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16) return "a format chunk too short";
      if (const char* fault = format_fault(chunk + 8)) return fault;
    }
    at += 8 + static_cast<int64_t>(length);
  }
}

// Little-endian numbers inside file headers the engine checks before a library reads
// them (TGA, WAV).
#pragma once

#include <cstdint>

inline int little_16(const unsigned char* at) {
  return at[0] | at[1] << 8;
}

inline uint32_t little_32(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
         static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

inline void put_little_32(unsigned char* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

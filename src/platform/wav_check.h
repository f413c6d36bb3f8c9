// A look at a WAV file's chunks before Allegro's reader gets them. The reader follows
// each chunk's length blindly: a negative length walks back to an earlier chunk and the
// load never ends, and a data length beyond the file allocates (and clears) that much
// memory. The walk here is the reader's own, forward only.
#pragma once

#include <cstdint>

// What is wrong with these WAV bytes for Allegro's reader, or none. A data chunk that
// claims more bytes than the file holds is cut to what is there (in the bytes given),
// so a truncated recording still plays what it has.
const char* check_wav(unsigned char* bytes, int64_t size);

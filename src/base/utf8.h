// A strict UTF-8 decoder for texts from outside: overlong forms, cut sequences,
// surrogates and code points past U+10FFFF come out as U+FFFD, and nothing is read past
// the end it is given.
#pragma once

#include <cstddef>

constexpr int REPLACEMENT_CHAR = 0xFFFD;

// The code point at `p` (p < end) and, in `*length`, how many bytes it took (at least
// one, so a loop always advances). A malformed sequence gives U+FFFD for its first byte
// and the continuation bytes that followed it validly.
int decode_utf8(const unsigned char* p, const unsigned char* end, size_t* length);

// Small helpers shared by the whole engine: name comparison, rounding and the
// byte complement that scrambles the entries of the data archive.
#pragma once

#include <string>

#include <cstddef>
#include <cstdint>

// Case-insensitive comparison of two names: false when equal, true when they differ.
// A missing string logs a line and counts as different.
bool str_cmp(const char* astr, const char* bstr);
// `text` in lower case as str_cmp compares it: two texts str_cmp finds equal fold alike.
void fold_case(const char* text, std::string* out);
// A file name's text from its last dot to the end, dot included; "" without a dot.
const char* extension_of(const char* fn);

// Rounds to the nearest int with halves away from zero (2.5 -> 3, -2.5 -> -3).
// Values beyond the int range saturate; NaN gives 0.
int round_int(double value);

// Truncates toward zero to an int, saturating like round_int.
int trunc_int(double value);

// The value of a hexadecimal digit in either letter case; -1 for any other character.
int hex_digit(char c);

// Replaces every byte by its bitwise complement; its own inverse.
void decrypt_data(unsigned char* buffer, int64_t size);

// Asks for the memory at p ahead of its use. Written as an instruction the compiler must
// keep: it drops a plain prefetch together with a function whose only work is prefetching.
inline void read_soon(const void* p) {
  if (!p) return;
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

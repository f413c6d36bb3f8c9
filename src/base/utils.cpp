/*
 * Small shared helpers: case-insensitive comparison and folding, extension lookup, saturating
 * double-to-int conversion, hex digits and the archive's byte complement.
 */
#include "base/utils.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "base/log.h"

const char* extension_of(const char* fn) {
  const char* dot = fn ? std::strrchr(fn, '.') : nullptr;
  return dot ? dot : "";
}

bool str_cmp(const char* astr, const char* bstr) {
  if (!astr) {
    log_line("BUG: Str_cmp: null astr.");
    return true;
  }
  if (!bstr) {
    log_line("BUG: Str_cmp: null bstr.");
    return true;
  }
  for (;; ++astr, ++bstr) {
    // Both ending together means all bytes matched. If one ends first, its 0 differs from the
    // other's byte, and the result is true.
    if (*astr == 0 && *bstr == 0) return false;
    int a = std::tolower(static_cast<unsigned char>(*astr));
    int b = std::tolower(static_cast<unsigned char>(*bstr));
    if (a != b) return true;
  }
}

// The game never sets a locale, so std::tolower in str_cmp is the C locale's: A-Z only.
void fold_case(const char* text, std::string* out) {
  out->assign(text);
  for (char& c : *out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

int trunc_int(double value) {
  if (std::isnan(value)) return 0;
  // Comparing in double first keeps out-of-range values, such as 3e9, away from the cast to int,
  // where they would be undefined.
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

int round_int(double value) {
  // Adding half and then truncating rounds halves away from zero: 2.5 becomes 3.0, giving 3; -2.5
  // becomes -3.0, giving -3.
  return trunc_int(value > 0 ? value + 0.5 : value - 0.5);
}

void decrypt_data(unsigned char* buffer, int64_t size) {
  if (!buffer) return;
  for (int64_t i = 0; i < size; ++i) buffer[i] = static_cast<unsigned char>(~buffer[i]);
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

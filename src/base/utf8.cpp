// Decoding follows the well-formed byte sequences of Unicode's table 3-7: the second
// byte's range depends on the first, which rules out overlong forms and surrogates.
#include "base/utf8.h"

namespace {

struct LEAD {
  int extra;          // continuation bytes that follow
  int value;          // the lead byte's bits
  unsigned char low;  // the second byte's allowed range
  unsigned char high;
};

// False for bytes that cannot start a sequence (continuation bytes, C0, C1, F5..FF).
bool lead_of(unsigned char b, LEAD* lead) {
  if (b >= 0xC2 && b <= 0xDF)
    *lead = {1, b & 0x1F, 0x80, 0xBF};
  else if (b == 0xE0)
    *lead = {2, b & 0x0F, 0xA0, 0xBF};  // no overlong forms
  else if (b == 0xED)
    *lead = {2, b & 0x0F, 0x80, 0x9F};  // no surrogates
  else if (b >= 0xE1 && b <= 0xEF)
    *lead = {2, b & 0x0F, 0x80, 0xBF};
  else if (b == 0xF0)
    *lead = {3, b & 0x07, 0x90, 0xBF};  // no overlong forms
  else if (b == 0xF4)
    *lead = {3, b & 0x07, 0x80, 0x8F};  // not past U+10FFFF
  else if (b >= 0xF1 && b <= 0xF3)
    *lead = {3, b & 0x07, 0x80, 0xBF};
  else
    return false;
  return true;
}

}  // namespace

int decode_utf8(const unsigned char* p, const unsigned char* end, size_t* length) {
  *length = 1;
  if (*p < 0x80) return *p;
  LEAD lead;
  if (!lead_of(*p, &lead)) return REPLACEMENT_CHAR;
  int value = lead.value;
  for (int i = 1; i <= lead.extra; ++i) {
    if (p + i >= end) return REPLACEMENT_CHAR;  // cut at the end of the text
    unsigned char b = p[i];
    unsigned char low = i == 1 ? lead.low : 0x80;
    unsigned char high = i == 1 ? lead.high : 0xBF;
    if (b < low || b > high) return REPLACEMENT_CHAR;  // the bad byte starts anew
    value = (value << 6) | (b & 0x3F);
    *length = static_cast<size_t>(i) + 1;
  }
  return value;
}

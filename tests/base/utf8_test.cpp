/*
 * Walks byte strings through decode_utf8 one code point at a time and compares the results with
 * the expected code points. Well-formed sequences of one to four bytes decode to their values;
 * overlong, surrogate and out-of-range sequences give one REPLACEMENT_CHAR per byte, while a
 * sequence cut short gives a single replacement and decoding resumes at the byte that interrupted
 * it.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every code point of `bytes` as the decoder walks it, bounded by the string's own size.
std::vector<int> decoded(const std::string& bytes) {
  std::vector<int> out;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* end = p + bytes.size();
  while (p < end) {
    size_t length = 0;
    out.push_back(decode_utf8(p, end, &length));
    // Each step must consume at least one byte, or the walk would never reach end.
    EXPECT_GE(length, 1u);
    p += length;
  }
  return out;
}

TEST(DecodeUtf8, WellFormedAndMalformedSequences) {
  const int R = REPLACEMENT_CHAR;
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> code_points;
  } cases[] = {
      {"ASCII", "Ab", {'A', 'b'}},
      {"two, three and four bytes",
       "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
       {0xE9, 0x20AC, 0x1F600}},
      {"the edges", "\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", {0x80, 0xFFFF, 0x10FFFF}},
      {"a lone continuation byte", "a\x80z", {'a', R, 'z'}},
      {"overlong two bytes", "\xC0\xAF", {R, R}},
      {"overlong three bytes", "\xE0\x80\xAF", {R, R, R}},
      {"overlong four bytes", "\xF0\x80\x80\xAF", {R, R, R, R}},
      {"a surrogate", "\xED\xA0\x80", {R, R, R}},
      {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"F5 and above", "\xF5\xFF", {R, R}},
      {"cut at the end", "ok\xE2\x82", {'o', 'k', R}},
      {"cut by an ASCII byte", "\xE2\x82x", {R, 'x'}},
      {"cut by a new lead byte", "\xE2\xC3\xA9", {R, 0xE9}},
  };
  for (const Case& c : cases) EXPECT_EQ(decoded(c.bytes), c.code_points) << c.what;
}

}  // namespace

/*
 * Checks small helpers: round_int rounds halves away from zero and clamps values out of range,
 * str_cmp returns true when strings differ ignoring case and logs a BUG line on a null argument,
 * and decrypt_data complements each byte.
 */
#include "base/utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "support/log_reader.h"

namespace {

TEST(UtilsTest, RoundIntHalvesAwayFromZero) {
  struct Case {
    double in;
    int out;
  } cases[] = {{0.49, 0},  {0.5, 1}, {-0.5, -1},       {-1.2, -1},        {2.5, 3},
               {-2.5, -3}, {0.0, 0}, {1e300, INT_MAX}, {-1e300, INT_MIN}, {NAN, 0}};
  // 1e300 clamps to INT_MAX, -1e300 to INT_MIN, and NaN gives 0.
  for (const Case& c : cases) EXPECT_EQ(round_int(c.in), c.out) << c.in;
}

TEST(UtilsTest, StrCmpIgnoresCaseAndIsFalseWhenEqual) {
  struct Case {
    const char* a;
    const char* b;
    bool differ;
  } cases[] = {{"Abc", "aBC", false},
               {"abc", "abcd", true},
               {"abcd", "abc", true},
               {"", "", false},
               {"low_fps", "lowfps", true}};
  // "low_fps" and "lowfps" differ because the underscore is compared like any other character.
  for (const Case& c : cases) EXPECT_EQ(str_cmp(c.a, c.b), c.differ) << c.a << " " << c.b;
}

TEST(UtilsTest, StrCmpWithMissingStringLogsAndDiffers) {
  LogReader log;
  EXPECT_TRUE(str_cmp(nullptr, "a"));
  EXPECT_TRUE(str_cmp("a", nullptr));
  // The LogReader is created before the calls, so the BUG lines they log can be found.
  EXPECT_TRUE(log.has_line("BUG: Str_cmp: null astr."));
  EXPECT_TRUE(log.has_line("BUG: Str_cmp: null bstr."));
}

TEST(UtilsTest, ComplementIsItsOwnInverse) {
  unsigned char bytes[] = {0x00, 0x41, 0xFF};
  decrypt_data(bytes, 3);
  EXPECT_EQ(bytes[0], 0xFF);
  // 0x41 complemented is 0xFF - 0x41 = 0xBE.
  EXPECT_EQ(bytes[1], 0xBE);
  EXPECT_EQ(bytes[2], 0x00);
  decrypt_data(bytes, 3);
  EXPECT_EQ(bytes[1], 0x41);
}

}  // namespace

// A font's ranges are read once; lookups are a binary search over them.
#include "platform/font_cover.h"

#include <allegro5/allegro_font.h>

#include <algorithm>
#include <climits>

// A null font leaves `ranges` empty, so `has()` answers false for every code point and the
// replacement stays '?'.
FONT_COVER::FONT_COVER(ALLEGRO_FONT* font, std::string name) : font_name(std::move(name)) {
  // A first call without a buffer only counts the ranges.
  int count = font ? al_get_font_ranges(font, 0, nullptr) : 0;
  if (count > 0) {
    std::vector<int> bounds(static_cast<size_t>(count) * 2);
    // The second call fills two bounds per range, first then last, both inclusive. The count it
    // answers is the one used.
    count = al_get_font_ranges(font, count, bounds.data());
    for (int i = 0; i < count; ++i) ranges.emplace_back(bounds[2 * i], bounds[2 * i + 1]);
    std::sort(ranges.begin(), ranges.end());
  }
  if (has(0xFFFD)) replacement_char = 0xFFFD;
}

bool FONT_COVER::has(int code_point) const {
  // Pairing with INT_MAX finds the first range that starts after `code_point`, even when a range
  // starts exactly at it. With ranges (32,126), (160,255) and 130, the search lands on (160,255).
  // The range before it is (32,126), and 130 > 126 gives false.
  auto after = std::upper_bound(ranges.begin(), ranges.end(), std::make_pair(code_point, INT_MAX));
  if (after == ranges.begin()) return false;
  --after;
  return code_point >= after->first && code_point <= after->second;
}

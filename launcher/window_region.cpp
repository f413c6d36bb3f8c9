// Run scan of the book picture, row by row from the top, each row from the left.
#include "window_region.h"

std::vector<RegionRect> windowRegion(const Timage& picture) {
  std::vector<RegionRect> region;
  for (int y = 0; y < picture.h; ++y) {
    int x = 0;
    while (x < picture.w) {
      while (x < picture.w && picture.pixel(x, y) == kHoleColour) ++x;
      int start = x;
      while (x < picture.w && picture.pixel(x, y) != kHoleColour) ++x;
      if (x > start) region.push_back({start, y, x, y + 1});
    }
  }
  return region;
}

// The window's shape from the book picture: every pixel but opaque pure white belongs
// to the window, collected as one-row rectangles of maximal runs.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/image.h"

constexpr uint32_t kHoleColour = 0xFFFFFFFF;  // opaque pure white

struct RegionRect {
  int x0, y0, x1, y1;  // x1 and y1 exclusive
};

std::vector<RegionRect> windowRegion(const Timage& picture);

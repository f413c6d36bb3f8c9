// Putting a finished file in the place of an older one in one step, so a reader sees
// either the old file or the new one whole. Each backend defines replaceFile.
#pragma once

#include <string>

// Moves `from` onto `to`, replacing `to` when it exists; false when nothing was moved.
bool replaceFile(const std::string& from, const std::string& to);

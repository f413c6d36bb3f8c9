// Starting another program without waiting for it. The program and its words are handed
// over as an argument list; no shell ever sees them. Each backend defines startDetached.
#pragma once

#include <string>
#include <vector>

// Starts args[0] with args as its argument list and returns at once; the new process is
// not left behind as the caller's zombie. Answers "" when the program was started, else
// a short reason why not, for the page.
std::string startDetached(const std::vector<std::string>& args);

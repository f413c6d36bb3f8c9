// Starting another program without waiting for it. The program and its words are handed
// over as an argument list; no shell ever sees them.
#pragma once

#include <string>
#include <vector>

// Starts args[0] with args as its argument list in a session of its own and returns at
// once. The new process is not the caller's child, so it never lingers as a zombie.
// False when nothing could be started at all (the program's own failure is not seen).
bool startDetached(const std::vector<std::string>& args);

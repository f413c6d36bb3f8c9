// Starting another program without waiting for it. The program and its words are handed
// over as an argument list; no shell ever sees them.
#pragma once

#include <string>
#include <vector>

// Starts args[0] with args as its argument list in a session of its own and returns once
// the program is running. The new process is not the caller's child, so it never lingers
// as a zombie. Returns "" on success, else why the program could not be started (the
// system's text for the failure, such as "No such file or directory").
std::string startDetached(const std::vector<std::string>& args);

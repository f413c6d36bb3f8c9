// The one command line Windows hands a new process, built from an argument list by the
// rules its C runtime splits it back with, so every word arrives whole. Plain C++: it is
// tested on every system.
#pragma once

#include <string>
#include <vector>

// One argument after the program: quoted when it is empty or holds a blank, tab or quote;
// backslashes are doubled only where they precede a quote.
std::string quoteArgument(const std::string& word);

// The program, then the arguments, separated by blanks. The program is only wrapped in
// quotes (the runtime reads it up to the next quote, without escapes), so a program name
// holding a quote cannot be passed on: false then.
bool windowsCommandLine(const std::vector<std::string>& args, std::string& line);

// Whether Windows would run the program through cmd.exe: a batch file (".bat", ".cmd" in
// any letter case, also behind the trailing dots and blanks Windows drops, or a stream
// name). cmd.exe reads its command line by rules of its own, where "&" and "|" start new
// commands whatever the quoting above, so such a program is never started.
bool isBatchFile(const std::string& program);

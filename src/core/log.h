// Writing to the game's log ("log.txt") without depending on the whole game singleton.
// A flagged line carries the "### BUG ### " prefix.
#pragma once

#if defined(__GNUC__)
#define ENGINE_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define ENGINE_PRINTF(f, a)
#endif

void log_line(const char* format, ...) ENGINE_PRINTF(1, 2);  // ordinary line
void log_bug(const char* format, ...) ENGINE_PRINTF(1, 2);   // flagged line

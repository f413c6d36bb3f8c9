/*
 * Forwards formatted lines to the game singleton's vlog, creating the game when none exists.
 */
#include "core/log.h"

#include <cstdarg>

#include "core/game.h"

void log_line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  THE_GAME::inst()->vlog(format, args);
  va_end(args);
}

void log_bug(const char* format, ...) {
  THE_GAME* game = THE_GAME::inst();
  va_list args;
  va_start(args, format);
  // Raised for this one line only.
  game->bug = true;
  game->vlog(format, args);
  game->bug = false;
  va_end(args);
}

// The game singleton's life and its log.
#include "core/game.h"

#include <cstdarg>
#include <cstring>

#include "core/error_code.h"

THE_GAME* THE_GAME::p_inst = nullptr;
int error_code = 0;

THE_GAME* THE_GAME::create() {
  p_inst = new THE_GAME;
  p_inst->log("GAME singleton created.");
  return p_inst;
}

// Every set of an object's "name" reaches the name index of the game, while there is one.
static void index_name_change(void* owner) {
  if (THE_GAME::exists()) THE_GAME::inst()->name_changed(static_cast<OBJECT*>(owner));
}

THE_GAME::THE_GAME() : log_buffer(1024) {
  log_file = std::fopen("log.txt", "w");
  VARSET::name_changed = index_name_change;
}

THE_GAME::~THE_GAME() {
  log("GAME singleton deleted.");
  if (log_file) std::fclose(log_file);
  log_file = nullptr;
  if (p_inst == this) p_inst = nullptr;
  VARSET::name_changed = nullptr;
}

void THE_GAME::log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vlog(format, args);
  va_end(args);
}

void THE_GAME::vlog(const char* format, va_list args) {
  if (!format) return;
  // Format into a buffer that grows to whatever the text needs.
  int n;
  for (;;) {
    va_list copy;
    va_copy(copy, args);
    n = std::vsnprintf(log_buffer.data(), log_buffer.size(), format, copy);
    va_end(copy);
    if (n >= 0 && static_cast<size_t>(n) < log_buffer.size()) break;
    size_t wanted = n >= 0 ? static_cast<size_t>(n) + 1 : log_buffer.size() * 2;
    if (wanted > (size_t{1} << 31)) return;  // refuse absurd lengths rather than exhaust memory
    log_buffer.resize(wanted);
  }
  if (bug) {
    // A flagged line must survive a crash right after it, and the terminal sees it too.
    std::fprintf(stderr, "### BUG ### %.*s\n", n, log_buffer.data());
  }
  if (!log_file) return;
  if (bug) std::fputs("### BUG ### ", log_file);
  std::fwrite(log_buffer.data(), 1, static_cast<size_t>(n), log_file);
  std::fputc('\n', log_file);
  if (bug) std::fflush(log_file);
}

void THE_GAME::flush_log() {
  if (log_file) std::fflush(log_file);
}

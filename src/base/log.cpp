// The failure report: one formatting buffer, the installed sinks, the fatal code.
#include "base/log.h"

#include <algorithm>
#include <cstdio>

namespace {

// Function-local statics are built on first use, so a report made during another file's static
// initialisation still finds standard error as the first sink.
std::vector<REPORT_SINK*>& sinks() {
  static STDERR_SINK standard_error;
  static std::vector<REPORT_SINK*> installed{&standard_error};
  return installed;
}

int fatal = 0;

// Formats into a buffer that grows to whatever the text needs; -1 for absurd lengths,
// which are refused rather than allowed to exhaust memory.
int format_line(std::vector<char>* buffer, const char* format, va_list args) {
  if (buffer->empty()) buffer->resize(1024);
  for (;;) {
    va_list copy;
    va_copy(copy, args);
    // Each attempt formats from a fresh copy, because vsnprintf consumes a va_list and the loop
    // may need to retry.
    int n = std::vsnprintf(buffer->data(), buffer->size(), format, copy);
    va_end(copy);
    if (n >= 0 && static_cast<size_t>(n) < buffer->size()) return n;
    // A non-negative n is the full length. For example, a 3000-character line in the 1024-byte
    // buffer resizes to 3001 and fits on the second pass. A negative result doubles the buffer
    // instead.
    size_t wanted = n >= 0 ? static_cast<size_t>(n) + 1 : buffer->size() * 2;
    // Past 2 GiB the line is refused, and vreport drops it without calling any sink.
    if (wanted > (size_t{1} << 31)) return -1;
    buffer->resize(wanted);
  }
}

}  // namespace

void add_report_sink(REPORT_SINK* sink) {
  if (sink) sinks().push_back(sink);
}

void remove_report_sink(REPORT_SINK* sink) {
  auto& list = sinks();
  // Every occurrence is erased, so a sink added twice goes entirely; a sink that was never added
  // changes nothing.
  list.erase(std::remove(list.begin(), list.end(), sink), list.end());
}

void vreport(SEVERITY severity, const char* format, va_list args) {
  if (!format) return;
  static std::vector<char> buffer;
  int n = format_line(&buffer, format, args);
  if (n < 0) return;
  // A sink may report in turn (rarely): it writes from its own copy of the line.
  std::string line(buffer.data(), static_cast<size_t>(n));
  // The loop walks a copy of the list, so a sink that adds or removes sinks while writing cannot
  // invalidate it.
  for (REPORT_SINK* sink : std::vector<REPORT_SINK*>(sinks())) {
    sink->write(severity, line.data(), line.size());
  }
}

void report(SEVERITY severity, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vreport(severity, format, args);
  va_end(args);
}

void log_line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vreport(SEVERITY::LINE, format, args);
  va_end(args);
}

void log_bug(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vreport(SEVERITY::FLAGGED, format, args);
  va_end(args);
}

void report_fatal(int code, const char* format, ...) {
  if (format) {
    va_list args;
    va_start(args, format);
    vreport(SEVERITY::FATAL, format, args);
    va_end(args);
  }
  // The code is set even with a null format, and a later fatal report replaces the earlier code.
  fatal = code;
}

int fatal_code() {
  return fatal;
}

void clear_fatal() {
  fatal = 0;
}

void flush_report() {
  for (REPORT_SINK* sink : sinks()) sink->flush();
}

void STDERR_SINK::write(SEVERITY severity, const char* text, size_t length) {
  // Ordinary lines are left to the other sinks.
  if (severity == SEVERITY::LINE) return;
  std::fprintf(stderr, "### BUG ### %.*s\n", static_cast<int>(length), text);
}

FILE_SINK::FILE_SINK(const char* path) {
  file = path ? std::fopen(path, "w") : nullptr;
}

FILE_SINK::~FILE_SINK() {
  if (file) std::fclose(file);
}

void FILE_SINK::write(SEVERITY severity, const char* text, size_t length) {
  if (!file) return;
  bool flagged = severity != SEVERITY::LINE;
  if (flagged) std::fputs("### BUG ### ", file);
  std::fwrite(text, 1, length, file);
  std::fputc('\n', file);
  if (flagged) std::fflush(file);
}

void FILE_SINK::flush() {
  if (file) std::fflush(file);
}

// The one failure report of the engine, and the log built on it. Every line goes to the
// sinks installed by whoever runs the engine (the game: log.txt; tests: a memory sink).
// A flagged or fatal line carries the "### BUG ### " prefix; standard error, the first
// sink, always receives those. A fatal report also sets the fatal code:
// 0 until then, never reset while the game runs; the main loop ends on it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#if defined(__GNUC__)
#define ENGINE_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define ENGINE_PRINTF(f, a)
#endif

enum class SEVERITY {
  LINE,     // an ordinary line of the log
  FLAGGED,  // "### BUG ### ": the engine or a script did something wrong
  FATAL,    // flagged, and the game ends with a fatal code
};

// Somewhere report lines go. `text` is the line without prefix and without newline.
class REPORT_SINK {
 public:
  virtual ~REPORT_SINK() = default;
  virtual void write(SEVERITY severity, const char* text, size_t length) = 0;
  virtual void flush() {}
};

// Sinks are called in the order they were added; a sink removes itself before it dies.
void add_report_sink(REPORT_SINK* sink);
void remove_report_sink(REPORT_SINK* sink);

void report(SEVERITY severity, const char* format, ...) ENGINE_PRINTF(2, 3);
void vreport(SEVERITY severity, const char* format, va_list args);
void log_line(const char* format, ...) ENGINE_PRINTF(1, 2);  // ordinary line
void log_bug(const char* format, ...) ENGINE_PRINTF(1, 2);   // flagged line
// A fatal failure with its code. `format` may be null when the line was already written.
void report_fatal(int code, const char* format, ...) ENGINE_PRINTF(2, 3);
int fatal_code();     // 0 until a fatal report
void clear_fatal();   // a new game in the same process (tests) starts again at 0
void flush_report();  // every sink's buffered lines out

// The game's log file: every line, flagged ones with their prefix and flushed at once.
class FILE_SINK : public REPORT_SINK {
 public:
  explicit FILE_SINK(const char* path);  // truncates; writes nothing when it cannot open
  ~FILE_SINK() override;
  FILE_SINK(const FILE_SINK&) = delete;
  FILE_SINK& operator=(const FILE_SINK&) = delete;
  void write(SEVERITY severity, const char* text, size_t length) override;
  void flush() override;
  bool is_open() const { return file != nullptr; }

 private:
  std::FILE* file = nullptr;
};

// Standard error: flagged and fatal lines with their prefix, so a window that only
// flashes, or a crash right after the line, still tells why. Always the first sink.
class STDERR_SINK : public REPORT_SINK {
 public:
  void write(SEVERITY severity, const char* text, size_t length) override;
};

// Lines kept in memory, for tests and tools that read what was reported.
class MEMORY_SINK : public REPORT_SINK {
 public:
  struct ENTRY {
    SEVERITY severity;
    std::string text;
  };
  void write(SEVERITY severity, const char* text, size_t length) override {
    lines.push_back({severity, std::string(text, length)});
  }
  std::vector<ENTRY> lines;
};

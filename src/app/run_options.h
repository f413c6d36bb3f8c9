// The option words of a run that take a value or change how frames are paced: "headless",
// "frames=N", "input=FILE" and "record=FILE"; and the debugger's "debug", "debug=PORT"
// and "debug_wait". The plain option words are the global
// object's booleans (global.cpp).
#pragma once

#include <string>

struct RUN_OPTIONS {
  bool headless = false;    // no display, input devices or audio; frames do not wait
  int frames = 0;           // the run ends after this many frames; 0: no limit
  std::string input_path;   // input replayed from this file
  std::string record_path;  // the player's input recorded into this file
  int debug_port = -1;      // the debugger listens here on 127.0.0.1; 0: any free port; -1: off
  bool debug_wait = false;  // main waits until a debugging client is configured
};

constexpr int DEFAULT_DEBUG_PORT = 4711;  // "debug" without a port

// Reads the words after the program's name (any letter case for the option's name, the
// value as given). False with a message for a value that cannot be used.
bool read_run_options(int argc, char** argv, RUN_OPTIONS* options, std::string* error);

// Whether the word is one of these (a value not checked): the rest are option words of
// the global object or unknown.
bool is_run_option(const char* word);

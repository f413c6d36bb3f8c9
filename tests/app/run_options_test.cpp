/*
 * Tests read_run_options, which reads command-line words into RUN_OPTIONS. Names match in any
 * case. Words it does not know, such as misspelled names or a name without its "=", are passed
 * over and leave the options as they were. A value that cannot be used fails the read with a
 * message that quotes it.
 */
#include "app/run_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Puts a program name first, as argv has, so the words under test start at index 1; words is taken
// by value, so the caller's list keeps its length.
bool read(std::vector<const char*> words, RUN_OPTIONS* options, std::string* error) {
  words.insert(words.begin(), "game");
  return read_run_options(static_cast<int>(words.size()), const_cast<char**>(words.data()), options,
                          error);
}

TEST(RunOptionsTest, WordsAndValues) {
  RUN_OPTIONS o;
  std::string error;
  ASSERT_TRUE(
      read({"windowed", "HEADLESS", "Frames=120", "input=a b.txt", "record=out.txt"}, &o, &error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 120);
  EXPECT_EQ(o.input_path, "a b.txt");
  EXPECT_EQ(o.record_path, "out.txt");

  RUN_OPTIONS none;
  // None of these words is an error, and none of them sets anything in RUN_OPTIONS.
  ASSERT_TRUE(read({"headlesss", "frames", "inputs=x", "low_fps"}, &none, &error));
  EXPECT_FALSE(none.headless);
  EXPECT_EQ(none.frames, 0);
  EXPECT_TRUE(none.input_path.empty());
}

TEST(RunOptionsTest, ValuesThatCannotBeUsedStopTheStart) {
  const struct {
    std::vector<const char*> words;
    const char* error;
  } cases[] = {
      {{"frames=0"}, "frames= wants a whole number of frames, 1 or more: '0'"},
      {{"frames=-5"}, "frames= wants a whole number of frames, 1 or more: '-5'"},
      {{"frames=10x"}, "frames= wants a whole number of frames, 1 or more: '10x'"},
      {{"frames="}, "frames= wants a whole number of frames, 1 or more: ''"},
      {{"frames=9999999999"}, "frames= wants a whole number of frames, 1 or more: '9999999999'"},
      {{"input="}, "input= wants a file name"},
      {{"record="}, "record= wants a file name"},
      {{"input=s.txt", "record=s.txt"},
       "input= and record= name the same file: recording would overwrite the input"},
  };
  // frames= refuses zero, negatives, trailing text, an empty value and 9999999999, and input= and
  // record= may not name the same file.
  for (const auto& c : cases) {
    RUN_OPTIONS o;
    std::string error;
    EXPECT_FALSE(read(c.words, &o, &error)) << c.words[0];
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace

TEST(RunOptionsTest, DebuggerWords) {
  const struct {
    std::vector<const char*> words;
    int port;
    bool wait;
  } cases[] = {
      {{}, -1, false},
      {{"debug"}, DEFAULT_DEBUG_PORT, false},
      {{"DEBUG=0"}, 0, false},
      {{"debug=5000", "debug"}, 5000, false},
      {{"debug_wait"}, DEFAULT_DEBUG_PORT, true},
      {{"debug_wait", "debug=6000"}, 6000, true},
  };
  // A bare "debug" after debug=5000 keeps port 5000, debug_wait alone gives the default port, and
  // port 0 is accepted.
  for (const auto& c : cases) {
    RUN_OPTIONS o;
    std::string error;
    ASSERT_TRUE(read(c.words, &o, &error)) << error;
    EXPECT_EQ(o.debug_port, c.port);
    EXPECT_EQ(o.debug_wait, c.wait);
  }
  // Ports outside 0 to 65535 and non-numbers are refused, each with a message that starts "debug=
  // wants a port number".
  for (const char* bad : {"debug=", "debug=-1", "debug=65536", "debug=12ab"}) {
    RUN_OPTIONS o;
    std::string error;
    EXPECT_FALSE(read({bad}, &o, &error)) << bad;
    EXPECT_EQ(error.rfind("debug= wants a port number", 0), 0u) << error;
  }
  // is_run_option matches a name in any case, with or without a value after '='.
  EXPECT_TRUE(is_run_option("debug_wait"));
  EXPECT_TRUE(is_run_option("Debug=1"));
}

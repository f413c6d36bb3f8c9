/*
 * Tests INPUT_TAPE, which opens from RUN_OPTIONS either to replay a parsed input file or to record
 * one. A replay hands out lines through next(frame), one per call, until that frame's lines are
 * used. Each recorded line is written to the file at once, after a header comment. Files that
 * cannot be used make open fail with a message naming the file. The files are made in the current
 * directory under fixed names.
 */
#include "app/input_tape.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fstream>
#include <sstream>

namespace {

void write_file(const char* path, const char* text) {
  std::ofstream(path) << text;
}

std::string read_file(const char* path) {
  std::ifstream in(path);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(InputTapeTest, ReplaysEachFramesLinesInOrderAndNoneEarly) {
  write_file("tape.input", "2 key_down a\n2 mouse_move 1 2\n5 key_up a\n");
  RUN_OPTIONS options;
  options.input_path = "tape.input";
  INPUT_TAPE tape;
  std::string error;
  ASSERT_TRUE(tape.open(options, &error)) << error;
  EXPECT_TRUE(tape.is_replaying());
  EXPECT_FALSE(tape.is_recording());
  // Frame 1 gets nothing because the first line waits for frame 2.
  EXPECT_EQ(tape.next(1), nullptr);
  const INPUT_LINE* first = tape.next(2);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->kind, INPUT_KEY_DOWN);
  ASSERT_NE(tape.next(2), nullptr);
  // The third call for frame 2 finds both of that frame's lines used, and frame 4 gets nothing
  // because frame 5's line is not yet due.
  EXPECT_EQ(tape.next(2), nullptr);
  EXPECT_EQ(tape.next(4), nullptr);
  ASSERT_NE(tape.next(5), nullptr);
  EXPECT_EQ(tape.next(6), nullptr);
  tape.close();
  EXPECT_FALSE(tape.is_replaying());
}

TEST(InputTapeTest, RecordsLinesAsTheyComeAndLeavesOutKeysWithoutANameToReplay) {
  RUN_OPTIONS options;
  options.record_path = "recorded.input";
  INPUT_TAPE tape;
  std::string error;
  ASSERT_TRUE(tape.open(options, &error)) << error;
  EXPECT_TRUE(tape.is_recording());
  INPUT_LINE key;
  key.frame = 3;
  key.text = "Return";
  tape.record(key);
  // A copy with a media key name is written as a comment line, so reading the file back yields
  // only the Return line.
  INPUT_LINE media = key;
  media.text = "XF86AudioMute";
  tape.record(media);
  EXPECT_EQ(read_file("recorded.input"),  // on disk already: a crash keeps it
            "# frame event arguments\n"
            "3 key_down Return\n"
            "# 3 key_down XF86AudioMute   (a key replays cannot name)\n");
  tape.close();
  std::vector<INPUT_LINE> lines;
  EXPECT_TRUE(parse_input(read_file("recorded.input"), &lines, &error)) << error;
  EXPECT_EQ(lines.size(), 1u);
}

TEST(InputTapeTest, FilesThatCannotBeUsedAreNamed) {
  write_file("bad.input", "1 key_down a\n1 key_down nokey\n");
  std::filesystem::create_directories("a_folder.input");  // opens as an empty stream
  const struct {
    const char* input;
    const char* record;
    const char* error;
  } cases[] = {
      {"none.input", "", "cannot read input file 'none.input'"},
      {"a_folder.input", "", "cannot read input file 'a_folder.input'"},
      {"bad.input", "", "input file 'bad.input', line 2: unknown key name 'nokey'"},
      {"", "no/folder/r.input", "cannot create record file 'no/folder/r.input'"},
  };
  // Each case uses a fresh tape; the bad.input message adds the file name to the parser's own line
  // number and text.
  for (const auto& c : cases) {
    RUN_OPTIONS options;
    options.input_path = c.input;
    options.record_path = c.record;
    INPUT_TAPE tape;
    std::string error;
    EXPECT_FALSE(tape.open(options, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(tape.is_replaying());
  }
}

}  // namespace

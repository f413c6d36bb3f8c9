/*
 * Checks the save-file helpers: which save names are allowed and where they go, and writing
 * through an aside file that replaces the save only once it is complete. SaveFileTest gives each
 * test a fresh folder under /tmp and removes it afterwards; its read helper fails the test if
 * read_whole_file does.
 */
#include "world/save_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A fresh folder to write into, removed afterwards.
class SaveFileTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX and makes the folder, failing the test if it cannot.
  void SetUp() override {
    char tmpl[] = "/tmp/save_file_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override {
    // The error_code overload keeps cleanup from throwing.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  std::string read(const std::string& path) {
    std::string out, why;
    EXPECT_TRUE(read_whole_file(path, &out, &why)) << why;
    return out;
  }
  std::string dir;
};

// Valid names are 1 to 64 ASCII letters, digits, dashes and underscores; a lone dash passes, while
// empty, 65 characters, path separators, dots, spaces, tabs, non-ASCII bytes and nullptr do not.
TEST(SaveNameTest, OnlyShortNamesOfLettersDigitsDashAndUnderscore) {
  struct Case {
    std::string name;
    bool valid;
  } cases[] = {
      {"slot1", true},      {"Auto-Save_2", true},
      {"7", true},          {std::string(64, 'a'), true},
      {"", false},          {std::string(65, 'a'), false},
      {"../escape", false}, {"a/b", false},
      {"a\\b", false},      {"a.b", false},
      {"a b", false},       {"tab\t", false},
      {"\xc3\xa4", false},  {"-", true},
  };
  for (const Case& c : cases) EXPECT_EQ(is_valid_save_name(c.name.c_str()), c.valid) << c.name;
  EXPECT_FALSE(is_valid_save_name(nullptr));
  EXPECT_EQ(save_path("slot1"), "saves/slot1.sav");
}

// The missing saves/ folder is created, the second write replaces the first whole, embedded zero
// included, and no aside file is left behind.
TEST_F(SaveFileTest, WritesMakeTheFolderAndReplaceWhole) {
  std::string path = dir + "/saves/a.sav", why;
  ASSERT_TRUE(write_file_atomically(path, "first", &why)) << why;
  ASSERT_TRUE(write_file_atomically(path, std::string("sec\0ond", 7), &why)) << why;
  EXPECT_EQ(read(path), std::string("sec\0ond", 7));
  EXPECT_FALSE(is_regular_file(aside_path(path)));
}

// write_aside alone stands for a save cut off before its rename: the earlier save still reads
// back.
TEST_F(SaveFileTest, SaveCutBeforeItsRenameLeavesTheEarlierOne) {
  std::string path = dir + "/a.sav", why;
  ASSERT_TRUE(write_file_atomically(path, "earlier", &why));
  ASSERT_TRUE(write_aside(path, "half a sa", &why));  // the process dies here
  EXPECT_EQ(read(path), "earlier");
  ASSERT_TRUE(write_file_atomically(path, "later", &why));  // the leftover is no obstacle
  EXPECT_EQ(read(path), "later");
}

TEST_F(SaveFileTest, FailedWriteKeepsTheEarlierSaveAndSaysWhy) {
  std::string path = dir + "/a.sav", why;
  ASSERT_TRUE(write_file_atomically(path, "earlier", &why));
  // A folder on the aside path makes the aside file impossible to open, so the write fails with
  // "cannot open" and the earlier save stays.
  ASSERT_EQ(mkdir(aside_path(path).c_str(), 0777), 0);  // the aside file cannot be made
  EXPECT_FALSE(write_file_atomically(path, "later", &why));
  EXPECT_NE(why.find("cannot open"), std::string::npos) << why;
  EXPECT_EQ(read(path), "earlier");
}

TEST_F(SaveFileTest, ReadingAMissingFileOrAFolderFails) {
  std::string out, why;
  EXPECT_FALSE(read_whole_file(dir + "/none.sav", &out, &why));
  EXPECT_NE(why.find("cannot open"), std::string::npos);
  // is_regular_file is false for a folder as well as for a missing path.
  EXPECT_FALSE(is_regular_file(dir));
  EXPECT_FALSE(is_regular_file(dir + "/none.sav"));
}

}  // namespace

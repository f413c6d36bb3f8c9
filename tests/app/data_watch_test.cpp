// The data folder watcher on a real folder: files written in place or moved in are
// reported once each, relative to the base; folders made later are watched too.
#include "app/data_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class DataWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "data_watch.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    base = fs::absolute(tmpl).string() + "/";
    fs::create_directories(base + "data/script");
    write("data/script/a.lua", "x = 1");
  }
  void TearDown() override { fs::remove_all(base); }
  void write(const std::string& path, const std::string& text) const {
    std::ofstream(base + path) << text;
  }
  std::string base;
};

using Paths = std::vector<std::string>;

TEST_F(DataWatchTest, ReportsEachChangedFileOnceRelativeToTheBase) {
  DATA_WATCH watch;
  ASSERT_TRUE(watch.start(base, "data"));
  EXPECT_EQ(watch.poll(), Paths{});
  write("data/script/a.lua", "x = 2");
  write("data/b.txt", "b");
  write("data/script/a.lua", "x = 3");
  write("data/script/a.tmp", "x = 4");
  fs::rename(base + "data/script/a.tmp", base + "data/script/c.lua");  // as editors save
  // The editor's temporary file shows too; no object is ever read from it.
  EXPECT_EQ(watch.poll(),
            (Paths{"data/script/a.lua", "data/b.txt", "data/script/a.tmp", "data/script/c.lua"}));
  EXPECT_EQ(watch.poll(), Paths{});
}

TEST_F(DataWatchTest, FoldersMadeLaterAreWatched) {
  DATA_WATCH watch;
  ASSERT_TRUE(watch.start(base, "data"));
  fs::create_directories(base + "data/gfx");
  watch.poll();  // the new folder joins here
  write("data/gfx/dot.png", "png");
  EXPECT_EQ(watch.poll(), Paths{"data/gfx/dot.png"});
}

TEST_F(DataWatchTest, AMissingFolderIsNoWatch) {
  DATA_WATCH watch;
  EXPECT_FALSE(watch.start(base, "no_such_folder"));
  EXPECT_FALSE(watch.is_watching());
  EXPECT_EQ(watch.poll(), Paths{});
}

}  // namespace

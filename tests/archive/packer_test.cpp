// The packer against the real PhysFS: archives it writes mount like the game mounts them,
// entries read back complemented (the fixed font plain), and failures leave nothing behind.
#include "archive/packer.h"

#include <gtest/gtest.h>
#include <physfs.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/utils.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// Builds the 256 byte values 0 to 255 in order, so one entry holding them checks that every value,
// including 0x00 and 0xFF, comes back intact after complementing and storage.
Bytes every_byte_value() {
  Bytes bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<unsigned char>(i));
  return bytes;
}

Bytes text_bytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// The parent folders are made first, so a test can write a deep entry such as
// data/gfx/ui/deep/cursor.png into a fresh tree; the stream is binary, so no byte is translated on
// the way out.
void write_file(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Only the names directly inside dir are listed, sorted so that two listings compare equal
// whatever order the iterator yields; tests compare a listing taken before and after a failed pack
// to see that no file was added or removed.
std::vector<std::string> folder_listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Reads one entry through PhysFS exactly as stored; empty with a failure when it cannot.
Bytes read_mounted(const char* name) {
  PHYSFS_File* file = PHYSFS_openRead(name);
  EXPECT_NE(file, nullptr) << name;
  if (!file) return {};
  // The buffer is sized from the entry's length, so an empty entry gives an empty vector and the
  // read is then expected to return zero.
  Bytes bytes(static_cast<size_t>(PHYSFS_fileLength(file)));
  EXPECT_EQ(PHYSFS_readBytes(file, bytes.data(), bytes.size()),
            static_cast<PHYSFS_sint64>(bytes.size()));
  PHYSFS_close(file);
  return bytes;
}

// PhysFS is process-wide: every test that mounts starts and stops it itself.
class MOUNTED_ARCHIVE {
 public:
  explicit MOUNTED_ARCHIVE(const char* archive_name) {
    ok_ = PHYSFS_init(nullptr) != 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The && keeps a failed init from being followed by a mount attempt; the deprecation warning
    // is silenced for this one call, and the 1 appends the archive to the end of the search path.
    ok_ = ok_ && PHYSFS_addToSearchPath(archive_name, 1) != 0;
#pragma GCC diagnostic pop
  }
  ~MOUNTED_ARCHIVE() {
    // Deinit runs even when init or the mount failed, so PhysFS is shut down before the next test
    // that mounts starts it again.
    PHYSFS_deinit();
  }
  bool ok() const {
    return ok_;
  }

 private:
  bool ok_ = false;
};

class PackerTest : public ::testing::Test {
 protected:
  // Each test gets its own folder from mkdtemp in the current directory; it is made absolute at
  // once because a test may move into out_dir, after which the relative name would point
  // elsewhere.
  void SetUp() override {
    old_cwd_ = fs::current_path();
    char tmpl[] = "packer_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    work_ = fs::absolute(tmpl);
    fs::create_directories(game_dir() / "data");
    fs::create_directories(out_dir());
  }
  void TearDown() override {
    // The working folder is restored before the removal, so a test that moved into out_dir does
    // not stand inside the tree being deleted; removal errors are swallowed so cleanup never fails
    // a test.
    fs::current_path(old_cwd_);
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }
  fs::path game_dir() const { return work_ / "game"; }
  fs::path out_dir() const { return work_ / "out"; }
  fs::path archive() const { return out_dir() / "drune.dat"; }
  void add(const std::string& entry, const Bytes& bytes) { write_file(game_dir() / entry, bytes); }
  // Packs game_dir into out/drune.dat through pack_data_folder; on false the tests look in error
  // for the text that names the cause.
  bool pack(std::string* error) { return pack_data_folder(game_dir(), archive(), error); }

  fs::path old_cwd_;
  fs::path work_;
};

// Each entry must exist, be found in drune.dat rather than anywhere else on the search path, and
// hold the expected bytes.
TEST_F(PackerTest, EntriesReadBackThroughPhysfsComplementedExceptTheFixedFont) {
  const std::vector<std::pair<std::string, Bytes>> files = {
      {"data/script/Main.lua", text_bytes("function main() log(\"hi\") end\n")},
      {"data/gfx/ui/deep/cursor.png", every_byte_value()},
      {"data/empty.txt", {}},
      {"data/fixed_font.tga", every_byte_value()},
      {"data/gfx/fixed_font.tga", every_byte_value()},  // only the top-level font is plain
  };
  for (const auto& [entry, bytes] : files) add(entry, bytes);
  std::string error;
  ASSERT_TRUE(pack(&error)) << error;

  // Mounting by the bare name below depends on this change of working folder.
  fs::current_path(out_dir());  // the game mounts "drune.dat" from its working folder
  MOUNTED_ARCHIVE mount("drune.dat");
  ASSERT_TRUE(mount.ok()) << PHYSFS_getLastErrorCode();
  for (const auto& [entry, original] : files) {
    SCOPED_TRACE(entry);
    ASSERT_TRUE(PHYSFS_exists(entry.c_str()));
    EXPECT_STREQ(PHYSFS_getRealDir(entry.c_str()), "drune.dat");
    Bytes stored = read_mounted(entry.c_str());
    // Only the top-level font is compared as stored; every other entry, the empty one and the
    // nested fixed_font.tga included, is complemented back with decrypt_data first, since
    // complementing twice restores the original.
    if (entry == "data/fixed_font.tga") {
      EXPECT_EQ(stored, original);
    } else {
      decrypt_data(stored.data(), static_cast<int64_t>(stored.size()));
      EXPECT_EQ(stored, original);
    }
  }
}

TEST_F(PackerTest, StoresTheBytesOfTheLoaderExample) {
  add("data/a.bin", {0x00, 0x41, 0xFF});
  std::string error;
  ASSERT_TRUE(pack(&error)) << error;
  MOUNTED_ARCHIVE mount(archive().c_str());
  ASSERT_TRUE(mount.ok());
  // 00 41 FF complemented byte by byte is FF BE 00, since 0xFF - 0x41 = 0xBE; the same triple
  // appears in the utils test.
  EXPECT_EQ(read_mounted("data/a.bin"), (Bytes{0xFF, 0xBE, 0x00}));
}

// A second pack of an unchanged tree must produce byte-identical output, so the archive may carry
// nothing that differs between runs.
TEST_F(PackerTest, SameDataGivesTheSameArchiveWithSortedEntries) {
  for (const char* entry : {"data/z.lua", "data/b/x.png", "data/a.lua", "data/B.lua"})
    add(entry, text_bytes(entry));
  std::string error;
  ASSERT_TRUE(pack(&error)) << error;
  const Bytes first = read_file(archive());
  ASSERT_TRUE(pack(&error)) << error;
  EXPECT_EQ(read_file(archive()), first);

  int zip_error = 0;
  zip_t* zip = zip_open(archive().c_str(), ZIP_RDONLY, &zip_error);
  ASSERT_NE(zip, nullptr);
  std::vector<std::string> names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
    names.push_back(zip_get_name(zip, static_cast<zip_uint64_t>(i), 0));
  zip_discard(zip);
  // The expected order is by plain bytes with no case folding: "data/B.lua" comes first because
  // 'B' (0x42) is below 'a' (0x61), and "data/a.lua" precedes "data/b/x.png" because 'a' < 'b'.
  EXPECT_EQ(names,
            (std::vector<std::string>{"data/B.lua", "data/a.lua", "data/b/x.png", "data/z.lua"}));
}

// One row per failure: prepare breaks the tree or the output folder, out_name is joined to out_dir
// to give the target, and error_mentions must appear in the error text.
struct FAILURE_CASE {
  const char* what;
  void (*prepare)(const fs::path& game_dir, const fs::path& out_dir);
  const char* out_name;        // archive path below the output folder
  const char* error_mentions;  // part of the error text that names the culprit
};

const FAILURE_CASE kFailureCases[] = {
    {"dangling link in the data folder",
     [](const fs::path& game, const fs::path&) {
       write_file(game / "data/script/Main.lua", text_bytes("x"));
       // The link's relative target does not exist, so the entry shows up in the data folder but
       // cannot be read.
       fs::create_symlink("nowhere.png", game / "data/gfx_missing.png");
     },
     "drune.dat", "data/gfx_missing.png"},
    {"no data folder", [](const fs::path& game, const fs::path&) { fs::remove_all(game / "data"); },
     "drune.dat", "data"},
    {"empty data folder", [](const fs::path&, const fs::path&) {}, "drune.dat", "empty"},
    {"output folder missing",
     [](const fs::path& game, const fs::path&) {
       write_file(game / "data/script/Main.lua", text_bytes("x"));
     },
     "missing/drune.dat", "missing/drune.dat"},
    {"target is a folder",
     [](const fs::path& game, const fs::path& out) {
       write_file(game / "data/script/Main.lua", text_bytes("x"));
       // A file inside drune.dat makes the target a non-empty folder; the listing check then
       // requires that folder to be left in place.
       write_file(out / "drune.dat/keep.txt", text_bytes("keep"));
     },
     "drune.dat", "drune.dat"},
};

TEST_F(PackerTest, NamesTheRequiredFilesATreeLacks) {
  using Names = std::vector<std::string>;
  EXPECT_EQ(missing_game_files(game_dir()),
            (Names{"data/script/Main.lua", "data/fixed_font.tga", "data/Ombrin.otf"}));
  add("data/Ombrin.otf", text_bytes("font"));
  fs::create_directories(game_dir() / "data/script/Main.lua");  // a folder is no script
  EXPECT_EQ(missing_game_files(game_dir()), (Names{"data/script/Main.lua", "data/fixed_font.tga"}));
  fs::remove(game_dir() / "data/script/Main.lua");
  add("data/script/Main.lua", text_bytes("function main() end"));
  add("data/fixed_font.tga", text_bytes("tga"));
  EXPECT_EQ(missing_game_files(game_dir()), Names{});
}

// Both folders are rebuilt for every case so nothing left by the previous case can affect it; the
// listing is taken after prepare, so anything prepare created belongs to the expected state.
TEST_F(PackerTest, FailuresNameTheCulpritAndLeaveNoFileBehind) {
  for (const FAILURE_CASE& failure : kFailureCases) {
    SCOPED_TRACE(failure.what);
    fs::remove_all(game_dir());
    fs::remove_all(out_dir());
    fs::create_directories(game_dir() / "data");
    fs::create_directories(out_dir());
    failure.prepare(game_dir(), out_dir());
    const std::vector<std::string> before = folder_listing(out_dir());

    std::string error;
    EXPECT_FALSE(pack_data_folder(game_dir(), out_dir() / failure.out_name, &error));
    EXPECT_NE(error.find(failure.error_mentions), std::string::npos) << error;
    EXPECT_EQ(folder_listing(out_dir()), before);
  }
}

TEST_F(PackerTest, UnreadableFileIsReportedWhenPermissionsApply) {
  // With an effective uid of 0 the cleared mode bits would not stop the read, so the failure under
  // test could not happen.
  if (geteuid() == 0) GTEST_SKIP() << "root reads files whatever their mode";
  add("data/secret.lua", text_bytes("x"));
  fs::permissions(game_dir() / "data/secret.lua", fs::perms::none);
  std::string error;
  EXPECT_FALSE(pack(&error));
  EXPECT_NE(error.find("data/secret.lua"), std::string::npos) << error;
  // out_dir starts empty in SetUp, so an empty listing means neither an archive nor a partial file
  // was written.
  EXPECT_TRUE(folder_listing(out_dir()).empty());
}

// After a successful pack, a failing one must leave the earlier archive byte for byte, with
// nothing beside it in out_dir, and still mountable with its entries.
TEST_F(PackerTest, FailedPackKeepsTheEarlierArchive) {
  add("data/script/Main.lua", text_bytes("function main() end\n"));
  std::string error;
  ASSERT_TRUE(pack(&error)) << error;
  const Bytes earlier = read_file(archive());

  fs::create_symlink("nowhere.png", game_dir() / "data/broken.png");
  EXPECT_FALSE(pack(&error));
  EXPECT_EQ(read_file(archive()), earlier);
  EXPECT_EQ(folder_listing(out_dir()), std::vector<std::string>{"drune.dat"});
  MOUNTED_ARCHIVE mount(archive().c_str());
  ASSERT_TRUE(mount.ok());
  EXPECT_TRUE(PHYSFS_exists("data/script/Main.lua"));
}

}  // namespace

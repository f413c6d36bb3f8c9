// The loaders on real files: a data folder and a ZIP archive mounted through PhysFS.
#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "core/error_code.h"
#include "core/resource_fixture.h"
#include "objects/audio.h"
#include "objects/file.h"
#include "objects/image.h"

class LoadersTest : public ResourceTest {
 protected:
  // get_file_size includes the terminating zero the loader appends, so the string returned here
  // ends in '\0' and expectations carry it.
  std::string file_bytes(O_FILE* file) {
    return std::string(reinterpret_cast<char*>(file->get_file()),
                       static_cast<size_t>(file->get_file_size()));
  }
};

// load_gfx resolves names under data/gfx while load_file and load_sfx resolve them under data, so
// the same name reaches two different files.
TEST_F(LoadersTest, ImagesLiveUnderGfxAndEverythingElseUnderData) {
  write_file("data/gfx/ui/cursor.png", png_bytes(6, 6));
  write_file("data/ui/cursor.png", "plain text");
  mount_folder();
  O_IMAGE* image = game->load_gfx("ui/cursor.png", "cursor");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->get_png_size(), static_cast<int64_t>(png_bytes(6, 6).size()));
  EXPECT_NE(image->get_bmp(), nullptr);
  EXPECT_STREQ(image->get_str("name"), "cursor");
  EXPECT_FALSE(image->is_broken());

  O_FILE* file = game->load_file("ui/cursor.png", "cursor");
  ASSERT_NE(file, nullptr);
  // Eleven bytes: the ten characters of "plain text" plus the terminating zero.
  EXPECT_EQ(file_bytes(file), std::string("plain text", 11));
  EXPECT_STREQ(file->get_str("filepath"), "data/ui/cursor.png");

  O_AUDIO* sound = game->load_sfx("ui/cursor.png", "cursor");
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->has_file());
  // A second load of the same file gives a different object.
  EXPECT_EQ(game->load_file("ui/cursor.png", "cursor") == file, false);  // a new object each time
  EXPECT_EQ(error_code, 0);
}

TEST_F(LoadersTest, TenByteFileGetsATerminatingZero) {
  write_file("data/notes.txt", "0123456789");
  mount_folder();
  O_FILE* file = game->load_file("notes.txt", "notes");
  ASSERT_NE(file, nullptr);
  // Ten bytes on disk give a size of 11, with the zero at index 10.
  EXPECT_EQ(file->get_file_size(), 11);
  EXPECT_EQ(file->get_file()[10], 0);
  EXPECT_STREQ(file->get_file_type(), ".txt");
  EXPECT_STREQ(file->get_str("name"), "notes");
  EXPECT_STREQ(file->get_str("filepath"), "data/notes.txt");
}

TEST_F(LoadersTest, ExtensionRunsFromTheLastDot) {
  const struct {
    const char* fn;
    const char* type;
  } cases[] = {{"a.b/c", ".b/c"}, {"noext", ""}, {"x.tar.gz", ".gz"}, {"dir/.hidden", ".hidden"}};
  for (const auto& c : cases) write_file(std::string("data/") + c.fn, "x");
  mount_folder();
  for (const auto& c : cases) {
    O_FILE* file = game->load_file(c.fn, "f");
    ASSERT_NE(file, nullptr) << c.fn;
    EXPECT_STREQ(file->get_file_type(), c.type) << c.fn;
  }
}

TEST_F(LoadersTest, ArchiveEntriesAreComplementedAndFolderFilesAreNot) {
  const std::string raw("\x00\x41\xff", 3);
  write_file("data/raw.bin", raw);
  mount_folder();
  // Bytes from a mounted folder come back unchanged, followed by the terminating zero.
  EXPECT_EQ(file_bytes(game->load_file("raw.bin", "raw")), raw + '\0');
}

TEST_F(LoadersTest, ArchiveBytesAreHandedOnComplemented) {
  // The packer stores complemented bytes; a stored 00 41 FF therefore reads FF BE 00.
  write_archive({{"data/raw.bin", complement(std::string("\x00\x41\xff", 3))},
                 {"data/gfx/pic.png", png_bytes(5, 5)},
                 {"data/door.ogg", wav_bytes(0.05)}});
  mount_archive();
  // The last 00 is the terminating zero added by the loader.
  EXPECT_EQ(file_bytes(game->load_file("raw.bin", "raw")), std::string("\xff\xbe\x00\x00", 4));
  O_IMAGE* image = game->load_gfx("pic.png", "pic");
  ASSERT_NE(image, nullptr);
  EXPECT_NE(image->get_bmp(), nullptr);  // the PNG came back whole
  O_AUDIO* sound = game->load_sfx("door.ogg", "door");
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->has_file());
}

// Only a lower-case ".wav" is decoded into a sample at load; ".WAV" is kept as file bytes, and
// get_file_type keeps the case of the name.
TEST_F(LoadersTest, OnlyLowerCaseWavIsDecodedAtLoad) {
  write_file("data/door.wav", wav_bytes(0.1));
  write_file("data/door.WAV", wav_bytes(0.1));
  mount_folder();
  O_AUDIO* wav = game->load_sfx("door.wav", "door");
  ASSERT_NE(wav, nullptr);
  EXPECT_TRUE(wav->has_sample());
  EXPECT_FALSE(wav->has_file());
  EXPECT_STREQ(wav->get_file_type(), ".wav");
  O_AUDIO* upper = game->load_sfx("door.WAV", "door2");
  ASSERT_NE(upper, nullptr);
  EXPECT_FALSE(upper->has_sample());
  EXPECT_TRUE(upper->has_file());
  EXPECT_STREQ(upper->get_file_type(), ".WAV");
}

TEST_F(LoadersTest, WavArchiveEntryDecodesAfterTheComplement) {
  write_archive({{"data/door.wav", wav_bytes(0.1)}});
  mount_archive();
  O_AUDIO* wav = game->load_sfx("door.wav", "door");
  ASSERT_NE(wav, nullptr);
  EXPECT_TRUE(wav->has_sample());
}

// Each loader reports a missing file with its own fatal code: 5004 for images, 4004 for sounds,
// 2004 for files and 3004 for fonts; error_code is reset before each case so the value seen is
// that loader's own.
TEST_F(LoadersTest, MissingFilesAreFatalWithTheLoadersCode) {
  mount_folder();
  const struct {
    const char* path;
    int code;
    bool (*load)(THE_GAME*);
  } cases[] = {
      {"data/gfx/none.png", 5004,
       [](THE_GAME* g) { return g->load_gfx("none.png", "n") != nullptr; }},
      {"data/none.ogg", 4004, [](THE_GAME* g) { return g->load_sfx("none.ogg", "n") != nullptr; }},
      {"data/none.lua", 2004, [](THE_GAME* g) { return g->load_file("none.lua", "n") != nullptr; }},
      {"data/none.otf", 3004,
       [](THE_GAME* g) { return g->load_font("none.otf", -24, 0) != nullptr; }},
  };
  for (const auto& c : cases) {
    error_code = 0;
    LogReader reader;
    EXPECT_FALSE(c.load(game)) << c.path;
    EXPECT_EQ(error_code, c.code) << c.path;
    EXPECT_TRUE(reader.has_line(std::string("### BUG ### File not found: ") + c.path));
  }
  game->tidy();
  std::vector<OBJECT*> made;
  for (int type : {T_IMAGE, T_AUDIO, T_FILE}) game->fetch_object_list(type, &made);
  // After tidy no image, audio or file object remains, so the failed loads left none behind.
  EXPECT_TRUE(made.empty());
}

// Empty files still give image and sound objects, without contents and with an "Unable to load"
// line, while the file object holds only its terminating zero; none of this is fatal.
TEST_F(LoadersTest, EmptyFilesGiveObjectsWithoutContents) {
  write_file("data/gfx/empty.png", "");
  write_file("data/empty.ogg", "");
  write_file("data/empty.lua", "");
  mount_folder();
  O_IMAGE* image = game->load_gfx("empty.png", "e");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->get_bmp(), nullptr);
  EXPECT_TRUE(log->has_line("Unable to load data/gfx/empty.png!"));
  ASSERT_NE(game->load_sfx("empty.ogg", "e"), nullptr);
  EXPECT_TRUE(log->has_line("Unable to load data/empty.ogg!"));
  O_FILE* file = game->load_file("empty.lua", "e");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->get_file_size(), 1);
  EXPECT_EQ(file->get_file()[0], 0);
  EXPECT_EQ(error_code, 0);
}

// A wave that fails to decode keeps neither a sample nor the raw bytes, yet the object is returned
// and error_code stays 0.
TEST_F(LoadersTest, WavThatDoesNotDecodeKeepsTheObjectWithoutContents) {
  write_file("data/bad.wav", "RIFF but not really a wave file");
  mount_folder();
  O_AUDIO* sound = game->load_sfx("bad.wav", "bad");
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->has_sample());
  EXPECT_FALSE(sound->has_file());
  EXPECT_TRUE(log->has_line("Unable to load data/bad.wav!"));
  EXPECT_EQ(error_code, 0);
}

// Folders are named like files so each loader finds the entry and then fails to open it.
TEST_F(LoadersTest, EntryThatExistsButCannotBeOpened) {
  // A folder is known to PhysFS but cannot be read as a file.
  std::filesystem::create_directories("data/gfx/folder.png");
  std::filesystem::create_directories("data/folder.lua");
  mount_folder();
  EXPECT_EQ(game->load_gfx("folder.png", "f"), nullptr);
  EXPECT_TRUE(log->has_line("### BUG ### Cannot open file 'data/gfx/folder.png'"));
  EXPECT_EQ(game->load_sfx("folder.lua", "f"), nullptr);
  EXPECT_EQ(game->load_font("folder.lua", -24, 0), nullptr);
  EXPECT_EQ(error_code, 0);  // images, sounds and fonts: not fatal
  EXPECT_EQ(game->load_file("folder.lua", "f"), nullptr);
  EXPECT_TRUE(log->has_line("### BUG ### Cannot open file 'data/folder.lua'"));
  // Only load_file makes this failure fatal, with code 3 rather than the 2004 of a missing file.
  EXPECT_EQ(error_code, 3);
  game->tidy();
  std::vector<OBJECT*> made;
  for (int type : {T_IMAGE, T_AUDIO, T_FILE}) game->fetch_object_list(type, &made);
  EXPECT_TRUE(made.empty());
}

TEST_F(LoadersTest, FontsLoadFromTheFolderAndFromTheArchive) {
  write_fonts();
  std::filesystem::create_directories("data/fonts");
  std::filesystem::copy_file("data/Ombrin.otf", "data/fonts/x.otf");
  write_file("data/broken.otf", "not a font");
  mount_folder();
  for (const char* fn : {"Ombrin.otf", "fonts/x.otf"}) {
    ALLEGRO_FONT* font = game->load_font(fn, -24, 0);
    ASSERT_NE(font, nullptr) << fn;
    EXPECT_GT(al_get_text_width(font, "Abc"), 0);  // glyphs read from the kept bytes
    // A size of -24 gives a line height of 24.
    EXPECT_EQ(al_get_font_line_height(font), 24);
    // Each font is destroyed before deinit frees the bytes it reads from.
    al_destroy_font(font);
  }
  EXPECT_EQ(game->load_font("broken.otf", -24, 0), nullptr);
  EXPECT_TRUE(log->has_line("Unable to load data/broken.otf!"));
  EXPECT_EQ(error_code, 0);
  game->deinit();  // frees the bytes the fonts read from
}

TEST_F(LoadersTest, FontFromTheArchiveIsComplementedBack) {
  write_fonts();
  std::ifstream in("data/Ombrin.otf", std::ios::binary);
  std::string otf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  write_archive({{"data/Ombrin.otf", otf}});
  mount_archive();
  ALLEGRO_FONT* font = game->load_font("Ombrin.otf", -12, 0);
  ASSERT_NE(font, nullptr);
  EXPECT_GT(al_get_text_width(font, "Abc"), 0);
  // The font is destroyed before deinit, which frees the bytes it was read from.
  al_destroy_font(font);
  game->deinit();
}

// Live reload: each kind of object takes the file's new bytes; decoded forms are dropped
// or made anew, and a file that cannot be read leaves the old contents in place.
TEST_F(LoadersTest, RereadTakesTheNewBytesAndKeepsTheOldOnesOnFailure) {
  write_file("data/gfx/dot.png", png_bytes(4, 4));
  write_file("data/script/a.lua", "x = 1");
  write_file("data/sfx/tone.wav", wav_bytes(0.1));
  write_file("data/sfx/tone.ogg", "not really ogg");
  mount_folder();
  O_IMAGE* image = game->load_gfx("dot.png", "dot");
  O_FILE* script = game->load_file("script/a.lua", "a");
  O_AUDIO* wav = game->load_sfx("sfx/tone.wav", "tone");
  O_AUDIO* ogg = game->load_sfx("sfx/tone.ogg", "tone_ogg");
  // All four objects are required before their files are changed below.
  ASSERT_TRUE(image && script && wav && ogg);
  ASSERT_NE(image->get_bmp(), nullptr);

  write_file("data/gfx/dot.png", png_bytes(8, 2));
  write_file("data/script/a.lua", "x = 22");
  write_file("data/sfx/tone.wav", wav_bytes(0.2));
  write_file("data/sfx/tone.ogg", "still not ogg");
  for (OBJECT* obj : std::initializer_list<OBJECT*>{image, script, wav, ogg}) {
    // Each file was rewritten with new contents of a different size, so reread must take in the
    // new bytes.
    EXPECT_TRUE(game->reread(obj));
  }
  EXPECT_FALSE(image->has_bmp());  // the next use decodes the new picture
  ASSERT_NE(image->get_bmp(), nullptr);
  EXPECT_EQ(al_get_bitmap_width(image->get_bmp()), 8);
  EXPECT_EQ(file_bytes(script), std::string("x = 22", 7));  // with its terminating zero
  EXPECT_TRUE(wav->has_sample());
  EXPECT_EQ(al_get_sample_length(wav->get_sample()), 8820u);  // 0.2 s at 44100 Hz
  EXPECT_TRUE(ogg->has_file());
  EXPECT_EQ(error_code, 0);

  std::filesystem::remove("data/script/a.lua");
  // With the file gone reread fails and the script keeps the contents it had.
  EXPECT_FALSE(game->reread(script));
  EXPECT_EQ(file_bytes(script), std::string("x = 22", 7));
  EXPECT_FALSE(game->reread(global));  // read from no file
  EXPECT_EQ(error_code, 0);
}

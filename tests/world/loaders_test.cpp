// The loaders on real files: a data folder and a ZIP archive mounted through PhysFS.
#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>

#include "base/log.h"
#include "platform/font_check.h"
#include "support/resource_fixture.h"
#include "objects/audio.h"
#include "objects/file.h"
#include "objects/image.h"

// Adds one helper to ResourceTest; each test writes its files, mounts them, then calls the world
// and device loaders on names relative to data/.
class LoadersTest : public ResourceTest {
 protected:
  // Copies the loaded buffer as exactly get_file_size() bytes, so the loader's added terminating
  // zero and any embedded zeros stay in the result; a 10-byte file gives an 11-character string.
  std::string file_bytes(O_FILE* file) {
    return std::string(reinterpret_cast<char*>(file->get_file()),
                       static_cast<size_t>(file->get_file_size()));
  }
};

// One relative name resolves under data/gfx/ for load_gfx but under data/ for load_file and
// load_sfx, so the PNG and the text file with the same name never get mixed up.
TEST_F(LoadersTest, ImagesLiveUnderGfxAndEverythingElseUnderData) {
  write_file("data/gfx/ui/cursor.png", png_bytes(6, 6));
  write_file("data/ui/cursor.png", "plain text");
  mount_folder();
  O_IMAGE* image = game->world().load_gfx("ui/cursor.png", "cursor");
  ASSERT_NE(image, nullptr);
  // get_png_size reports the stored PNG byte count, which must equal what was written.
  EXPECT_EQ(image->get_png_size(), static_cast<int64_t>(png_bytes(6, 6).size()));
  EXPECT_NE(image->get_bmp(), nullptr);
  EXPECT_STREQ(image->get_str("name"), "cursor");
  EXPECT_FALSE(image->is_broken());

  O_FILE* file = game->world().load_file("ui/cursor.png", "cursor");
  ASSERT_NE(file, nullptr);
  // Eleven characters: the ten of "plain text" plus the zero the loader appends.
  EXPECT_EQ(file_bytes(file), std::string("plain text", 11));
  EXPECT_STREQ(file->get_str("filepath"), "data/ui/cursor.png");

  // load_sfx reads data/ui/cursor.png here; a name not ending in lower-case .wav is kept as raw
  // bytes, so has_file holds even for text.
  O_AUDIO* sound = game->world().load_sfx("ui/cursor.png", "cursor");
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->has_file());
  EXPECT_EQ(game->world().load_file("ui/cursor.png", "cursor") == file,
            false);  // a new object each time
  // None of these loads is fatal.
  EXPECT_EQ(fatal_code(), 0);
}

TEST_F(LoadersTest, TenByteFileGetsATerminatingZero) {
  write_file("data/notes.txt", "0123456789");
  mount_folder();
  O_FILE* file = game->world().load_file("notes.txt", "notes");
  ASSERT_NE(file, nullptr);
  // The size counts the appended zero, so 10 bytes on disk give 11.
  EXPECT_EQ(file->get_file_size(), 11);
  EXPECT_EQ(file->get_file()[10], 0);
  // The type is the name's text from its last dot, dot included.
  EXPECT_STREQ(file->get_file_type(), ".txt");
  EXPECT_STREQ(file->get_str("name"), "notes");
  EXPECT_STREQ(file->get_str("filepath"), "data/notes.txt");
}

// The type runs from the last dot anywhere in the path, not just the file name: "a.b/c" gives
// ".b/c", a name with no dot gives "", and a leading-dot name keeps all of itself.
TEST_F(LoadersTest, ExtensionRunsFromTheLastDot) {
  const struct {
    const char* fn;
    const char* type;
  } cases[] = {{"a.b/c", ".b/c"}, {"noext", ""}, {"x.tar.gz", ".gz"}, {"dir/.hidden", ".hidden"}};
  // Every case file is written before the single mount.
  for (const auto& c : cases) write_file(std::string("data/") + c.fn, "x");
  mount_folder();
  for (const auto& c : cases) {
    O_FILE* file = game->world().load_file(c.fn, "f");
    ASSERT_NE(file, nullptr) << c.fn;
    EXPECT_STREQ(file->get_file_type(), c.type) << c.fn;
  }
}

TEST_F(LoadersTest, ArchiveEntriesAreComplementedAndFolderFilesAreNot) {
  const std::string raw("\x00\x41\xff", 3);
  write_file("data/raw.bin", raw);
  mount_folder();
  // A folder file's bytes, zero and 0xFF included, come back as written with only the terminating
  // zero added.
  EXPECT_EQ(file_bytes(game->world().load_file("raw.bin", "raw")), raw + '\0');
}

TEST_F(LoadersTest, ArchiveBytesAreHandedOnComplemented) {
  // The packer stores complemented bytes; a stored 00 41 FF therefore reads FF BE 00.
  write_archive({{"data/raw.bin", complement(std::string("\x00\x41\xff", 3))},
                 {"data/gfx/pic.png", png_bytes(5, 5)},
                 {"data/door.ogg", wav_bytes(0.05)}});
  mount_archive();
  // The three bytes the loader hands on, then its terminating zero.
  EXPECT_EQ(file_bytes(game->world().load_file("raw.bin", "raw")),
            std::string("\xff\xbe\x00\x00", 4));
  O_IMAGE* image = game->world().load_gfx("pic.png", "pic");
  ASSERT_NE(image, nullptr);
  EXPECT_NE(image->get_bmp(), nullptr);  // the PNG came back whole
  // An OGG entry is kept as raw bytes, as it would be from a folder.
  O_AUDIO* sound = game->world().load_sfx("door.ogg", "door");
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->has_file());
}

// Decoding depends on the exact-case extension: ".wav" becomes a sample and keeps no raw bytes,
// while ".WAV" is kept as bytes only and reports its type in its own case.
TEST_F(LoadersTest, OnlyLowerCaseWavIsDecodedAtLoad) {
  write_file("data/door.wav", wav_bytes(0.1));
  write_file("data/door.WAV", wav_bytes(0.1));
  mount_folder();
  O_AUDIO* wav = game->world().load_sfx("door.wav", "door");
  ASSERT_NE(wav, nullptr);
  EXPECT_TRUE(wav->has_sample());
  EXPECT_FALSE(wav->has_file());
  EXPECT_STREQ(wav->get_file_type(), ".wav");
  O_AUDIO* upper = game->world().load_sfx("door.WAV", "door2");
  ASSERT_NE(upper, nullptr);
  EXPECT_FALSE(upper->has_sample());
  EXPECT_TRUE(upper->has_file());
  EXPECT_STREQ(upper->get_file_type(), ".WAV");
}

TEST_F(LoadersTest, WavArchiveEntryDecodesAfterTheComplement) {
  // A WAV packed in the archive still decodes at load time.
  write_archive({{"data/door.wav", wav_bytes(0.1)}});
  mount_archive();
  O_AUDIO* wav = game->world().load_sfx("door.wav", "door");
  ASSERT_NE(wav, nullptr);
  EXPECT_TRUE(wav->has_sample());
}

// Each loader reports a missing file with its own fatal code (5004 pictures, 4004 sounds, 2004
// plain files, 3004 fonts) and logs the full path it tried.
TEST_F(LoadersTest, MissingFilesAreFatalWithTheLoadersCode) {
  mount_folder();
  const struct {
    const char* path;
    int code;
    bool (*load)(THE_GAME*);
  } cases[] = {
      {"data/gfx/none.png", 5004,
       [](THE_GAME* g) { return g->world().load_gfx("none.png", "n") != nullptr; }},
      {"data/none.ogg", 4004,
       [](THE_GAME* g) { return g->world().load_sfx("none.ogg", "n") != nullptr; }},
      {"data/none.lua", 2004,
       [](THE_GAME* g) { return g->world().load_file("none.lua", "n") != nullptr; }},
      {"data/none.otf", 3004,
       [](THE_GAME* g) { return g->device().load_font("none.otf", -24, 0) != nullptr; }},
  };
  for (const auto& c : cases) {
    // Clearing before each case ties the checked code to this load alone.
    clear_fatal();
    LogReader reader;
    EXPECT_FALSE(c.load(game)) << c.path;
    EXPECT_EQ(fatal_code(), c.code) << c.path;
    EXPECT_TRUE(reader.has_line(std::string("### BUG ### File not found: ") + c.path));
  }
  // After tidy no picture, sound or file object is left, so a failed load leaves nothing in the
  // object lists.
  game->objects().tidy();
  std::vector<OBJECT*> made;
  for (int type : {T_IMAGE, T_AUDIO, T_FILE}) game->objects().fetch_object_list(type, &made);
  EXPECT_TRUE(made.empty());
}

TEST_F(LoadersTest, EmptyFilesGiveObjectsWithoutContents) {
  // Zero-byte files: the picture and the sound still give objects without contents and log that
  // they could not load, while the plain file becomes a single zero byte.
  write_file("data/gfx/empty.png", "");
  write_file("data/empty.ogg", "");
  write_file("data/empty.lua", "");
  mount_folder();
  O_IMAGE* image = game->world().load_gfx("empty.png", "e");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->get_bmp(), nullptr);
  EXPECT_TRUE(log->has_line("Unable to load data/gfx/empty.png!"));
  ASSERT_NE(game->world().load_sfx("empty.ogg", "e"), nullptr);
  EXPECT_TRUE(log->has_line("Unable to load data/empty.ogg!"));
  O_FILE* file = game->world().load_file("empty.lua", "e");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->get_file_size(), 1);
  EXPECT_EQ(file->get_file()[0], 0);
  EXPECT_EQ(fatal_code(), 0);
}

TEST_F(LoadersTest, WavThatDoesNotDecodeKeepsTheObjectWithoutContents) {
  // The .wav name makes the loader try to decode; on failure the object is kept with neither
  // sample nor raw bytes and the failure is only logged.
  write_file("data/bad.wav", "RIFF but not really a wave file");
  mount_folder();
  O_AUDIO* sound = game->world().load_sfx("bad.wav", "bad");
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(sound->has_sample());
  EXPECT_FALSE(sound->has_file());
  EXPECT_TRUE(log->has_line("Unable to load data/bad.wav!"));
  EXPECT_EQ(fatal_code(), 0);
}

// PhysFS knows these names but cannot open them: every loader returns nullptr, and only load_file
// sets a fatal code, 3.
TEST_F(LoadersTest, EntryThatExistsButCannotBeOpened) {
  // A folder is known to PhysFS but cannot be read as a file.
  std::filesystem::create_directories("data/gfx/folder.png");
  std::filesystem::create_directories("data/folder.lua");
  mount_folder();
  EXPECT_EQ(game->world().load_gfx("folder.png", "f"), nullptr);
  EXPECT_TRUE(log->has_line("### BUG ### Cannot open file 'data/gfx/folder.png'"));
  // load_sfx and load_font both look in data/, so folder.lua serves for them too.
  EXPECT_EQ(game->world().load_sfx("folder.lua", "f"), nullptr);
  EXPECT_EQ(game->device().load_font("folder.lua", -24, 0), nullptr);
  EXPECT_EQ(fatal_code(), 0);  // images, sounds and fonts: not fatal
  EXPECT_EQ(game->world().load_file("folder.lua", "f"), nullptr);
  EXPECT_TRUE(log->has_line("### BUG ### Cannot open file 'data/folder.lua'"));
  EXPECT_EQ(fatal_code(), 3);
  // As with missing files, no object survives the failed loads.
  game->objects().tidy();
  std::vector<OBJECT*> made;
  for (int type : {T_IMAGE, T_AUDIO, T_FILE}) game->objects().fetch_object_list(type, &made);
  EXPECT_TRUE(made.empty());
}

TEST_F(LoadersTest, FontsLoadFromTheFolderAndFromTheArchive) {
  // write_fonts supplies data/Ombrin.otf; a copy in a subfolder shows nested paths load too.
  write_fonts();
  std::filesystem::create_directories("data/fonts");
  std::filesystem::copy_file("data/Ombrin.otf", "data/fonts/x.otf");
  write_file("data/broken.otf", "not a font");
  mount_folder();
  for (const char* fn : {"Ombrin.otf", "fonts/x.otf"}) {
    ALLEGRO_FONT* font = game->device().load_font(fn, -24, 0);
    ASSERT_NE(font, nullptr) << fn;
    EXPECT_GT(al_get_text_width(font, "Abc"), 0);  // glyphs read from the kept bytes
    // A requested size of -24 gives a line height of 24 pixels.
    EXPECT_EQ(al_get_font_line_height(font), 24);
    al_destroy_font(font);
  }
  // A file that is not a font gives nullptr and a log line, not a fatal error.
  EXPECT_EQ(game->device().load_font("broken.otf", -24, 0), nullptr);
  EXPECT_TRUE(log->has_line("Unable to load data/broken.otf!"));
  EXPECT_EQ(fatal_code(), 0);
  game->deinit();  // frees the bytes the fonts read from
}

TEST_F(LoadersTest, FontFromTheArchiveIsComplementedBack) {
  write_fonts();
  std::ifstream in("data/Ombrin.otf", std::ios::binary);
  // The font bytes write_fonts wrote, packed into the archive under the same name.
  std::string otf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  write_archive({{"data/Ombrin.otf", otf}});
  mount_archive();
  // The archive copy loads and draws, so its bytes arrive in readable form.
  ALLEGRO_FONT* font = game->device().load_font("Ombrin.otf", -12, 0);
  ASSERT_NE(font, nullptr);
  EXPECT_GT(al_get_text_width(font, "Abc"), 0);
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
  O_IMAGE* image = game->world().load_gfx("dot.png", "dot");
  O_FILE* script = game->world().load_file("script/a.lua", "a");
  O_AUDIO* wav = game->world().load_sfx("sfx/tone.wav", "tone");
  O_AUDIO* ogg = game->world().load_sfx("sfx/tone.ogg", "tone_ogg");
  ASSERT_TRUE(image && script && wav && ogg);
  ASSERT_NE(image->get_bmp(), nullptr);

  // New contents for all four files before rereading: an 8x2 picture, a longer script, a 0.2 s WAV
  // and another non-OGG body.
  write_file("data/gfx/dot.png", png_bytes(8, 2));
  write_file("data/script/a.lua", "x = 22");
  write_file("data/sfx/tone.wav", wav_bytes(0.2));
  write_file("data/sfx/tone.ogg", "still not ogg");
  // reread returns true for each object whose file could be read again.
  for (OBJECT* obj : std::initializer_list<OBJECT*>{image, script, wav, ogg}) {
    EXPECT_TRUE(game->world().reread(obj));
  }
  EXPECT_FALSE(image->has_bmp());  // the next use decodes the new picture
  ASSERT_NE(image->get_bmp(), nullptr);
  // The newly decoded bitmap has the new width 8, not the old 4.
  EXPECT_EQ(al_get_bitmap_width(image->get_bmp()), 8);
  EXPECT_EQ(file_bytes(script), std::string("x = 22", 7));  // with its terminating zero
  EXPECT_TRUE(wav->has_sample());
  EXPECT_EQ(al_get_sample_length(wav->get_sample()), 8820u);  // 0.2 s at 44100 Hz
  // The .ogg sound holds raw bytes again after its reread.
  EXPECT_TRUE(ogg->has_file());
  EXPECT_EQ(fatal_code(), 0);

  // With the script file gone, reread fails and the object keeps the bytes it had.
  std::filesystem::remove("data/script/a.lua");
  EXPECT_FALSE(game->world().reread(script));
  EXPECT_EQ(file_bytes(script), std::string("x = 22", 7));
  EXPECT_FALSE(game->world().reread(global));  // read from no file
  EXPECT_EQ(fatal_code(), 0);
}

// A bitmap font in FreeType's BDF text form: "." one pixel, "_" `wide` pixels across.
static std::string bdf_font(int wide) {
  // BDF writes each bitmap row in hex padded to whole bytes: (wide + 7) / 8 bytes of two digits,
  // all F so every pixel is set; wide 200 gives 25 bytes, 50 digits.
  std::string row((static_cast<size_t>(wide) + 7) / 8 * 2, 'F');
  // FONTBOUNDINGBOX is width, height, x offset, y offset; the box is as wide as the underscore.
  std::string box = std::to_string(wide) + " 16 0 -2";
  // Two glyphs: the period (code 46) advances 8 pixels and sets one, the underscore (code 95)
  // advances and sets wide pixels in one row.
  return "STARTFONT 2.1\nFONT -test-wide-medium-r-normal--16-160-75-75-c-80-iso10646-1\n"
         "SIZE 16 75 75\nFONTBOUNDINGBOX " +
         box +
         "\n"
         "STARTPROPERTIES 2\nFONT_ASCENT 14\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 2\n"
         "STARTCHAR period\nENCODING 46\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 1 1 0 0\nBITMAP\n80\n"
         "ENDCHAR\nSTARTCHAR underscore\nENCODING 95\nSWIDTH 500 0\nDWIDTH " +
         std::to_string(wide) + " 0\nBBX " + std::to_string(wide) + " 1 0 0\nBITMAP\n" + row +
         "\nENDCHAR\nENDFONT\n";
}

// The font add-on sizes its glyph pages from the first glyph drawn and used to end the
// process when a later glyph was wider than the page; a glyph too big for any page is
// refused with the font.
TEST_F(LoadersTest, FontsWithWideGlyphsDrawOrAreRefused) {
  // Widths 200, 1000 and 2040 must load; 3000 must be refused.
  struct CASE {
    int wide;
    bool loads;
  } cases[] = {{200, true}, {1000, true}, {2040, true}, {3000, false}};
  for (const CASE& c : cases) {
    std::string fn = "wide" + std::to_string(c.wide) + ".bdf";
    write_file("data/" + fn, bdf_font(c.wide));
  }
  mount_folder();
  ALLEGRO_STATE state;
  // Saving the bitmap flags and target lets the test draw into a memory bitmap and put both back
  // at the end.
  al_store_state(&state, ALLEGRO_STATE_NEW_BITMAP_PARAMETERS | ALLEGRO_STATE_TARGET_BITMAP);
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  // A 64x16 canvas is far narrower than the wide glyphs, so drawing must cope with glyphs wider
  // than the target.
  ALLEGRO_BITMAP* canvas = al_create_bitmap(64, 16);
  al_set_target_bitmap(canvas);
  for (const CASE& c : cases) {
    std::string fn = "wide" + std::to_string(c.wide) + ".bdf";
    ALLEGRO_FONT* font = game->device().load_font(fn.c_str(), 16, 0);
    EXPECT_EQ(font != nullptr, c.loads) << fn;
    if (!font) {
      // A refused font leaves this log line naming its file.
      EXPECT_TRUE(log->has_line("### BUG ### Font data/" + fn +
                                " has a glyph of 3004 pixels; "
                                "at most 2048 can be drawn"));
      continue;
    }
    EXPECT_EQ(al_get_text_width(font, "."), 8);  // the first glyph makes the first page
    // The period's 8 pixels plus the underscore's advance: 8 + 200 = 208 in the first case.
    EXPECT_EQ(al_get_text_width(font, "._"), 8 + c.wide) << fn;
    // Draws a wide glyph after the period has started the first page.
    al_draw_text(font, al_map_rgb(255, 255, 255), 0, 0, 0, "_._");
    game->device().unload_font(font);
  }
  al_restore_state(&state);
  // The canvas is destroyed only after the earlier target is back.
  al_destroy_bitmap(canvas);
  EXPECT_EQ(fatal_code(), 0);
}

// The fixed font's TGA picture: a header the image add-on would trust to its own ruin is
// refused with the reason; the real grid loads.
TEST_F(LoadersTest, FixedFontPictureHeaderIsCheckedBeforeAllegroReadsIt) {
  // Builds an 18-byte TGA header with image type at byte 2, width at 12-13 and height at 14-15
  // little-endian, bit depth at 16 and every other field zero, then 64 zero bytes of body.
  auto tga = [](int kind, int width, int height, int depth) {
    std::string h(18, '\0');
    h[2] = static_cast<char>(kind);
    h[12] = static_cast<char>(width & 255), h[13] = static_cast<char>(width >> 8);
    h[14] = static_cast<char>(height & 255), h[15] = static_cast<char>(height >> 8);
    h[16] = static_cast<char>(depth);
    return h + std::string(64, '\0');
  };
  // Each bad picture is paired with the reason the log must give.
  struct CASE {
    const char* name;
    std::string bytes;
    const char* fault;
  } cases[] = {
      {"short", std::string(10, '\0'), "shorter than its header"},
      {"no_height", tga(2, 60241, 0, 32), "no pixels"},
      {"huge", tga(2, 8000, 8000, 32), "too big for a font"},
      {"odd_type", tga(7, 8, 8, 32), "not a picture type TGA knows"},
      {"odd_depth", tga(2, 8, 8, 7), "unknown pixel depth"},
      {"no_map", tga(1, 8, 8, 8), "broken colour map"},
  };
  write_fonts();
  // The real fixed_font.tga comes from write_fonts; the bad pictures sit beside it.
  for (const CASE& c : cases) write_file(std::string("data/") + c.name + ".tga", c.bytes);
  mount_folder();
  for (const CASE& c : cases) {
    std::string path = std::string("data/") + c.name + ".tga";
    // load_grid_font takes the full data/ path and returns nullptr for each bad header.
    EXPECT_EQ(load_grid_font(path.c_str()), nullptr) << c.name;
    EXPECT_TRUE(log->has_line("### BUG ### Font picture " + path + ": " + c.fault)) << c.name;
  }
  ALLEGRO_FONT* fixed = load_grid_font("data/fixed_font.tga");
  ASSERT_NE(fixed, nullptr);
  EXPECT_GT(al_get_text_width(fixed, "Abc"), 0);
  al_destroy_font(fixed);
}

// WAV chunks are walked before Allegro's reader follows their lengths: a length that
// would walk backwards (a load that never ends) or past the end is refused with the
// reason, a data chunk longer than the file is cut to what is there.
TEST_F(LoadersTest, WavChunksAreCheckedBeforeAllegroReadsThem) {
  // Offsets the cases patch: "WAVE" at 8, the format chunk at 12 with its length at 16, format tag
  // at 20, channels at 22, sample rate at 24, bits per sample at 34, and the data chunk from 36.
  std::string good = wav_bytes(0.1);  // RIFF, WAVE, "fmt " of 16 bytes, "data"
  // Copies the good file and overwrites bytes.size() bytes starting at offset at.
  auto patched = [&](size_t at, const std::string& bytes) {
    std::string copy = good;
    return copy.replace(at, bytes.size(), bytes);
  };
  // Inserts a bare chunk header, id plus 4-byte little-endian length, right after the 12-byte RIFF
  // header, with no body behind it.
  auto with_chunk = [&](const std::string& id, const std::string& length) {
    return good.substr(0, 12) + id + length + good.substr(12);
  };
  // A null fault means the file must decode; the half-length file and the one without its format
  // chunk both do. "backwards" declares 0xFFFFFFF8 bytes and "past_end" 65536, both beyond the
  // file.
  struct CASE {
    const char* name;
    std::string bytes;
    const char* fault;  // none: decodes
  } cases[] = {
      {"good", good, nullptr},
      {"cut", good.substr(0, good.size() / 2), nullptr},
      {"no_format", good.substr(0, 12) + good.substr(36), nullptr},
      {"backwards", with_chunk("LIST", std::string("\xf8\xff\xff\xff", 4)),
       "a chunk longer than the file"},
      {"past_end", with_chunk("LIST", std::string("\x00\x00\x01\x00", 4)),
       "a chunk longer than the file"},
      {"float", patched(20, std::string("\x03\x00", 2)), "not PCM"},
      {"six_channels", patched(22, std::string("\x06\x00", 2)), "neither mono nor stereo"},
      {"no_rate", patched(24, std::string(4, '\0')), "no usable sample rate"},
      {"32_bits", patched(34, std::string("\x20\x00", 2)), "neither 8 nor 16 bits a sample"},
      {"short_format", patched(16, std::string("\x0c\x00\x00\x00", 4)), "a format chunk too short"},
      {"no_data", good.substr(0, 36), "no data chunk"},
      {"not_wave", patched(8, "AVI "), "not a RIFF WAVE file"},
  };
  for (const CASE& c : cases) write_file(std::string("data/") + c.name + ".wav", c.bytes);
  mount_folder();
  for (const CASE& c : cases) {
    O_AUDIO* sound = game->world().load_sfx((std::string(c.name) + ".wav").c_str(), c.name);
    ASSERT_NE(sound, nullptr) << c.name;  // the object stays, with or without contents
    // A sample exists exactly when no fault is expected.
    EXPECT_EQ(sound->has_sample(), c.fault == nullptr) << c.name;
    if (c.fault) {
      // Each refusal logs the sound's path and the reason.
      EXPECT_TRUE(
          log->has_line(std::string("### BUG ### Sound data/") + c.name + ".wav: " + c.fault))
          << c.name;
    }
  }
  // No WAV problem is fatal.
  EXPECT_EQ(fatal_code(), 0);
}

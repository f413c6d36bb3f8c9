/*
 * Gives each resource test a clean game with its global object, Allegro's image, font, TTF, audio
 * and codec add-ons, and a LogReader. Tests can switch file access to PhysFS over the scratch
 * folder or over "drune.dat", and can start real game output when a display exists. The static
 * makers write real PNG, WAV, TGA font and ZIP bytes: each image or sound is saved to a temporary
 * file through Allegro's standard file access, read back and deleted. TearDown undoes SetUp in
 * reverse and compares the instance counters last.
 */
#include "support/resource_fixture.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_acodec.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_physfs.h>
#include <physfs.h>
#include <dlfcn.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/log.h"
#include "scripting/scribe.h"

namespace fs = std::filesystem;

// Sanitizer builds: the X11 display thread of Allegro and the GLX driver keep a few
// allocations for good after a display is destroyed; the same list as tests/e2e/lsan.supp.
extern "C" __attribute__((used)) const char* __lsan_default_suppressions() {
  // Each line names one leak pattern in the sanitizer's suppression format.
  return "leak:al_create_thread\nleak:_al_xglx_config_select_visual\nleak:XGetVisualInfo\n"
         "leak:libGLX_mesa.so\nleak:libLLVM\nleak:swrast_dri.so\n";
}

static std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs `save` with Allegro's plain file access, whatever the test has mounted.
template <typename F>
static std::string saved_bytes(const char* path, F save) {
  // Saving must reach the real disk even while PhysFS is mounted, so the previous interface is put
  // back afterwards.
  const ALLEGRO_FILE_INTERFACE* previous = al_get_new_file_interface();
  al_set_standard_file_interface();
  save(path);
  al_set_new_file_interface(previous);
  std::string bytes = read_bytes(path);
  // The temporary file is deleted once its bytes are read, so it never shows up in a mounted
  // folder.
  std::remove(path);
  return bytes;
}

void ResourceTest::SetUp() {
#ifdef __SANITIZE_ADDRESS__
  // Mesa unloads its driver with the display, before the leak check, leaving leaks that no
  // suppression can name; kept loaded, they are named and suppressed.
  static void* keep_driver =
      dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
  (void)keep_driver;
#endif
  // Allegro stays installed across tests; the add-on initialisers are simply called again each
  // time.
  if (!al_is_system_installed()) al_install_system(ALLEGRO_VERSION_INT, atexit);
  al_init_image_addon();
  al_init_font_addon();
  al_init_ttf_addon();
  if (!al_is_audio_installed()) al_install_audio();
  al_init_acodec_addon();
  std::error_code ignored;
  // Files from an earlier test in the same binary would otherwise still be there, since all tests
  // share one scratch folder.
  fs::remove_all("data", ignored);
  fs::remove("drune.dat", ignored);
  counts = InstanceCounts();
  clear_fatal();
  game = THE_GAME::inst();
  game->open_scripts("");
  game->world().set_global();
  global = game->world().get_global_obj();
  // Created after open_scripts, so the reader holds only lines from the test itself.
  log = new LogReader;
}

void ResourceTest::TearDown() {
  delete log;
  // A started game owns its display and fonts and is shut down through deinit; otherwise only its
  // objects are freed.
  if (output) {
    game->deinit();  // also frees the memory the fonts read from
  } else {
    game->objects().tidy();
    game->objects().delete_all_objects();
  }
  game->close_scripts();
  delete game;
  clear_fatal();
  // The standard interface is restored before PhysFS is shut down, so no later file access goes
  // through it.
  if (physfs) {
    al_set_standard_file_interface();
    PHYSFS_deinit();
  }
  counts.expect_unchanged();
}

void ResourceTest::mount_folder() {
  ASSERT_TRUE(PHYSFS_init(nullptr));
  physfs = true;
  // The last argument 1 appends the path to the end of the search path.
  ASSERT_TRUE(PHYSFS_mount(fs::current_path().c_str(), nullptr, 1));
  al_set_physfs_file_interface();
}

void ResourceTest::mount_archive() {
  ASSERT_TRUE(PHYSFS_init(nullptr));
  physfs = true;
  ASSERT_TRUE(PHYSFS_mount("drune.dat", nullptr, 1))
      << PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
  al_set_physfs_file_interface();
}

bool ResourceTest::start_game_output(bool windowed) {
  // Returns false without an X display, before any file is written or mounted.
  if (!std::getenv("DISPLAY")) return false;
  write_fonts();
  mount_folder();
  // The flag is set on the global object before init, which reads it.
  global->set("windowed", windowed);
  output = true;
  return game->init();
}

void ResourceTest::write_file(const std::string& path, const std::string& bytes) {
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ResourceTest::write_archive(const std::vector<std::pair<std::string, std::string>>& entries,
                                 const std::vector<std::string>& plain) {
  int err = 0;
  zip_t* zip = zip_open("drune.dat", ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(zip, nullptr);
  std::vector<std::string> stored;
  // With capacity reserved, push_back never reallocates, so every data() pointer handed to
  // zip_source_buffer stays valid until zip_close.
  stored.reserve(entries.size());  // the sources read from these strings at zip_close
  for (const auto& [name, bytes] : entries) {
    bool keep = std::find(plain.begin(), plain.end(), name) != plain.end();
    // Entries not named in `plain` are stored with every byte inverted.
    stored.push_back(keep ? bytes : complement(bytes));
    zip_source_t* src = zip_source_buffer(zip, stored.back().data(), stored.back().size(), 0);
    // A repeated name replaces the earlier entry because of ZIP_FL_OVERWRITE.
    ASSERT_GE(zip_file_add(zip, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
  }
  ASSERT_EQ(zip_close(zip), 0);
}

void ResourceTest::write_fonts() {
  // A grid of 95 glyphs on a magenta background, the layout Allegro's bitmap-font loader reads.
  std::string tga = saved_bytes("fixed_font_tmp.tga", [](const char* path) {
    const int gw = 8, gh = 12, cols = 16, rows = 6;
    int flags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    // Each cell is 8 by 12 with a one-pixel magenta border around it: 16 × 9 + 1 = 145 wide and 6
    // × 13 + 1 = 79 tall.
    ALLEGRO_BITMAP* bmp = al_create_bitmap(cols * (gw + 1) + 1, rows * (gh + 1) + 1);
    al_set_new_bitmap_flags(flags);
    ALLEGRO_BITMAP* previous = al_get_target_bitmap();
    al_set_target_bitmap(bmp);
    al_clear_to_color(al_map_rgb(255, 0, 255));
    for (int i = 0; i < 95; ++i) {
      // For glyph 17: column 1 and row 1 give x0 = 1 + 9 = 10 and y0 = 1 + 13 = 14.
      int x0 = 1 + (i % cols) * (gw + 1), y0 = 1 + (i / cols) * (gh + 1);
      for (int y = 0; y < gh; ++y) {
        for (int x = 0; x < gw; ++x) al_put_pixel(x0 + x, y0 + y, al_map_rgb(255, 255, 255));
      }
    }
    al_set_target_bitmap(previous);
    al_save_bitmap(path, bmp);
    al_destroy_bitmap(bmp);
  });
  write_file("data/fixed_font.tga", tga);
  std::string fixture = std::string(TEST_BINARY_DIR) + "/../fixtures/Ombrin.otf";
  std::string system_font =
      "/usr/share/texmf/fonts/opentype/public/tex-gyre/texgyreadventor-regular.otf";
  // The system font is used only when the fixture font is not found.
  write_file("data/Ombrin.otf", read_bytes(fs::exists(fixture) ? fixture : system_font));
}

std::string ResourceTest::png_bytes(int w, int h, unsigned char r, unsigned char g,
                                    unsigned char b) {
  return saved_bytes("image_tmp.png", [w, h, r, g, b](const char* path) {
    int flags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    ALLEGRO_BITMAP* bmp = al_create_bitmap(w, h);
    al_set_new_bitmap_flags(flags);
    ALLEGRO_BITMAP* previous = al_get_target_bitmap();
    al_set_target_bitmap(bmp);
    al_clear_to_color(al_map_rgba(r, g, b, 255));
    al_set_target_bitmap(previous);
    al_save_bitmap(path, bmp);
    al_destroy_bitmap(bmp);
  });
}

std::string ResourceTest::wav_bytes(double seconds) {
  return saved_bytes("sound_tmp.wav", [seconds](const char* path) {
    // For 0.5 s this gives 22050 frames; the stereo buffer then holds 44100 samples of 16 bits.
    unsigned frames = static_cast<unsigned>(seconds * 44100);
    auto* pcm = static_cast<int16_t*>(al_malloc(frames * 2 * sizeof(int16_t)));
    for (unsigned i = 0; i < frames; ++i) {
      // A 440 Hz sine at amplitude 8000, well inside the int16 range, written to both channels of
      // each frame.
      auto v = static_cast<int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / 44100));
      pcm[2 * i] = pcm[2 * i + 1] = v;
    }
    ALLEGRO_SAMPLE* spl = al_create_sample(pcm, frames, 44100, ALLEGRO_AUDIO_DEPTH_INT16,
                                           ALLEGRO_CHANNEL_CONF_2, true);
    al_save_sample(path, spl);
    al_destroy_sample(spl);
  });
}

std::string ResourceTest::complement(std::string bytes) {
  for (char& c : bytes) c = static_cast<char>(~c);
  return bytes;
}

unsigned char* ResourceTest::al_copy(const std::string& bytes) {
  // Empty input still allocates one byte, so the caller gets a buffer it can free either way.
  auto* copy = static_cast<unsigned char*>(al_malloc(bytes.size() ? bytes.size() : 1));
  std::memcpy(copy, bytes.data(), bytes.size());
  return copy;
}

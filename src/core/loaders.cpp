// The loaders: files under "data/" read whole through Allegro's file access (PhysFS) into
// image, sound and file objects, or into a TrueType font. Entries of the archive
// "drune.dat" are stored byte-complemented; the complement is undone right after reading.
#include <allegro5/allegro.h>
#include <allegro5/allegro_audio.h>
#include <allegro5/allegro_memfile.h>
#include <allegro5/allegro_ttf.h>
#include <physfs.h>

#include <cstring>
#include <string>

#include "core/error_code.h"
#include "core/font_check.h"
#include "core/game.h"
#include "core/utils.h"
#include "core/wav_check.h"
#include "objects/audio.h"
#include "objects/file.h"
#include "objects/image.h"

namespace {

constexpr int NOT_FOUND_FILE = 2004;
constexpr int NOT_FOUND_FONT = 3004;
constexpr int NOT_FOUND_SOUND = 4004;
constexpr int NOT_FOUND_IMAGE = 5004;
constexpr int CANNOT_OPEN_FILE = 3;

enum class READ_RESULT { OK, CANNOT_OPEN, NO_MEMORY };

struct FILE_BYTES {
  unsigned char* bytes = nullptr;  // al_malloc'ed; none for an empty file
  int64_t size = 0;                // bytes read, without the extra zero
};

std::string data_path(const char* prefix, const char* fn) {
  return std::string(prefix) + (fn ? fn : "");
}

// Known to PhysFS; otherwise the flagged line and the loader's error code.
bool file_exists(const std::string& path, int code) {
  if (PHYSFS_exists(path.c_str())) return true;
  log_bug("File not found: %s", path.c_str());
  error_code = code;
  return false;
}

bool from_archive(const std::string& path) {
  const char* dir = PHYSFS_getRealDir(path.c_str());
  return dir && !str_cmp(dir, "drune.dat");
}

// Reads the whole file; `zero_end` adds one zero byte after the contents. An empty file
// without `zero_end` gives no bytes and counts as no memory (no contents).
READ_RESULT read_whole_file(const std::string& path, bool zero_end, FILE_BYTES* out) {
  bool complemented = from_archive(path);
  ALLEGRO_FILE* f = al_fopen(path.c_str(), "rb");
  if (!f) return READ_RESULT::CANNOT_OPEN;
  int64_t size = al_fsize(f);
  if (size < 0) {
    al_fclose(f);
    return READ_RESULT::CANNOT_OPEN;
  }
  size_t wanted = static_cast<size_t>(size) + (zero_end ? 1 : 0);
  unsigned char* bytes = wanted > 0 ? static_cast<unsigned char*>(al_malloc(wanted)) : nullptr;
  if (!bytes) {
    al_fclose(f);
    return READ_RESULT::NO_MEMORY;
  }
  size_t got = al_fread(f, bytes, static_cast<size_t>(size));
  bool failed = got < static_cast<size_t>(size) || al_ferror(f);
  al_fclose(f);
  if (failed) {  // a short read (a folder, an I/O error) counts as a file that cannot be opened
    al_free(bytes);
    return READ_RESULT::CANNOT_OPEN;
  }
  if (complemented) decrypt_data(bytes, static_cast<int64_t>(got));
  if (zero_end) bytes[got] = 0;  // the zero itself is never complemented
  out->bytes = bytes;
  out->size = static_cast<int64_t>(got);
  return READ_RESULT::OK;
}

// The font's own file name: the last folder part is dropped unless a dot came before it.
std::string font_file_name(const char* fn) {
  std::string base;
  std::string ext;
  bool in_ext = false;
  for (const char* c = fn ? fn : ""; *c; ++c) {
    if (*c == '.') {
      ext = ".";
      in_ext = true;
    } else if (*c == '/' && !in_ext) {
      base = "/";
    } else if (in_ext) {
      ext += *c;
    } else {
      base += *c;
    }
  }
  return base + ext;
}

ALLEGRO_SAMPLE* decode_wav(unsigned char* bytes, int64_t size, const std::string& path) {
  if (!bytes) return nullptr;
  if (const char* fault = check_wav(bytes, size)) {
    log_bug("Sound %s: %s", path.c_str(), fault);
    return nullptr;
  }
  ALLEGRO_FILE* memfile = al_open_memfile(bytes, size, "rb");
  if (!memfile) return nullptr;
  ALLEGRO_SAMPLE* sample = al_load_sample_f(memfile, ".wav");
  al_fclose(memfile);
  return sample;
}

}  // namespace

// Steps 4 and 5 of every object loader: a pending object of `type` cast to its class.
template <typename T>
static T* new_resource(THE_GAME* game, int type, T* (OBJECT::*cast)(), const char* what,
                       const char* cast_name, const char* fn) {
  OBJECT* obj = game->create_object(type);
  if (!obj) {
    game->log("Unable to create a new object for %s %s.", what, fn);
    return nullptr;
  }
  T* typed = (obj->*cast)();
  if (!typed) {
    game->log("Created object couldn't be cast to %s (%s).", cast_name, fn);
    game->destroy_object(obj);
  }
  return typed;
}

O_IMAGE* THE_GAME::load_gfx(const char* fn, const char* name) {
  std::string path = data_path("data/gfx/", fn);
  if (!file_exists(path, NOT_FOUND_IMAGE)) return nullptr;
  const char* shown = fn ? fn : "";
  O_IMAGE* image = new_resource(this, T_IMAGE, &OBJECT::to_image, "image", "IMAGE", shown);
  if (!image) return nullptr;
  FILE_BYTES data;
  READ_RESULT result = read_whole_file(path, false, &data);
  if (result == READ_RESULT::CANNOT_OPEN) {
    log_bug("Cannot open file '%s'", path.c_str());  // not fatal for images
    destroy_object(image);
    return nullptr;
  }
  if (result == READ_RESULT::NO_MEMORY) log("Unable to load %s!", path.c_str());
  image->set_png(data.bytes, data.size);
  image->set_source(path);
  image->set("name", name);
  init_object(image);
  return image;
}

O_AUDIO* THE_GAME::load_sfx(const char* fn, const char* name) {
  std::string path = data_path("data/", fn);
  if (!file_exists(path, NOT_FOUND_SOUND)) return nullptr;
  const char* shown = fn ? fn : "";
  O_AUDIO* audio = new_resource(this, T_AUDIO, &OBJECT::to_audio, "audio", "AUDIO", shown);
  if (!audio) return nullptr;
  audio->set_file_type(extension_of(fn));
  FILE_BYTES data;
  READ_RESULT result = read_whole_file(path, false, &data);
  if (result == READ_RESULT::CANNOT_OPEN) {
    log_bug("Cannot open file '%s'", path.c_str());  // not fatal for sounds
    destroy_object(audio);
    return nullptr;
  }
  if (std::strcmp(audio->get_file_type(), ".wav") == 0) {
    audio->set_sample(decode_wav(data.bytes, data.size, path));
    if (data.bytes) al_free(data.bytes);
  } else {
    audio->set_file(data.bytes, data.size);
  }
  if (!audio->has_file() && !audio->has_sample()) log("Unable to load %s!", path.c_str());
  audio->set_source(path);
  audio->set("name", name);
  init_object(audio);
  return audio;
}

O_FILE* THE_GAME::load_file(const char* fn, const char* name) {
  std::string path = data_path("data/", fn);
  if (!file_exists(path, NOT_FOUND_FILE)) return nullptr;
  const char* shown = fn ? fn : "";
  O_FILE* file = new_resource(this, T_FILE, &OBJECT::to_file, "file", "FILE", shown);
  if (!file) return nullptr;
  FILE_BYTES data;
  READ_RESULT result = read_whole_file(path, true, &data);
  if (result == READ_RESULT::CANNOT_OPEN) {
    log_bug("Cannot open file '%s'", path.c_str());
    error_code = CANNOT_OPEN_FILE;
    destroy_object(file);
    return nullptr;
  }
  if (result == READ_RESULT::NO_MEMORY) log("Unable to load %s!", path.c_str());
  // The size counts the terminating zero, so scripts can be read as C strings.
  file->set_contents(data.bytes, data.bytes ? data.size + 1 : 0, extension_of(fn));
  file->set("name", name);
  file->set("filepath", path.c_str());
  init_object(file);
  return file;
}

ALLEGRO_FONT* THE_GAME::load_font(const char* fn, int size, int flags) {
  std::string path = data_path("data/", fn);
  if (!file_exists(path, NOT_FOUND_FONT)) return nullptr;
  FILE_BYTES data;
  READ_RESULT result = read_whole_file(path, false, &data);
  if (result == READ_RESULT::CANNOT_OPEN) {
    log_bug("Cannot open file '%s'", path.c_str());  // not fatal: set-up reports the font
    return nullptr;
  }
  int cell = largest_glyph_cell(data.bytes, static_cast<size_t>(data.size), size, flags);
  bool drawable = cell <= MAX_GLYPH_CELL;  // else refused below like an unreadable font
  if (!drawable) {
    log_bug("Font %s has a glyph of %d pixels; at most %d can be drawn", path.c_str(), cell,
            MAX_GLYPH_CELL);
  }
  ALLEGRO_FILE* memfile =
      data.bytes && drawable ? al_open_memfile(data.bytes, data.size, "rb") : nullptr;
  ALLEGRO_FONT* loaded_font = nullptr;
  if (memfile) {
    GLYPH_PAGE_SIZE pages(cell);  // room for the largest glyph on every page
    // The font owns the memory file from here on (FreeType closes it even on failure).
    loaded_font = al_load_ttf_font_f(memfile, font_file_name(fn).c_str(), size, flags);
  }
  if (!loaded_font) {
    if (data.bytes) al_free(data.bytes);
    log("Unable to load %s!", path.c_str());
    return nullptr;
  }
  font_buffers.emplace_back(loaded_font, data.bytes);  // read by the font until it goes
  return loaded_font;
}

void THE_GAME::unload_font(ALLEGRO_FONT* loaded) {
  if (!loaded) return;
  al_destroy_font(loaded);
  for (auto it = font_buffers.begin(); it != font_buffers.end(); ++it) {
    if (it->first != loaded) continue;
    al_free(it->second);
    font_buffers.erase(it);
    return;
  }
}

// Live reload: the object's file read again from the data; the old contents stay when
// the new ones cannot be read. Decoded pictures and sounds are dropped or made anew.
bool THE_GAME::reread(OBJECT* obj) {
  O_FILE* file = obj ? obj->to_file() : nullptr;
  O_IMAGE* image = obj ? obj->to_image() : nullptr;
  O_AUDIO* audio = obj ? obj->to_audio() : nullptr;
  std::string path = file    ? (file->get_str("filepath") ? file->get_str("filepath") : "")
                     : image ? image->get_source()
                     : audio ? audio->get_source()
                             : "";
  if (path.empty()) return false;
  FILE_BYTES data;
  if (!PHYSFS_isInit() || !PHYSFS_exists(path.c_str()) ||
      read_whole_file(path, file != nullptr, &data) != READ_RESULT::OK || !data.bytes) {
    log_bug("Cannot read %s again", path.c_str());
    return false;
  }
  if (file) {
    std::string type = file->get_file_type();
    file->set_contents(data.bytes, data.size + 1, type.c_str());
  } else if (image) {
    image->set_png(data.bytes, data.size);
  } else if (std::strcmp(audio->get_file_type(), ".wav") == 0) {
    audio->set_sample(decode_wav(data.bytes, data.size, path));
    al_free(data.bytes);
    if (!audio->has_sample()) log("Unable to load %s!", path.c_str());
  } else {
    audio->set_file(data.bytes, data.size);
  }
  return true;
}

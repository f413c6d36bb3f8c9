// The loaders: files under "data/" read whole (platform/data_file.h) into image, sound
// and file objects, and read again when they change.
#include <allegro5/allegro.h>
#include <physfs.h>

#include <cstring>
#include <string>

#include "base/log.h"
#include "base/utils.h"
#include "platform/data_file.h"
#include "world/world.h"
#include "objects/audio.h"
#include "objects/file.h"
#include "objects/image.h"

namespace {

// Codes passed with the path to data_file_exists, one for each of the three loaders, and
// CANNOT_OPEN_FILE to report_fatal when a plain file cannot be opened; what they mean is up to
// those callees.
constexpr int NOT_FOUND_FILE = 2004;
constexpr int NOT_FOUND_SOUND = 4004;
constexpr int NOT_FOUND_IMAGE = 5004;
constexpr int CANNOT_OPEN_FILE = 3;

// A null fn gives the bare prefix, so load_gfx(nullptr, ...) checks "data/gfx/" itself.
std::string data_path(const char* prefix, const char* fn) {
  return std::string(prefix) + (fn ? fn : "");
}

}  // namespace

// Steps 4 and 5 of every object loader: a pending object of `type` cast to its class.
template <typename T>
static T* new_resource(WORLD* world, int type, T* (OBJECT::*cast)(), const char* what,
                       const char* cast_name, const char* fn) {
  // When the cast fails, the new object is destroyed before returning, so nothing stays in the
  // table with the wrong type; the caller sees null either way.
  OBJECT* obj = world->objects().create_object(type);
  if (!obj) {
    log_line("Unable to create a new object for %s %s.", what, fn);
    return nullptr;
  }
  T* typed = (obj->*cast)();
  if (!typed) {
    log_line("Created object couldn't be cast to %s (%s).", cast_name, fn);
    world->destroy_object(obj);
  }
  return typed;
}

// The existence check comes before the object is made, so a missing file creates nothing. The
// object is made before the read and destroyed again if the file cannot be opened.
O_IMAGE* WORLD::load_gfx(const char* fn, const char* name) {
  std::string path = data_path("data/gfx/", fn);
  if (!data_file_exists(path, NOT_FOUND_IMAGE)) return nullptr;
  const char* shown = fn ? fn : "";
  O_IMAGE* image = new_resource(this, T_IMAGE, &OBJECT::to_image, "image", "IMAGE", shown);
  if (!image) return nullptr;
  FILE_BYTES data;
  READ_RESULT result = read_data_file(path, false, &data);
  if (result == READ_RESULT::CANNOT_OPEN) {
    log_bug("Cannot open file '%s'", path.c_str());  // not fatal for images
    destroy_object(image);
    return nullptr;
  }
  // NO_MEMORY is only logged: the object is still kept, named and initialised, and set_png gets
  // whatever data holds.
  if (result == READ_RESULT::NO_MEMORY) log_line("Unable to load %s!", path.c_str());
  image->set_png(data.bytes, data.size);
  // The source is recorded so that reread and the save code can find the file again.
  image->set_source(path);
  image->set("name", name);
  table->init_object(image);
  return image;
}

O_AUDIO* WORLD::load_sfx(const char* fn, const char* name) {
  std::string path = data_path("data/", fn);
  if (!data_file_exists(path, NOT_FOUND_SOUND)) return nullptr;
  const char* shown = fn ? fn : "";
  O_AUDIO* audio = new_resource(this, T_AUDIO, &OBJECT::to_audio, "audio", "AUDIO", shown);
  if (!audio) return nullptr;
  // The extension decides below whether the bytes are decoded now (".wav") or handed over raw.
  audio->set_file_type(extension_of(fn));
  FILE_BYTES data;
  READ_RESULT result = read_data_file(path, false, &data);
  if (result == READ_RESULT::CANNOT_OPEN) {
    log_bug("Cannot open file '%s'", path.c_str());  // not fatal for sounds
    destroy_object(audio);
    return nullptr;
  }
  // A ".wav" is decoded to a sample and its raw buffer freed here. Any other type passes the
  // buffer to set_file, and it is not freed here.
  if (std::strcmp(audio->get_file_type(), ".wav") == 0) {
    audio->set_sample(decode_wav(data.bytes, data.size, path));
    if (data.bytes) al_free(data.bytes);
  } else {
    audio->set_file(data.bytes, data.size);
  }
  // The load counts as failed only when there is neither a file nor a sample, and even then the
  // object is kept.
  if (!audio->has_file() && !audio->has_sample()) log_line("Unable to load %s!", path.c_str());
  audio->set_source(path);
  audio->set("name", name);
  table->init_object(audio);
  return audio;
}

O_FILE* WORLD::load_file(const char* fn, const char* name) {
  std::string path = data_path("data/", fn);
  if (!data_file_exists(path, NOT_FOUND_FILE)) return nullptr;
  const char* shown = fn ? fn : "";
  O_FILE* file = new_resource(this, T_FILE, &OBJECT::to_file, "file", "FILE", shown);
  if (!file) return nullptr;
  FILE_BYTES data;
  READ_RESULT result = read_data_file(path, true, &data);
  if (result == READ_RESULT::CANNOT_OPEN) {
    // Unlike images and sounds, a plain file that cannot be opened is reported fatally; the object
    // is still destroyed and null returned.
    report_fatal(CANNOT_OPEN_FILE, "Cannot open file '%s'", path.c_str());
    destroy_object(file);
    return nullptr;
  }
  if (result == READ_RESULT::NO_MEMORY) log_line("Unable to load %s!", path.c_str());
  // The size counts the terminating zero, so scripts can be read as C strings.
  file->set_contents(data.bytes, data.bytes ? data.size + 1 : 0, extension_of(fn));
  file->set("name", name);
  // reread and reload_scripts find a file by "filepath", so it must hold the full data path, not
  // fn.
  file->set("filepath", path.c_str());
  table->init_object(file);
  return file;
}

// Live reload: the object's file read again from the data; the old contents stay when
// the new ones cannot be read. Decoded pictures and sounds are dropped or made anew.
bool WORLD::reread(OBJECT* obj) {
  // The first non-null of file, image and audio decides both the path and the branch below. A null
  // obj, or one of another kind, gives an empty path and false.
  O_FILE* file = obj ? obj->to_file() : nullptr;
  O_IMAGE* image = obj ? obj->to_image() : nullptr;
  O_AUDIO* audio = obj ? obj->to_audio() : nullptr;
  std::string path = file    ? (file->get_str("filepath") ? file->get_str("filepath") : "")
                     : image ? image->get_source()
                     : audio ? audio->get_source()
                             : "";
  if (path.empty()) return false;
  FILE_BYTES data;
  // Any failure, or null bytes, returns false before anything is set, so the object keeps its old
  // contents.
  if (!PHYSFS_isInit() || !PHYSFS_exists(path.c_str()) ||
      read_data_file(path, file != nullptr, &data) != READ_RESULT::OK || !data.bytes) {
    log_bug("Cannot read %s again", path.c_str());
    return false;
  }
  if (file) {
    std::string type = file->get_file_type();
    // The file type from the first load is kept, and the size again counts the terminating zero,
    // as in load_file.
    file->set_contents(data.bytes, data.size + 1, type.c_str());
  } else if (image) {
    image->set_png(data.bytes, data.size);
  } else if (std::strcmp(audio->get_file_type(), ".wav") == 0) {
    audio->set_sample(decode_wav(data.bytes, data.size, path));
    al_free(data.bytes);
    if (!audio->has_sample()) log_line("Unable to load %s!", path.c_str());
  } else {
    audio->set_file(data.bytes, data.size);
  }
  return true;
}

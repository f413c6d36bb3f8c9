// The data packer: lists the data folder in sorted order, reads every file, complements all
// but the fixed font with the engine's own decrypt_data, and writes the ZIP aside first.
// Uses libzip for the archive and std::filesystem for the walk; nothing here throws.
#include "archive/packer.h"

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>
#include <unistd.h>

#include "base/utils.h"  // decrypt_data: the complement the loaders undo

namespace fs = std::filesystem;

namespace {

const char kDataFolder[] = "data";
const char kFixedFontEntry[] = "data/fixed_font.tga";
// One fixed timestamp for every entry keeps archives of the same data byte-identical.
// Noon avoids a date change in any time zone when libzip converts it to DOS time.
constexpr time_t kEntryTime = 946728000;  // 2000-01-01 12:00 UTC

struct ENTRY {
  std::string name;                  // "data/..." as stored in the archive
  std::vector<unsigned char> bytes;  // contents as stored (complemented unless plain)
};

bool fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

std::string quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

bool read_whole_file(const fs::path& path, std::vector<unsigned char>* bytes, std::string* error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return fail(error, "Cannot read file " + quoted(path) + ": " + std::strerror(errno));
  bytes->clear();
  unsigned char chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes->insert(bytes->end(), chunk, chunk + got);
  const bool broken = std::ferror(file) != 0;
  const int read_errno = errno;
  std::fclose(file);
  if (broken)
    return fail(error, "Cannot read file " + quoted(path) + ": " + std::strerror(read_errno));
  return true;
}

bool read_entries(const std::string& root_dir, const std::vector<std::string>& names,
                  std::vector<ENTRY>* entries, std::string* error) {
  entries->resize(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    ENTRY& entry = (*entries)[i];
    entry.name = names[i];
    if (!read_whole_file(fs::path(root_dir) / names[i], &entry.bytes, error)) return false;
    if (!is_stored_plain(entry.name))
      decrypt_data(entry.bytes.data(), static_cast<int64_t>(entry.bytes.size()));
  }
  return true;
}

std::string zip_open_reason(int code) {
  zip_error_t zip_error;
  zip_error_init_with_code(&zip_error, code);
  std::string text = zip_error_strerror(&zip_error);
  zip_error_fini(&zip_error);
  return text;
}

bool add_entry(zip_t* archive, const ENTRY& entry, std::string* error) {
  zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
  if (!source) return fail(error, "Cannot add '" + entry.name + "': " + zip_strerror(archive));
  const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    return fail(error, "Cannot add '" + entry.name + "': " + zip_strerror(archive));
  }
  zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kEntryTime, 0);
  return true;
}

// Writes the entries as a complete archive at path; the entries' bytes must outlive the call
// because libzip reads the buffers only when it closes the archive.
bool write_archive(const std::string& path, const std::string& shown_name,
                   const std::vector<ENTRY>& entries, std::string* error) {
  int open_error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &open_error);
  if (!archive)
    return fail(error,
                "Cannot create archive '" + shown_name + "': " + zip_open_reason(open_error));
  for (const ENTRY& entry : entries) {
    if (!add_entry(archive, entry, error)) {
      zip_discard(archive);
      return false;
    }
  }
  if (zip_close(archive) != 0) {
    const std::string reason = zip_strerror(archive);
    zip_discard(archive);
    return fail(error, "Cannot write archive '" + shown_name + "': " + reason);
  }
  return true;
}

// Entry names ("data/...", sorted) of the files below root_dir/data; anything that is not a
// folder or a regular file (a dangling link, a socket) is an error, not skipped.
bool list_data_entries(const std::string& root_dir, std::vector<std::string>* entry_names,
                       std::string* error) {
  entry_names->clear();
  const fs::path data_dir = fs::path(root_dir) / kDataFolder;
  std::error_code ec;
  if (!fs::is_directory(data_dir, ec)) return fail(error, "No folder 'data' in '" + root_dir + "'");
  fs::recursive_directory_iterator walk(data_dir, fs::directory_options::follow_directory_symlink,
                                        ec);
  for (; !ec && walk != fs::recursive_directory_iterator(); walk.increment(ec)) {
    const fs::path& path = walk->path();
    std::error_code kind_ec;
    if (walk->is_directory(kind_ec)) continue;
    if (!walk->is_regular_file(kind_ec))
      return fail(error, "Cannot read file " + quoted(path) + ": not a regular file");
    entry_names->push_back(std::string(kDataFolder) + "/" +
                           path.lexically_relative(data_dir).generic_string());
  }
  if (ec) return fail(error, "Cannot list folder " + quoted(data_dir) + ": " + ec.message());
  std::sort(entry_names->begin(), entry_names->end());
  return true;
}

}  // namespace

bool is_stored_plain(const std::string& entry_name) {
  return entry_name == kFixedFontEntry;
}

bool pack_data_folder(const std::string& root_dir, const std::string& out_path, std::string* error,
                      int* entry_count) {
  std::vector<std::string> names;
  if (!list_data_entries(root_dir, &names, error)) return false;
  if (names.empty())
    return fail(error, "Nothing to pack: folder 'data' in '" + root_dir + "' is empty");
  std::vector<ENTRY> entries;
  if (!read_entries(root_dir, names, &entries, error)) return false;

  const std::string temp_path = out_path + ".part-" + std::to_string(getpid());
  std::error_code ignored;
  fs::remove(temp_path, ignored);
  if (!write_archive(temp_path, out_path, entries, error)) {
    fs::remove(temp_path, ignored);
    return false;
  }
  if (std::rename(temp_path.c_str(), out_path.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    fs::remove(temp_path, ignored);
    return fail(error, "Cannot replace archive '" + out_path + "': " + reason);
  }
  if (entry_count) *entry_count = static_cast<int>(entries.size());
  return true;
}

std::vector<std::string> missing_game_files(const std::string& root_dir) {
  static const char* const kNeeded[] = {"data/script/Main.lua", "data/fixed_font.tga",
                                        "data/Ombrin.otf"};
  std::vector<std::string> missing;
  for (const char* entry : kNeeded) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(std::filesystem::path(root_dir) / entry, ignored)) {
      missing.push_back(entry);
    }
  }
  return missing;
}

// Save files on disk. The new save is written beside the old one and renamed over it,
// so a crash while saving leaves the old save whole. There is no fsync: it would cost
// a save more than a frame, and file systems that replace by rename (ext4's
// auto_da_alloc) write the data out before the rename.
#include "world/save_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

bool is_valid_save_name(const char* name) {
  // A null name is refused before strlen reads it.
  return name && is_valid_save_name(name, std::strlen(name));
}

bool is_valid_save_name(const char* name, size_t n) {
  if (!name) return false;
  // Empty names and names over 64 bytes are refused. Only ASCII letters, digits, '-' and '_' pass,
  // so '/', '.' and zero bytes cannot.
  if (n == 0 || n > SAVE_NAME_MAX) return false;
  for (size_t i = 0; i < n; ++i) {
    char c = name[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string save_path(const std::string& name) {
  // save_path("slot1") gives "saves/slot1.sav".
  return "saves/" + name + ".sav";
}

std::string aside_path(const std::string& path) {
  return path + ".tmp";
}

static bool fail(std::string* why, const std::string& what) {
  // errno is read here, so fail must run before anything else can change it.
  if (why) *why = what + ": " + std::strerror(errno);
  return false;
}

static bool make_parent_folder(const std::string& path, std::string* why) {
  size_t slash = path.rfind('/');
  // A path without a slash, or with only a leading one, needs no folder. Only the last folder
  // level is made, and EEXIST counts as success.
  if (slash == std::string::npos || slash == 0) return true;
  std::string folder = path.substr(0, slash);
  if (mkdir(folder.c_str(), 0777) == 0 || errno == EEXIST) return true;
  return fail(why, "cannot make the folder " + folder);
}

bool write_aside(const std::string& path, const std::string& bytes, std::string* why) {
  std::string aside = aside_path(path);
  FILE* f = std::fopen(aside.c_str(), "wb");
  if (!f) return fail(why, "cannot open " + aside);
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = ok && std::fflush(f) == 0;
  // errno is saved before fclose, so the reported reason is the write or flush failure. fclose's
  // errno is used only when none was set.
  int saved_errno = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    errno = saved_errno ? saved_errno : errno;
    fail(why, "cannot write " + aside);
    // The partial aside file is removed, so a failed save leaves only the old save on disk.
    std::remove(aside.c_str());
  }
  return ok;
}

bool commit_aside(const std::string& path, std::string* why) {
  std::string aside = aside_path(path);
  if (std::rename(aside.c_str(), path.c_str()) == 0) return true;
  fail(why, "cannot rename " + aside + " to " + path);
  std::remove(aside.c_str());
  return false;
}

bool write_file_atomically(const std::string& path, const std::string& bytes, std::string* why) {
  // The && order stops at the first failure, so a save that fails to write is never renamed over
  // the old one.
  return make_parent_folder(path, why) && write_aside(path, bytes, why) && commit_aside(path, why);
}

bool read_whole_file(const std::string& path, std::string* out, std::string* why) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return fail(why, "cannot open " + path);
  out->clear();
  char buffer[1 << 16];
  size_t n;
  try {
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out->append(buffer, n);
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    // Swapping with an empty string releases the memory, which clear would keep.
    std::string().swap(*out);
    return fail(why, "too big to load: not enough memory");
  }
  // fread returns 0 both at end and on error; ferror tells the two apart.
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return fail(why, "cannot read " + path);
  return true;
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  // stat follows symbolic links, so a link to a regular file also counts.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

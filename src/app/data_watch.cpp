// The inotify side of live reload: one watch per folder of the tree, new folders joined
// as they appear. Editors save either in place (close after write) or by renaming a new
// file over the old one (moved to): both count as a change.
#include "app/data_watch.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/log.h"

namespace {

constexpr uint32_t WATCHED = IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE;

bool is_folder(const struct dirent* entry) {
  return entry->d_type == DT_DIR && std::strcmp(entry->d_name, ".") != 0 &&
         std::strcmp(entry->d_name, "..") != 0;
}

}  // namespace

DATA_WATCH::~DATA_WATCH() {
  if (fd >= 0) close(fd);  // closing drops every watch
}

bool DATA_WATCH::start(const std::string& b, const std::string& folder) {
  base = b.empty() || b.back() == '/' ? b : b + "/";
  fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    log_bug("Live reload: cannot watch files: %s", std::strerror(errno));
    return false;
  }
  watch_tree(folder);
  if (folders.empty()) {
    log_bug("Live reload: cannot watch %s%s", base.c_str(), folder.c_str());
    close(fd);
    fd = -1;
    return false;
  }
  log_line("Live reload: watching %s%s", base.c_str(), folder.c_str());
  return true;
}

void DATA_WATCH::watch_tree(const std::string& relative) {
  std::string path = base + relative;
  int wd = inotify_add_watch(fd, path.c_str(), WATCHED);
  if (wd < 0) return;
  folders[wd] = relative;
  DIR* dir = opendir(path.c_str());
  if (!dir) return;
  while (const struct dirent* entry = readdir(dir)) {
    if (is_folder(entry)) watch_tree(relative + "/" + entry->d_name);
  }
  closedir(dir);
}

std::vector<std::string> DATA_WATCH::poll() {
  std::vector<std::string> changed;
  if (fd < 0) return changed;
  alignas(struct inotify_event) char buffer[4096];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;  // EAGAIN: nothing more for now
    for (char* p = buffer; p < buffer + got;) {
      const auto* ev = reinterpret_cast<const struct inotify_event*>(p);
      p += sizeof(struct inotify_event) + ev->len;
      auto folder = folders.find(ev->wd);
      if (folder == folders.end() || ev->len == 0) continue;
      std::string path = folder->second + "/" + ev->name;
      if (ev->mask & IN_ISDIR) {
        if (ev->mask & (IN_CREATE | IN_MOVED_TO)) watch_tree(path);
        continue;
      }
      if (!(ev->mask & (IN_CLOSE_WRITE | IN_MOVED_TO))) continue;  // created, not yet written
      if (std::find(changed.begin(), changed.end(), path) == changed.end()) {
        changed.push_back(path);
      }
    }
  }
  return changed;
}

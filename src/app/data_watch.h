// Watching a data folder for changed files (Linux inotify), for live reload while a game
// is being written. Polled once a frame; never blocks.
#pragma once

#include <map>
#include <string>
#include <vector>

class DATA_WATCH {
 public:
  DATA_WATCH() = default;
  ~DATA_WATCH();
  DATA_WATCH(const DATA_WATCH&) = delete;
  DATA_WATCH& operator=(const DATA_WATCH&) = delete;

  // Watches `base` + `folder` and every folder below it; false (and logged) on failure.
  bool start(const std::string& base, const std::string& folder);
  // Files written or moved in since the last call, each once, as paths relative to the
  // base ("data/gfx/hero.png"), in the order they first changed.
  std::vector<std::string> poll();
  bool is_watching() const { return fd >= 0; }

 private:
  void watch_tree(const std::string& relative);

  std::string base;                    // ends with '/'
  int fd = -1;                         // the inotify instance
  std::map<int, std::string> folders;  // watch descriptor -> folder relative to the base
};

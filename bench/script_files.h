// Script text made into a live file object, as the loaders make them from the data tree:
// the benchmarks that run scripts load their own.
#pragma once

#include <allegro5/allegro.h>

#include <cstdint>
#include <cstring>

#include "core/game.h"
#include "objects/file.h"

inline void add_file(THE_GAME* game, const char* path, const char* text) {
  OBJECT* obj = game->create_object(T_FILE);
  size_t n = std::strlen(text) + 1;
  auto* bytes = static_cast<unsigned char*>(al_malloc(n));
  std::memcpy(bytes, text, n);
  obj->to_file()->set_contents(bytes, static_cast<int64_t>(n), ".lua");
  obj->set("filepath", path);
  game->init_object(obj);
}

// A script's text made into a live file object, zero-terminated as the loader hands
// scripts over: the unit tests and the benchmarks load their own scripts this way.
#pragma once

#include <allegro5/allegro.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "app/game.h"
#include "objects/file.h"

inline OBJECT* add_script_file(THE_GAME* game, const std::string& path, const std::string& text,
                               const char* name) {
  OBJECT* obj = game->objects().create_object(T_FILE);
  if (!obj) return nullptr;
  auto* bytes = static_cast<unsigned char*>(al_malloc(text.size() + 1));
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  obj->to_file()->set_contents(bytes, static_cast<int64_t>(text.size() + 1), ".lua");
  obj->set("name", name);
  obj->set("filepath", path.c_str());
  game->objects().init_object(obj);
  return obj;
}

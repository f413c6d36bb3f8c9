#include "scripting/name_cache.h"

#include <cstdint>

#include "objects/object_table.h"

namespace {

// A cached string must not be collected while its entry lives, or its memory could come
// back holding another text: each one is kept in a registry table of the state. Past a
// bound (names made on the fly) new strings are not cached at all.
constexpr int MAX_ANCHORED = 4096;
constexpr const char* ANCHORS_KEY = "engine.name_anchors";
int anchored = 0;

bool anchor(lua_State* L, int index) {
  if (!lua_checkstack(L, 3)) return false;
  lua_getfield(L, LUA_REGISTRYINDEX, ANCHORS_KEY);
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, ANCHORS_KEY);
  }
  lua_pushvalue(L, index);
  lua_rawget(L, -2);
  bool kept = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (!kept && anchored < MAX_ANCHORED) {
    lua_pushvalue(L, index);
    lua_pushboolean(L, 1);
    lua_rawset(L, -3);
    ++anchored;
    kept = true;
  }
  lua_pop(L, 1);
  return kept;
}

// Only real strings: a number's text is made anew on each call.
const char* string_argument(lua_State* L, int index) {
  return lua_type(L, index) == LUA_TSTRING ? lua_tostring(L, index) : nullptr;
}

size_t slot_of(const void* key, uintptr_t salt) {
  return ((reinterpret_cast<uintptr_t>(key) >> 4) ^ salt) & 255;
}

struct OBJECT_ENTRY {
  const char* text = nullptr;
  int type = -1;
  uint64_t version = 0;
  OBJECT* found = nullptr;
};
OBJECT_ENTRY objects_by_name[256];

struct GROUP_ENTRY {
  const char* text = nullptr;
  const O_SPRITE* sprite = nullptr;
  uint64_t version = 0;
  const O_SPRITE::FRAMES* frames = nullptr;
};
GROUP_ENTRY groups_by_name[256];

}  // namespace

OBJECT* named_object(lua_State* L, OBJECT_TABLE& table, int type, int index) {
  const char* text = string_argument(L, index);
  if (!text) {
    text = lua_tostring(L, index);
    return text ? table.find_object_varval(type, "name", text) : nullptr;
  }
  uint64_t version = table.names_version(type);
  OBJECT_ENTRY& e = objects_by_name[slot_of(text, static_cast<uintptr_t>(type) * 37)];
  if (e.text == text && e.type == type && e.version == version) return e.found;
  OBJECT* found = table.find_object_varval(type, "name", text);
  if (anchor(L, index)) e = {text, type, version, found};
  return found;
}

const O_SPRITE::FRAMES* named_group(lua_State* L, const O_SPRITE& sprite, int index) {
  const char* text = string_argument(L, index);
  if (!text) {
    text = lua_tostring(L, index);
    return sprite.frames_of(text ? text : "");
  }
  uint64_t version = sprite.frames_version();
  GROUP_ENTRY& e = groups_by_name[slot_of(text, reinterpret_cast<uintptr_t>(&sprite) >> 6)];
  if (e.text == text && e.sprite == &sprite && e.version == version) return e.frames;
  const O_SPRITE::FRAMES* frames = sprite.frames_of(text);
  if (anchor(L, index)) e = {text, &sprite, version, frames};
  return frames;
}

void forget_name_caches() {
  for (OBJECT_ENTRY& e : objects_by_name) e = OBJECT_ENTRY();
  for (GROUP_ENTRY& e : groups_by_name) e = GROUP_ENTRY();
  anchored = 0;
}

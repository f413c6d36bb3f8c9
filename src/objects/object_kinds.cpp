/*
 * Keeps one constant row per object type, found by type number, holding its word, its maker and
 * the update and tidy flags. Lookups check the range and read the row, and construction goes
 * through the row's maker. Compile-time checks tie each row to its type number.
 */
#include "objects/object_kinds.h"

#include <new>

#include "objects/audio.h"
#include "objects/ds_list.h"
#include "objects/event.h"
#include "objects/file.h"
#include "objects/image.h"
#include "objects/node.h"
#include "objects/sprite.h"

namespace {

// Each class gets one maker, so a row holds a plain function pointer. Without memory the maker
// gives nullptr.
template <class T>
OBJECT* make() {
  return new (std::nothrow) T;
}

constexpr OBJECT_KIND KINDS[] = {
    {T_OBJECT, "plain object", make<OBJECT>, false, false},
    {T_PROTOTYPE, "prototype", make<O_PROTOTYPE>, false, false},
    {T_EVENT, "event", make<O_EVENT>, true, false},
    {T_IMAGE, "image", make<O_IMAGE>, false, true},
    {T_AUDIO, "sound", make<O_AUDIO>, true, true},
    {T_NODE, "node", make<O_NODE>, true, true},
    {T_SPRITE, "sprite", make<O_SPRITE>, true, false},
    {T_DS_LIST, "list", make<O_DS_LIST>, false, false},
    {T_FILE, "file", make<O_FILE>, false, false},
};

// Every type has its row, in type order: a missing or misplaced row fails the build.
constexpr bool rows_in_type_order() {
  for (int i = 0; i < OBJECT_TYPE_COUNT; ++i) {
    if (KINDS[i].type != i) return false;
  }
  return true;
}
static_assert(sizeof(KINDS) / sizeof(KINDS[0]) == OBJECT_TYPE_COUNT, "one row per object type");
static_assert(rows_in_type_order(), "the rows of KINDS follow the type numbers");

}  // namespace

const OBJECT_KIND* object_kind(int type) {
  // Indexing by type holds only because the static asserts keep row i at type i. For example, type
  // 4 gives the "sound" row.
  return type >= 0 && type < OBJECT_TYPE_COUNT ? &KINDS[type] : nullptr;
}

const char* object_word(int type) {
  const OBJECT_KIND* kind = object_kind(type);
  return kind ? kind->word : "object";
}

OBJECT* construct_object(int type) {
  const OBJECT_KIND* kind = object_kind(type);
  return kind ? kind->construct() : nullptr;
}

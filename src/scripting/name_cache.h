// Objects and sprite groups found by the Lua strings scripts name them with. Lua keeps one
// copy of each short string, so a name a script passes again and again arrives as the same
// pointer: small caches keyed by that pointer answer without folding, hashing or comparing
// the text. Each answer is kept with the version of what it came from (the table's names
// of that type, the sprite's frames) and is looked up afresh once that has moved on.
#pragma once

#include <lua5.2/lua.hpp>

#include "objects/sprite.h"

class OBJECT_TABLE;

// What find_object_varval(type, "name", text) answers for the text of argument `index`;
// none when the argument is neither a string nor a number.
OBJECT* named_object(lua_State* L, OBJECT_TABLE& table, int type, int index);
// The frames of the group of `sprite` named by argument `index`; none when it has none.
const O_SPRITE::FRAMES* named_group(lua_State* L, const O_SPRITE& sprite, int index);
void forget_name_caches();  // when a state closes: its strings are gone

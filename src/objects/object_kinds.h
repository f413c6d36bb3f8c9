// The kinds of object, in one table: the type number scripts see, the word logs, saves
// and the debug overlay use, how one is made, and whether the table's frame update and
// tidy pass must visit it. A new kind is a new class, one line here and one in the type enum.
#pragma once

#include "objects/object.h"

struct OBJECT_KIND {
  int type;
  const char* word;        // "plain object", "sound", ... as saves have always written them
  OBJECT* (*construct)();  // a new, broken object of the kind; none without memory
  bool tidies;             // holds ids of other objects that tidy() must drop once gone
  bool updates;            // has work in update() each frame; the others are not visited
};

// The kind of a type number; none outside 0 .. OBJECT_TYPE_COUNT - 1.
const OBJECT_KIND* object_kind(int type);
// The word of a type number, or "object" for none.
const char* object_word(int type);
// A new object of the type; none for an unknown type or without memory.
OBJECT* construct_object(int type);

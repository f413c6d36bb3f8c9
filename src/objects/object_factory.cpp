/*
 * Makes a new object of the class a type number selects. A switch picks the class, and the
 * non-throwing new turns a failed allocation into nullptr, the same answer an unknown type gets.
 */
#include "objects/object_factory.h"

#include <new>

#include "objects/audio.h"
#include "objects/ds_list.h"
#include "objects/event.h"
#include "objects/file.h"
#include "objects/image.h"
#include "objects/node.h"
#include "objects/sprite.h"

OBJECT* construct_object(int type) {
  switch (type) {
    case T_OBJECT:
      return new (std::nothrow) OBJECT;
    case T_PROTOTYPE:
      return new (std::nothrow) O_PROTOTYPE;
    case T_EVENT:
      return new (std::nothrow) O_EVENT;
    case T_IMAGE:
      return new (std::nothrow) O_IMAGE;
    case T_AUDIO:
      return new (std::nothrow) O_AUDIO;
    case T_NODE:
      return new (std::nothrow) O_NODE;
    case T_SPRITE:
      return new (std::nothrow) O_SPRITE;
    case T_DS_LIST:
      return new (std::nothrow) O_DS_LIST;
    case T_FILE:
      return new (std::nothrow) O_FILE;
    // Any number outside the listed types, negative ones included, makes nothing.
    default:
      return nullptr;
  }
}

// Script functions that register sprites and measure sprites and images. None of them
// draws, so none runs on the "DRAW" timer.
#include <allegro5/allegro.h>

#include "base/log.h"
#include "objects/image.h"
#include "objects/sprite.h"
#include "scripting/args.h"
#include "scripting/functions.h"
#include "scripting/mistakes.h"
#include "scripting/script_context.h"
#include "world/world.h"

namespace {

// Looks up the sprite whose "name" variable equals `name`. A miss is reported through
// report_unknown_sprite and gives null, so each caller returns nil to the script.
O_SPRITE* find_sprite(lua_State* L, const char* name) {
  OBJECT* obj = script_context(L).world->objects().find_object_varval(T_SPRITE, "name", name);
  if (!obj) report_unknown_sprite(L, name);
  return obj ? obj->to_sprite() : nullptr;
}

// The image argument 1 names: an id when it passes the number test, else a name.
O_IMAGE* image_argument(lua_State* L) {
  OBJECT_TABLE& objects = script_context(L).world->objects();
  OBJECT* obj = nullptr;
  // lua_isnumber also accepts numeric strings, so the string "12" is looked up as image id 12, not
  // as an image named "12".
  if (lua_isnumber(L, 1)) {
    obj = objects.find_object(arg_int(L, 1), T_IMAGE);
  } else if (lua_isstring(L, 1)) {
    obj = objects.find_object_varval(T_IMAGE, "name", lua_tostring(L, 1));
  } else {
    raise_argument_error(L, 1, "a number or a string");
  }
  return obj ? obj->to_image() : nullptr;
}

void require_frame_args(lua_State* L) {
  require_args(L, 3);
  require_string(L, 1);
  require_string(L, 2);
  require_number(L, 3);
}

// Logs which sprite, group and frame index has no image, then raises fatal code 2. Callers still
// push nil afterwards.
void report_not_inited(const char* sprite, const char* group, int index) {
  log_line("Sprite '%s' group '%s' image (%d) not inited!", sprite, group, index);
  report_fatal(2, nullptr);
}

int push_nil(lua_State* L) {
  lua_pushnil(L);
  return 1;
}

}  // namespace

int fun_register_sprite(lua_State* L) {
  int n = lua_gettop(L);
  require_args(L, 8);
  require_string(L, 1);
  require_string(L, 2);
  require_string(L, 3);
  require_numbers(L, 4, 8);
  // Argument 9 flips the sprite only when it is the boolean true. A truthy non-boolean such as 1
  // leaves it unflipped.
  bool flip = n >= 9 && lua_isboolean(L, 9) && lua_toboolean(L, 9);
  // Scale is read only when exactly 10 arguments are passed: with 11 arguments it stays 1.0, as it
  // does when argument 10 is not a number.
  double scale = n == 10 && lua_isnumber(L, 10) ? arg_double(L, 10) : 1.0;
  O_SPRITE* sprite = script_context(L).world->register_sprite(
      arg_str(L, 1), arg_str(L, 2), arg_str(L, 3), arg_int(L, 4), arg_int(L, 5), arg_int(L, 6),
      arg_int(L, 7), arg_int(L, 8), flip, scale);
  // A failed registration gives the script id 0 rather than nil.
  push_id(L, sprite ? sprite->get_id() : 0);
  return 1;
}

int fun_sprite_count(lua_State* L) {
  require_args(L, 2);
  require_string(L, 1);
  require_string(L, 2);
  O_SPRITE* sprite = find_sprite(L, arg_str(L, 1));
  if (!sprite) return push_nil(L);
  lua_pushinteger(L, sprite->get_count(arg_str(L, 2)));
  return 1;
}

int fun_sprite_width(lua_State* L) {
  require_frame_args(L);
  O_SPRITE* sprite = find_sprite(L, arg_str(L, 1));
  if (!sprite) return push_nil(L);
  const char* name = arg_str(L, 1);
  const char* group = arg_str(L, 2);
  int index = arg_int(L, 3);
  int image = 0, w = 0;
  // Only the width is asked for. The other outputs are null because get_image fills only the
  // pointers it is given.
  if (!sprite->get_image(group, index, &image, nullptr, nullptr, &w, nullptr)) {
    log_line("Sprite '%s' group '%s' image (%d): No such image or group.", name, group, index);
    return lua_error(L);  // raises the topmost argument as the error value
  }
  // The group and index exist but have no image id, which is reported fatally as "not inited".
  if (image == 0) {
    report_not_inited(name, group, index);
    return push_nil(L);
  }
  lua_pushinteger(L, w);
  return 1;
}

int fun_sprite_height(lua_State* L) {
  require_frame_args(L);
  O_SPRITE* sprite = find_sprite(L, arg_str(L, 1));
  if (!sprite) return push_nil(L);
  const char* name = arg_str(L, 1);
  const char* group = arg_str(L, 2);
  int index = arg_int(L, 3);
  int image = 0, h = 0;
  // The result of get_image is not checked here, so a lookup that finds nothing leaves `image` at
  // 0 and is reported as "not inited".
  sprite->get_image(group, index, &image, nullptr, nullptr, nullptr, &h);
  if (image == 0) {
    report_not_inited(name, group, index);
    return push_nil(L);
  }
  lua_pushinteger(L, h);
  return 1;
}

int fun_sprite_scale(lua_State* L) {
  require_args(L, 1);
  require_string(L, 1);
  O_SPRITE* sprite = find_sprite(L, arg_str(L, 1));
  if (!sprite) return push_nil(L);
  // An id of 0 counts as an uninitialised sprite. It is logged and raises fatal code 2.
  if (sprite->get_id() == 0) {
    log_line("Sprite '%s' not inited!", arg_str(L, 1));
    report_fatal(2, nullptr);
    return push_nil(L);
  }
  // The scale comes from the sprite's "scale" variable, which register_sprite receives as argument
  // 10 (default 1.0).
  lua_pushnumber(L, sprite->get_double("scale"));
  return 1;
}

int fun_image_dimentions(lua_State* L) {
  require_args_incorrect(L, 1);
  O_IMAGE* image = image_argument(L);
  ALLEGRO_BITMAP* bmp = image ? image->get_bmp() : nullptr;
  // With develop, a script error instead of the fatal one: it names the line, and the
  // error screen keeps the game.
  if (!bmp && mistakes_of(L)) {
    return luaL_error(L, "image_dimentions: no image \"%s\" is loaded", lua_tostring(L, 1));
  }
  // Without the develop-mode path, a missing image raises fatal code 1 and the function returns no
  // values.
  if (!bmp) {
    report_fatal(1, "Attemting to find dimentions of image: \"%s\". Not found!",
                 lua_tostring(L, 1));
    return 0;
  }
  // Returns two results, width first and then height, in bitmap pixels.
  lua_pushinteger(L, al_get_bitmap_width(bmp));
  lua_pushinteger(L, al_get_bitmap_height(bmp));
  return 2;
}

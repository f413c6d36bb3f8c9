// Script functions for lists of typed values. Every list argument is a list id; the
// checks answer "incorrect arguments" also for missing arguments.
#include "base/log.h"
#include "objects/ds_list.h"
#include "scripting/args.h"
#include "scripting/functions.h"
#include "scripting/script_context.h"
#include "world/world.h"

namespace {

// A value for a list, taken by its Lua kind: boolean, number (numeric strings too), text.
enum class ValueKind { BOOL, NUMBER, TEXT, NONE };

// The order of the tests matters: lua_isstring is also true for numbers, so the number test must
// come first, and lua_isnumber is true for numeric strings, so "12" is stored as the number 12.0,
// not as text. Nil, tables and functions give NONE.
ValueKind value_kind(lua_State* L, int index) {
  if (lua_isboolean(L, index)) return ValueKind::BOOL;
  if (lua_isnumber(L, index)) return ValueKind::NUMBER;
  if (lua_isstring(L, index)) return ValueKind::TEXT;
  return ValueKind::NONE;
}

// Checks that arguments 1..numbers are numbers and that there are at least `count`.
void check_list_args(lua_State* L, int count, int numbers) {
  // `count` is the least number of arguments, and `numbers` is never larger than it, so each
  // tested index exists.
  require_args_incorrect(L, count);
  for (int i = 1; i <= numbers; ++i) require_number(L, i);
}

O_DS_LIST* list_arg(lua_State* L) {
  // Argument 1 is looked up only among list objects. An id that names nothing or another kind of
  // object gives null, and each caller then does nothing or pushes nil.
  OBJECT* obj = script_context(L).world->objects().find_object(arg_int(L, 1), T_DS_LIST);
  return obj ? obj->to_ds_list() : nullptr;
}

// Hands the value at `index` to `store` in its own kind; values of no list kind are ignored.
template <typename STORE>
void with_value(lua_State* L, int index, STORE store) {
  // `store` is called with a bool, a double or a const char*, so each caller's auto lambda picks
  // the matching overload of the list method. Integers also go in as doubles, so 3 is stored as
  // 3.0.
  switch (value_kind(L, index)) {
    case ValueKind::BOOL:
      store(static_cast<bool>(lua_toboolean(L, index)));
      break;
    case ValueKind::NUMBER:
      store(static_cast<double>(lua_tonumber(L, index)));
      break;
    case ValueKind::TEXT:
      store(lua_tostring(L, index));
      break;
    case ValueKind::NONE:
      break;
  }
}

}  // namespace

int fun_ds_list_create(lua_State* L) {
  OBJECT_TABLE& objects = script_context(L).world->objects();
  OBJECT* obj = objects.create_object(T_DS_LIST);
  // An object is initialised only once it exists. A failed creation, or an object that is not a
  // list, logs the failure and answers nil instead of an id.
  if (obj) objects.init_object(obj);
  if (!obj || !obj->to_ds_list()) {
    log_line("Unable to create a new object for ds list.");
    lua_pushnil(L);
    return 1;
  }
  push_id(L, obj->get_id());
  return 1;
}

int fun_ds_list_destroy(lua_State* L) {
  check_list_args(L, 1, 1);
  if (O_DS_LIST* list = list_arg(L)) script_context(L).world->destroy_object(list);
  return 0;
}

int fun_ds_list_clear(lua_State* L) {
  check_list_args(L, 1, 1);
  if (O_DS_LIST* list = list_arg(L)) list->clear_values();
  return 0;
}

int fun_ds_list_size(lua_State* L) {
  check_list_args(L, 1, 1);
  O_DS_LIST* list = list_arg(L);
  if (list) {
    lua_pushinteger(L, list->get_size());
  } else {
    lua_pushnil(L);
  }
  return 1;
}

int fun_ds_list_empty(lua_State* L) {
  check_list_args(L, 1, 1);
  O_DS_LIST* list = list_arg(L);
  if (list) {
    lua_pushboolean(L, list->is_empty());
  } else {
    lua_pushnil(L);
  }
  return 1;
}

int fun_ds_list_add(lua_State* L) {
  check_list_args(L, 2, 1);
  // A value of no list kind, such as a table, stores nothing and raises no error.
  if (O_DS_LIST* list = list_arg(L)) with_value(L, 2, [list](auto v) { list->add_value(v); });
  return 0;
}

int fun_ds_list_insert(lua_State* L) {
  check_list_args(L, 3, 2);
  if (O_DS_LIST* list = list_arg(L)) {
    // The position was already checked to be a number by check_list_args(L, 3, 2).
    int pos = arg_int(L, 2);
    with_value(L, 3, [list, pos](auto v) { list->insert_value(pos, v); });
  }
  return 0;
}

int fun_ds_list_replace(lua_State* L) {
  check_list_args(L, 3, 2);
  if (O_DS_LIST* list = list_arg(L)) {
    int pos = arg_int(L, 2);
    with_value(L, 3, [list, pos](auto v) { list->replace_value(pos, v); });
  }
  return 0;
}

int fun_ds_list_delete(lua_State* L) {
  check_list_args(L, 2, 2);
  if (O_DS_LIST* list = list_arg(L)) list->delete_value(arg_int(L, 2));
  return 0;
}

int fun_ds_list_find_index(lua_State* L) {
  check_list_args(L, 2, 1);
  O_DS_LIST* list = list_arg(L);
  if (!list) {
    lua_pushnil(L);
    return 1;
  }
  int index = -1;  // also for values of no list kind
  with_value(L, 2, [list, &index](auto v) { index = list->find_index(v); });
  lua_pushinteger(L, index);
  return 1;
}

int fun_ds_list_find_value(lua_State* L) {
  check_list_args(L, 2, 2);
  O_DS_LIST* list = list_arg(L);
  // The position is read before the list is tested; it is already known to be a number.
  int pos = arg_int(L, 2);
  if (!list) {
    lua_pushnil(L);
  } else if (list->is_int_value(pos)) {
    lua_pushinteger(L, list->find_int_value(pos));
  } else if (list->is_double_value(pos)) {
    lua_pushnumber(L, list->find_double_value(pos));
  } else if (list->is_bool_value(pos)) {
    lua_pushboolean(L, list->find_bool_value(pos));
  } else if (list->is_str_value(pos)) {
    lua_pushstring(L, list->find_str_value(pos));
  } else {
    lua_pushnil(L);
  }
  return 1;
}

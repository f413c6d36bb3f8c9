// Script functions for objects, events, variables, resources and the game's control.
#include <memory>
#include <string>

#include "base/log.h"
#include "base/profiler.h"
#include "base/utils.h"
#include "objects/audio.h"
#include "objects/event.h"
#include "objects/file.h"
#include "objects/image.h"
#include "scripting/args.h"
#include "scripting/functions.h"
#include "scripting/mistakes.h"
#include "scripting/scribe.h"
#include "scripting/script_context.h"
#include "world/world.h"

namespace {

// Builds a variable set from the table at `index`. Keys are read by their string form
// from a copy (converting the key itself would derail the walk); entries whose key or
// value has no string form (tables, functions, booleans as keys) are skipped.
VARSET* table_to_varset(lua_State* L, int index) {
  // The caller owns the returned set. Numbers and numeric strings are stored as doubles, and
  // booleans as 1.0 or 0.0.
  VARSET* vs = new VARSET;
  // Works on a copy of the table on top of the stack, so the relative index -2 keeps pointing at
  // the table while lua_next walks it.
  lua_pushvalue(L, index);
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    lua_pushvalue(L, -2);
    const char* key = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER
                          ? lua_tostring(L, -1)
                          : nullptr;
    if (key) {
      // The key copy sits at -1, so the value is at -2.
      if (lua_isnumber(L, -2)) {
        vs->set_val(key, static_cast<double>(lua_tonumber(L, -2)));
      } else if (lua_isboolean(L, -2)) {
        vs->set_val(key, lua_toboolean(L, -2) ? 1.0 : 0.0);
      } else if (lua_isstring(L, -2)) {
        vs->set_val(key, lua_tostring(L, -2));
      }
    }
    // Leaves the original key on top for the next lua_next call.
    lua_pop(L, 2);  // the key copy and the value
  }
  // Pops the table copy, leaving the stack as it was on entry.
  lua_pop(L, 1);
  return vs;
}

// Pushes the variable named by an interned name, by its kind; nil when there is none.
void push_variable(lua_State* L, OBJECT* obj, const char* name) {
  VARIABLE* var = obj->get_varset()->find_interned(name);
  const VALUE* v = var ? var->get_value() : nullptr;
  if (!v) {
    lua_pushnil(L);
  } else if (const VAL_DOUBLE* d = v->to_double()) {
    lua_pushnumber(L, d->get_val());
  } else if (const VAL_INT* i = v->to_int()) {
    lua_pushinteger(L, i->get_val());
  } else if (const VAL_BOOL* b = v->to_bool()) {
    lua_pushboolean(L, b->get_val());
  } else if (const VAL_STR* s = v->to_str()) {
    lua_pushstring(L, s->get_val());
  } else {
    lua_pushnil(L);
  }
}

// The "[id], var, ..." form of get and set, whose shortest form has `least` arguments:
// checked (each test done once, with the value it reads) before anything is touched.
struct ACCESS {
  bool with_id = false;
  int id = 0;
  const char* name = nullptr;  // interned
};

// Whether an id is present depends only on the count. With least = 1, get("hp") reads the global
// object and get(12, "hp") reads object 12; with least = 2, set("hp", 5) and set(12, "hp", 5) work
// the same way.
ACCESS check_access_args(lua_State* L, int n, int least) {
  if (n < least) raise_error(L, NOT_ENOUGH_ARGUMENTS);
  ACCESS access;
  access.with_id = n > least;
  if (access.with_id) {
    int is_number = 0;
    // The number is read and tested in one call instead of a separate test and read.
    lua_Number id = lua_tonumberx(L, 1, &is_number);
    if (!is_number) raise_argument_error(L, 1, "a number");
    access.id = trunc_int(id);
  }
  // arg_var_name gives an interned name, or null for a value that is not a name.
  access.name = arg_var_name(L, access.with_id ? 2 : 1);
  if (!access.name) raise_argument_error(L, access.with_id ? 2 : 1, "a string");
  return access;
}

// The object [id] names: the global object without an id.
OBJECT* object_for_access(WORLD* world, const ACCESS& access) {
  // An id that names nothing gives null, so get answers nil and set changes nothing.
  if (access.with_id) return world->objects().find_object(access.id);
  return world->get_global_obj();
}

// Runs one loader on (file, name) under the LOADING timer; pushes the new id, or 0.
template <typename LOADED>
int push_loaded(lua_State* L, WORLD* world, LOADED* (WORLD::*loader)(const char*, const char*)) {
  // The two timer calls bracket the load, which is timed under TIMER_LOADING.
  world->timer(TIMER_LOADING);
  LOADED* obj = (world->*loader)(arg_str(L, 1), arg_str(L, 2));
  world->timer(TIMER_LOADING);
  push_id(L, obj ? obj->get_id() : 0);
  return 1;
}

// With develop: a trigger that reaches nobody, likely a misspelt event name.
void check_listened(lua_State* L, WORLD* world, const char* event) {
  OBJECT* obj = world->objects().find_object_varval(T_EVENT, "name", event);
  O_EVENT* found = obj ? obj->to_event() : nullptr;
  // A mistake is reported when no event has this name or when the event has no listeners.
  if (found && !found->get_listeners().empty()) return;
  report_mistake(L, [&] {
    return std::string(running_function(L)) + ": no listener for the event \"" + event + "\"";
  });
}

// With develop: a set the variable refused because it holds another kind (the variable
// set says so itself, without the place or the kinds).
void check_kind_kept(lua_State* L, OBJECT* obj, const char* name, int value_index) {
  VARIABLE* var = obj->get_varset()->find_interned(name);
  const VALUE* held = var ? var->get_value() : nullptr;
  int given = lua_type(L, value_index);
  // A number given to a variable holding a double counts as the same kind, as do matching booleans
  // and strings.
  bool same = held && ((given == LUA_TBOOLEAN && held->to_bool()) ||
                       (given == LUA_TSTRING && held->to_str()) ||
                       (given == LUA_TNUMBER && held->to_double()));
  // There is nothing to report when the variable is missing, when the kinds match, or when the
  // given value is none of the three kinds, because set stored nothing.
  if (!var || same || (given != LUA_TBOOLEAN && given != LUA_TSTRING && given != LUA_TNUMBER)) {
    return;
  }
  report_mistake(L, [&] {
    bool flag = given == LUA_TBOOLEAN;
    const char* kind = flag ? "a boolean" : given == LUA_TSTRING ? "a string" : "a number";
    const char* value =
        flag ? (lua_toboolean(L, value_index) ? "true" : "false") : lua_tostring(L, value_index);
    // For example, giving 5 to a variable that holds text yields "set: name holds <kind>, not a
    // number (5); it keeps its value".
    return std::string("set: ") + name + " holds " + kind_of_value(held) + ", not " + kind + " (" +
           value + "); it keeps its value";
  });
}

// With develop: the loader's fatal line names the file, this one the script line.
void check_script_file(lua_State* L, WORLD* world, const char* script) {
  // The script name is resolved under "data/script/" and compared with the "filepath" variable of
  // the loaded file objects.
  std::string path = std::string("data/script/") + script;
  if (world->objects().find_object_varval(T_FILE, "filepath", path.c_str())) return;
  report_mistake(L, [&] { return "register_object: the script file " + path + " does not exist"; });
}

void require_resource_args(lua_State* L) {
  require_args(L, 2);
  require_string(L, 1);
  require_string(L, 2);
}

}  // namespace

int fun_get(lua_State* L) {
  ACCESS access = check_access_args(L, lua_gettop(L), 1);
  WORLD* world = script_context(L).world;
  // The timer runs until the function returns.
  TIMED timed(world->profiler(), TIMER_GET);
  if (OBJECT* obj = object_for_access(world, access)) {
    push_variable(L, obj, access.name);
  } else {
    lua_pushnil(L);
  }
  return 1;
}

int fun_set(lua_State* L) {
  int n = lua_gettop(L);
  ACCESS access = check_access_args(L, n, 2);
  const char* name = access.name;
  SCRIPT_CONTEXT& cx = script_context(L);
  WORLD* world = cx.world;
  TIMED timed(world->profiler(), TIMER_SET);
  if (OBJECT* obj = object_for_access(world, access)) {
    VARSET* vars = obj->get_varset();
    // The value is always the last argument. A nil, table or function value sets nothing.
    int kind = lua_type(L, n);
    if (kind == LUA_TBOOLEAN) {
      vars->set_interned(name, static_cast<bool>(lua_toboolean(L, n)));
    } else if (kind == LUA_TSTRING) {
      vars->set_interned(name, lua_tostring(L, n));
    } else if (kind == LUA_TNUMBER) {
      vars->set_interned(name, static_cast<double>(lua_tonumber(L, n)));
    }
    // Runs after the set, so it sees the value the variable actually kept.
    if (cx.mistakes) check_kind_kept(L, obj, name, n);
  }
  return 0;
}

int fun_trigger(lua_State* L) {
  int n = lua_gettop(L);
  // Raises when there are fewer than two arguments.
  if (n < 2) require_args_incorrect(L, 2);
  if (!lua_isstring(L, 1)) raise_argument_error(L, 1, "a string");
  if (!lua_isnumber(L, 2)) raise_argument_error(L, 2, "a number");
  // The table is optional. It is checked and read only when there are exactly three arguments, so
  // a fourth argument leaves it unused.
  if (n == 3 && !lua_istable(L, 3)) raise_argument_error(L, 3, "a table");
  int id = arg_int(L, 2);
  // The set is freed when the function returns normally.
  std::unique_ptr<VARSET> vs(n == 3 ? table_to_varset(L, 3) : nullptr);
  SCRIPT_CONTEXT& cx = script_context(L);
  // Runs before the trigger, so the listeners are those present at this moment.
  if (cx.mistakes) check_listened(L, cx.world, lua_tostring(L, 1));
  cx.world->trigger(lua_tostring(L, 1), id, vs.get());
  return 0;
}

int fun_trigger_all(lua_State* L) {
  int n = lua_gettop(L);
  if (n < 1) require_args_incorrect(L, 1);
  if (!lua_isstring(L, 1)) raise_argument_error(L, 1, "a string");
  if (n == 2 && !lua_istable(L, 2)) raise_argument_error(L, 2, "a table");
  // Same as in trigger, but with one argument fewer and no id.
  std::unique_ptr<VARSET> vs(n == 2 ? table_to_varset(L, 2) : nullptr);
  SCRIPT_CONTEXT& cx = script_context(L);
  if (cx.mistakes) check_listened(L, cx.world, lua_tostring(L, 1));
  cx.world->trigger(lua_tostring(L, 1), vs.get());
  return 0;
}

int fun_register_object(lua_State* L) {
  require_args(L, 2);
  require_string(L, 1);
  require_string(L, 2);
  // The namespace is an optional third argument; a value that is not a string passes null.
  const char* ns = lua_gettop(L) >= 3 && lua_isstring(L, 3) ? lua_tostring(L, 3) : nullptr;
  SCRIPT_CONTEXT& cx = script_context(L);
  O_PROTOTYPE* proto = cx.world->register_object(arg_str(L, 1), arg_str(L, 2), ns);
  // Runs after the registration, so it is not a precondition of it.
  if (cx.mistakes) check_script_file(L, cx.world, arg_str(L, 2));
  push_id(L, proto ? proto->get_id() : 0);
  return 1;
}

int fun_register_event(lua_State* L) {
  require_args(L, 3);
  require_number(L, 1);
  require_string(L, 2);
  require_string(L, 3);
  O_EVENT* event =
      script_context(L).world->register_event(arg_int(L, 1), arg_str(L, 2), arg_str(L, 3));
  push_id(L, event ? event->get_id() : 0);
  return 1;
}

int fun_register_script(lua_State* L) {
  require_args(L, 1);
  const char* name = lua_tostring(L, 1);  // null for values without a string form
  SCRIPT_CONTEXT& cx = script_context(L);
  OBJECT* obj = name ? cx.world->objects().find_object_varval(T_FILE, "name", name) : nullptr;
  if (!obj) {
    // When the argument has no string form, the log shows its Lua type name instead.
    log_bug("Script file for %s not found!", name ? name : luaL_typename(L, 1));
    report_mistake(L, [&] {
      return std::string("register_script: no script file named \"") + (name ? name : "") +
             "\" (register_object reads it first)";
    });
    return 0;
  }
  // The file object's "filepath" is loaded into the main state.
  cx.scribe->load(MAIN_STATE, obj->get_str("filepath"));
  return 0;
}

int fun_instance_create(lua_State* L) {
  require_args(L, 1);
  require_string(L, 1);
  OBJECT* obj = script_context(L).world->instance_create(arg_str(L, 1), T_OBJECT);
  push_id(L, obj ? obj->get_id() : 0);
  return 1;
}

int fun_instance_destroy(lua_State* L) {
  require_args(L, 1);
  require_number(L, 1);
  WORLD* world = script_context(L).world;
  if (OBJECT* obj = world->objects().find_object(arg_int(L, 1))) world->destroy_object(obj);
  return 0;
}

int fun_instance_find(lua_State* L) {
  require_args(L, 2);
  require_string(L, 1);
  OBJECT_TABLE& objects = script_context(L).world->objects();
  OBJECT* found = nullptr;
  if (lua_isnumber(L, 2)) {
    found = objects.find_object_varval(T_OBJECT, arg_str(L, 1), arg_int(L, 2));
  } else if (lua_isstring(L, 2)) {
    found = objects.find_object_varval(T_OBJECT, arg_str(L, 1), arg_str(L, 2));
  }
  if (found) {
    push_id(L, found->get_id());
  } else {
    lua_pushnil(L);
  }
  return 1;
}

int fun_is_valid(lua_State* L) {
  require_args_incorrect(L, 1);
  // Nil answers false; any other value that is not a number raises an argument error.
  if (lua_isnil(L, 1)) {
    lua_pushboolean(L, 0);
    return 1;
  }
  require_number(L, 1);
  lua_pushboolean(L, script_context(L).world->objects().find_object(arg_int(L, 1)) != nullptr);
  return 1;
}

int fun_log(lua_State* L) {
  require_args(L, 1);
  require_string(L, 1);
  log_line("%s", arg_str(L, 1));
  return 0;
}

int fun_reload_scripts(lua_State* L) {
  // Accepts no arguments at all.
  if (lua_gettop(L) > 0) raise_error(L, "Too many arguments");
  WORLD* world = script_context(L).world;
  log_line("Reloading all scripts:");
  world->timer(TIMER_LOADING);
  world->reload_scripts();
  world->timer(TIMER_LOADING);
  OBJECT* global = world->get_global_obj();
  // A nonzero fatal code from the reload is copied into the global "error_code" variable.
  if (fatal_code() != 0 && global) global->set("error_code", fatal_code());
  return 0;
}

int fun_init_all(lua_State* L) {
  script_context(L).world->objects().init_all();
  return 0;
}

int fun_game_over(lua_State* L) {
  script_context(L).world->over();
  return 0;
}

int fun_game_exit(lua_State* L) {
  script_context(L).world->request_exit();
  return 0;
}

int fun_load_gfx(lua_State* L) {
  require_resource_args(L);
  return push_loaded(L, script_context(L).world, &WORLD::load_gfx);
}

int fun_load_sfx(lua_State* L) {
  require_resource_args(L);
  WORLD* world = script_context(L).world;
  OBJECT* global = world->get_global_obj();
  // With "no_sound", no result is pushed, so the script receives nil, not an id.
  if (global && global->get_bool("no_sound")) return 0;
  return push_loaded(L, world, &WORLD::load_sfx);
}

int fun_load_file(lua_State* L) {
  require_resource_args(L);
  return push_loaded(L, script_context(L).world, &WORLD::load_file);
}

int fun_dump_room(lua_State* L) {
  script_context(L).world->dump_room();
  return 0;
}

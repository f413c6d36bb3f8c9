// The registration table: every engine function under its script name, in the order
// the states register them.
#include "scripting/functions.h"
#include "scripting/lua_state.h"

// register_engine_functions walks this table until it reaches an entry whose name is null, so the
// terminating {nullptr, nullptr} must stay last. Each entry becomes a global closure whose
// upvalues are this entry's address and the script context.
const fun_type fun_table[] = {
    {"call", fun_call},
    {"trigger", fun_trigger},
    {"trigger_all", fun_trigger_all},
    {"register_object", fun_register_object},
    {"log", fun_log},
    {"reload_scripts", fun_reload_scripts},
    {"set", fun_set},
    {"get", fun_get},
    {"register_event", fun_register_event},
    {"instance_create", fun_instance_create},
    {"instance_destroy", fun_instance_destroy},
    {"load_gfx", fun_load_gfx},
    {"load_sfx", fun_load_sfx},
    {"load_file", fun_load_file},
    {"register_script", fun_register_script},
    {"dump_room", fun_dump_room},
    {"instance_find", fun_instance_find},
    {"is_valid", fun_is_valid},
    {"init_all", fun_init_all},
    {"game_over", fun_game_over},
    {"game_exit", fun_game_exit},
    {nullptr, nullptr},
};

// The engine functions scripts call, one lua_CFunction per script name, by family.
#pragma once

#include <lua5.2/lua.hpp>

// Calling functions of any state (engine_calls.cpp).
int fun_call(lua_State* L);

// Objects, events, variables, resources and control (fun_objects.cpp).
int fun_get(lua_State* L);
int fun_set(lua_State* L);
int fun_trigger(lua_State* L);
int fun_trigger_all(lua_State* L);
int fun_register_object(lua_State* L);
int fun_register_event(lua_State* L);
int fun_register_script(lua_State* L);
int fun_instance_create(lua_State* L);
int fun_instance_destroy(lua_State* L);
int fun_instance_find(lua_State* L);
int fun_is_valid(lua_State* L);
int fun_log(lua_State* L);
int fun_reload_scripts(lua_State* L);
int fun_init_all(lua_State* L);
int fun_game_over(lua_State* L);
int fun_game_exit(lua_State* L);
int fun_load_gfx(lua_State* L);
int fun_load_sfx(lua_State* L);
int fun_load_file(lua_State* L);
int fun_dump_room(lua_State* L);

// Nodes (fun_nodes.cpp) and lists (fun_lists.cpp).
int fun_node_create(lua_State* L);
int fun_node_connect(lua_State* L);
int fun_node_disconnect(lua_State* L);
int fun_node_insert(lua_State* L);
int fun_node_remove(lua_State* L);
int fun_node_exits(lua_State* L);
int fun_node_contents(lua_State* L);
int fun_find_node(lua_State* L);
int fun_ds_list_create(lua_State* L);
int fun_ds_list_destroy(lua_State* L);
int fun_ds_list_clear(lua_State* L);
int fun_ds_list_size(lua_State* L);
int fun_ds_list_empty(lua_State* L);
int fun_ds_list_add(lua_State* L);
int fun_ds_list_insert(lua_State* L);
int fun_ds_list_replace(lua_State* L);
int fun_ds_list_delete(lua_State* L);
int fun_ds_list_find_index(lua_State* L);
int fun_ds_list_find_value(lua_State* L);

// Drawing and text (fun_drawing.cpp, fun_text.cpp, fun_sprites.cpp).
int fun_draw_image(lua_State* L);
int fun_draw_image_alpha(lua_State* L);
int fun_draw_image_scaled(lua_State* L);
int fun_draw_image_scaled_a(lua_State* L);
int fun_draw_sprite(lua_State* L);
int fun_draw_line(lua_State* L);
int fun_draw_filled_rectangle(lua_State* L);
int fun_draw_circle(lua_State* L);
int fun_set_color(lua_State* L);
// Draws argument 1 at (argument 2, argument 3), aligned by the global "font_align". Argument 4
// optionally names the font. An unknown alignment word raises the Lua error "bad font_align:
// word".
int fun_draw_text(lua_State* L);
// Returns width and height in logical pixels, doubled under "low_res" unless the font is "Fixed".
// Without a device it returns 0, 0.
int fun_text_dimentions(lua_State* L);
// Returns a table of the lines wrapped within the width given as argument 2, followed by the
// logical line height. An empty text gives an empty table.
int fun_text_lines(lua_State* L);
// Argument 5 overrides the alignment and argument 6 names the font. Returns the number of lines
// times the line height.
int fun_draw_text_box(lua_State* L);
// With nil or no argument it clears the translations and returns true. Otherwise it returns
// whether the file was read.
int fun_load_translations(lua_State* L);
// Returns the catalogue's translation, or argument 1 unchanged when none is found. Argument 2 is
// an optional context and argument 3 an optional plural count.
int fun_tr(lua_State* L);
// Accepts an image id or name and returns its width and height.
int fun_image_dimentions(lua_State* L);
// Returns the new sprite's id, or 0.
int fun_register_sprite(lua_State* L);
int fun_sprite_count(lua_State* L);
int fun_sprite_width(lua_State* L);
int fun_sprite_height(lua_State* L);
int fun_sprite_scale(lua_State* L);

// Sound (fun_sound.cpp).
int fun_sound_play(lua_State* L);
int fun_sound_play_loop(lua_State* L);
int fun_sound_stop(lua_State* L);
int fun_sound_stop_all(lua_State* L);
int fun_sound_is_playing(lua_State* L);
int fun_sound_exists(lua_State* L);

// Saved games (fun_saves.cpp).
int fun_save_game(lua_State* L);
int fun_load_game(lua_State* L);
int fun_save_exists(lua_State* L);

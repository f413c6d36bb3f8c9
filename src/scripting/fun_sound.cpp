// Script functions for sound effects and music. The global "no_sound" silences all of
// them but sound_exists.
#include <allegro5/allegro_audio.h>

#include <vector>

#include "objects/audio.h"
#include "scripting/args.h"
#include "scripting/functions.h"
#include "scripting/script_context.h"
#include "world/world.h"

namespace {

bool sound_off(WORLD* world) {
  OBJECT* global = world->get_global_obj();
  // Without a global object, sound counts as on.
  return global && global->get_bool("no_sound");
}

O_AUDIO* find_sound(WORLD* world, const char* name) {
  OBJECT* obj = world->objects().find_object_varval(T_AUDIO, "name", name);
  return obj ? obj->to_audio() : nullptr;
}

// A loaded sound whose sample exists (decoded now if needed), or none.
O_AUDIO* playable_sound(WORLD* world, const char* name) {
  O_AUDIO* sound = find_sound(world, name);
  return sound && sound->get_sample() ? sound : nullptr;
}

void check_play_args(lua_State* L) {
  // Needs a name and then numbers for gain, pan and speed.
  require_args(L, 4);
  require_string(L, 1);
  for (int i = 2; i <= 4; ++i) require_number(L, i);
}

void check_name_arg(lua_State* L) {
  require_args(L, 1);
  require_string(L, 1);
}

}  // namespace

int fun_sound_play(lua_State* L) {
  check_play_args(L);
  float gain = arg_float(L, 2), pan = arg_float(L, 3), speed = arg_float(L, 4);
  WORLD* world = script_context(L).world;
  if (sound_off(world)) return 0;
  if (O_AUDIO* sound = playable_sound(world, arg_str(L, 1))) sound->play(gain, pan, speed);
  return 0;
}

// Plays one more instance, once: the instance is not set to repeat.
int fun_sound_play_loop(lua_State* L) {
  check_play_args(L);
  WORLD* world = script_context(L).world;
  if (sound_off(world)) return 0;
  // The arguments are read after the "no_sound" test; the behaviour is otherwise that of
  // sound_play.
  float gain = arg_float(L, 2), pan = arg_float(L, 3), speed = arg_float(L, 4);
  if (O_AUDIO* sound = playable_sound(world, arg_str(L, 1))) sound->play(gain, pan, speed);
  return 0;
}

int fun_sound_stop(lua_State* L) {
  check_name_arg(L);
  WORLD* world = script_context(L).world;
  if (sound_off(world)) return 0;
  if (O_AUDIO* sound = playable_sound(world, arg_str(L, 1))) sound->stop();
  return 0;
}

int fun_sound_stop_all(lua_State* L) {
  WORLD* world = script_context(L).world;
  if (sound_off(world)) return 0;
  // Engine-wide samples are stopped only when audio is installed. After that, every audio object
  // is handed to stop_all_sounds with the device.
  if (al_is_audio_installed()) al_stop_samples();
  std::vector<OBJECT*> objects;
  world->objects().fetch_object_list(T_AUDIO, &objects);
  std::vector<O_AUDIO*> sounds;
  for (OBJECT* obj : objects) {
    if (O_AUDIO* sound = obj->to_audio()) sounds.push_back(sound);
  }
  stop_all_sounds(world->device(), sounds);
  return 0;
}

int fun_sound_is_playing(lua_State* L) {
  check_name_arg(L);
  WORLD* world = script_context(L).world;
  // With "no_sound", no result is pushed, so the script receives nil, as it does for an unknown
  // sound.
  if (sound_off(world)) return 0;
  O_AUDIO* sound = find_sound(world, arg_str(L, 1));
  if (!sound) {
    lua_pushnil(L);
  } else {
    // A sound whose sample is missing answers false.
    lua_pushboolean(L, sound->get_sample() && sound->is_playing());
  }
  return 1;
}

int fun_sound_exists(lua_State* L) {
  check_name_arg(L);
  // Not silenced by "no_sound": this answers true for any audio object with this name, whether or
  // not its sample exists.
  lua_pushboolean(L, find_sound(script_context(L).world, arg_str(L, 1)) != nullptr);
  return 1;
}

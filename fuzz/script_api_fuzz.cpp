// The script API: bytes turned into a sequence of script-function calls with mixed
// argument kinds (nil, booleans, awkward numbers, strings with NULs, long strings, tables,
// functions, coroutines, ids of live objects), all in one live "Main" state that keeps
// what earlier inputs made. Every call is protected; a raised error is an answer.
#include <lua5.2/lua.hpp>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/log.h"
#include "app/game.h"
#include "fuzz_game.h"
#include "scripting/lua_state.h"
#include "scripting/scribe.h"

namespace {

const char* const kMainScript = R"(
  Door = { metadata = function(id) set(id, "kind", "door") end,
           on_create = function(id) end,
           hit = function(id, t) hits = (hits or 0) + 1 end }
  function noop(...) return ... end
  function gone(id) instance_destroy(id) end
  function step() end
)";

std::string tiny_png() {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = 16;
  image.height = 8;
  image.format = PNG_FORMAT_RGBA;
  std::vector<png_byte> pixels(16 * 8 * 4, 0x80);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  return out;
}

// Script functions whose arguments go straight to Allegro's drawing calls, which abort on
// values they assert on; they are fuzzed once the renderer checks those values.
bool left_out(const char* name) {
  return std::strncmp(name, "draw_", 5) == 0;
}

std::vector<const fun_type*> callable_functions() {
  std::vector<const fun_type*> out;
  for (const fun_type* f = fun_table; f->name; ++f) {
    if (!left_out(f->name)) out.push_back(f);
  }
  return out;
}

// "Main" is set up once; its interpreter is looked up for every input because
// reload_scripts makes a new one.
lua_State* main_state() {
  static bool loaded = false;
  if (loaded) {
    LUA_STATE* state = THE_GAME::inst()->scribe()->live_state("Main");
    return state ? state->get_lua() : nullptr;
  }
  loaded = true;
  THE_GAME* game = fuzz_game();
  game->world().set_global();
  static std::string archive = zip_in_memory({{"data/script/Main.lua", kMainScript},
                                              {"data/gfx/pic.png", tiny_png()},
                                              {"data/script/x.lua", "function x() end"}});
  if (!mount_archive(archive)) std::abort();
  game->world().load_file("script/Main.lua", "Main.lua");
  game->world().load_file("script/x.lua", "x.lua");
  game->world().load_gfx("pic.png", "pic");
  THE_GAME::inst()->scribe()->load_main();
  LUA_STATE* state = THE_GAME::inst()->scribe()->find_lua_state("Main");
  if (!state || !state->get_lua()) std::abort();
  return state->get_lua();
}

const char* const kNames[] = {"Door", "pic",  "x.lua", "noop",     "gone", "hit", "DESTROY",
                              "STEP", "kind", "name",  "no_sound", "Main", "",    "Door.hit"};

void push_argument(lua_State* L, ByteReader& in) {
  switch (in.byte() % 12) {
    case 0:
      lua_pushnil(L);
      break;
    case 1:
      lua_pushboolean(L, in.byte() & 1);
      break;
    case 2:
    case 3:
      lua_pushnumber(L, in.number());
      break;
    case 4:
      lua_pushstring(L, kNames[in.byte() % (sizeof kNames / sizeof *kNames)]);
      break;
    case 5: {
      std::string text = in.text(64);
      lua_pushlstring(L, text.data(), text.size());  // NULs included
      break;
    }
    case 6:
      lua_pushstring(L, std::string(1000 + in.byte() * 400, 'x').c_str());
      break;
    case 7:
      lua_createtable(L, 0, 2);
      lua_pushnumber(L, in.number());
      lua_setfield(L, -2, "n");
      lua_pushstring(L, "door");
      lua_setfield(L, -2, "who");
      break;
    case 8:
      lua_getglobal(L, "noop");
      break;
    case 9:
      lua_newthread(L);
      break;
    default:
      lua_pushnumber(L, in.byte() % 40);
      break;  // likely an id
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::vector<const fun_type*> functions = callable_functions();
  lua_State* L = main_state();
  if (!L) return 0;
  THE_GAME* game = fuzz_game();
  ByteReader in(data, size);
  for (int calls = 0; calls < 64 && !in.done(); ++calls) {
    const fun_type* f = functions[in.byte() % functions.size()];
    int args = in.byte() % 7;
    lua_getglobal(L, f->name);
    for (int i = 0; i < args; ++i) push_argument(L, in);
    lua_pcall(L, args, 0, 0);
    lua_settop(L, 0);
  }
  game->objects().tidy();
  THE_GAME::inst()->scribe()->tidy();
  if (debug_count_object > 20000) forget_objects({T_OBJECT, T_DS_LIST, T_SPRITE, T_EVENT, T_NODE});
  clear_fatal();
  return 0;
}

// Saved games: any bytes as a save document, read, checked against a running game that
// holds a picture, an event and a sprite of its own, and restored when the check passes.
// A save that passes must restore without failing; a refused one must leave the game
// as it was.
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/game.h"
#include "fuzz_game.h"
#include "objects/image.h"
#include "world/save_state.h"

namespace {

// What a running session has made before the load: a prototype, a picture, an event,
// a sprite cut from the picture, and one plain object.
void start_session(THE_GAME* game) {
  OBJECT_TABLE& table = game->objects();
  if (!game->world().get_global_obj()) game->world().set_global();
  if (!table.find_object_varval(T_PROTOTYPE, "name", "Thing")) {
    OBJECT* proto = table.create_object(T_PROTOTYPE);
    proto->set("name", "Thing");
    proto->set("namespace", "thing");
    table.init_object(proto);
  }
  OBJECT* picture = table.create_object(T_IMAGE);
  picture->set("name", "door");
  table.init_object(picture);
  game->world().register_sprite("walk", "g", "door", 0, 0, 2, 2, 2, false, 1.0);
  OBJECT* plain = table.create_object(T_OBJECT);
  table.init_object(plain);
  game->world().register_event(plain->get_id(), "CLICK", "poke");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  THE_GAME* game = fuzz_game();
  start_session(game);
  nlohmann::json doc = nlohmann::json::parse(data, data + size, nullptr, false);
  std::string why;
  if (!doc.is_discarded() && check_game_state(&game->world(), doc, &why)) {
    restore_game_state(&game->world(), doc);
    if (!game->world().get_global_obj()) std::abort();  // the global object stays
  } else if (why.empty() && !doc.is_discarded()) {
    std::abort();  // a refusal says why
  }
  // The next input starts from the same session: everything but the global object goes.
  OBJECT_TABLE& table = game->objects();
  for (int type : {T_OBJECT, T_NODE, T_DS_LIST, T_EVENT, T_IMAGE, T_SPRITE, T_AUDIO, T_FILE}) {
    std::vector<OBJECT*> objects;
    table.fetch_object_list(type, &objects);
    for (OBJECT* obj : objects) {
      if (obj->get_id() != game->world().get_global_id()) game->world().destroy_object(obj);
    }
  }
  table.tidy();
  return 0;
}

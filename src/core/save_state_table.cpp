// The object table's side of loading a save: objects made live with the ids they had,
// objects discarded without their "DESTROY" listeners (they are replaced, not killed),
// and the load itself, kept for the end of the frame, when no script and no walk of the
// table is running.
#include <cstdint>

#include "core/game.h"

OBJECT* THE_GAME::create_object_with_id(int type, int id) {
  if (id <= 0 || object_by_id.get(id)) return nullptr;
  OBJECT* obj = create_object(type);  // now the head of the pending list
  if (!obj) return nullptr;
  unlink(obj);
  obj->id = id;
  // Objects made after this one (events of restored listeners) get ids above it.
  if (OBJECT::next_id > 0 && id >= OBJECT::next_id) {
    OBJECT::next_id = id == INT32_MAX ? -1 : id + 1;
  }
  obj->broken = false;
  insert_live(obj);
  return obj;
}

void THE_GAME::discard_object(OBJECT* obj) {
  if (!obj) return;
  obj->broken = true;
  if (!obj->queued) {
    obj->queued = true;
    object_del.push_back(obj);
  }
}

void THE_GAME::defer_load(std::function<void()> restore) {
  deferred_load = std::move(restore);
}

void THE_GAME::finish_frame() {
  if (!deferred_load) return;
  std::function<void()> restore;
  restore.swap(deferred_load);  // a load_game called while restoring waits for the next frame
  restore();
}

// Object prototypes registered by scripts, instances made from them, and the reload of
// every prototype's script.
#include <string>

#include "base/log.h"
#include "world/world.h"
#include "objects/file.h"
#include "objects/script_door.h"

// The script's file name without folders and without anything from its first dot on:
// rooms/door.lua gives door, a.b/c.lua gives a.
static std::string derive_namespace(const char* script) {
  std::string ns;
  for (const char* p = script ? script : ""; *p && *p != '.'; ++p) {
    if (*p == '/' || *p == '\\') {
      ns.clear();
    } else {
      ns += *p;
    }
  }
  return ns;
}

O_PROTOTYPE* WORLD::register_object(const char* name, const char* script, const char* ns) {
  if (!name) name = "";
  if (!script) script = "";
  if (OBJECT* existing = table->find_object_varval(T_PROTOTYPE, "name", name)) {
    log_line("Duplicated registration of object %s (%s)!", name, script);
    return existing->to_prototype();
  }
  OBJECT* obj = table->create_object(T_PROTOTYPE);
  if (!obj) {
    log_bug("Unable to create object prototype of %s (%s)!", name, script);
    return nullptr;
  }
  std::string derived = derive_namespace(script);
  obj->set("name", name);
  obj->set("script", script);
  obj->set("namespace", ns ? ns : derived.c_str());
  table->init_object(obj);
  log_line("Registred a new object prototype: %s (%s), ns=%s", name, script,
           obj->get_str("namespace"));
  load_file(("script/" + std::string(script)).c_str(), derived.c_str());
  return obj->to_prototype();
}

OBJECT* WORLD::instance_create(const char* name, int otype) {
  if (!name) name = "";
  OBJECT* proto = table->find_object_varval(T_PROTOTYPE, "name", name);
  if (!proto) {
    log_bug("Object prototype for %s missing!", name);
    return nullptr;
  }
  OBJECT* obj = table->create_object(otype);
  if (!obj) {
    log_bug("Unable to create a new object %s!", name);
    return nullptr;
  }
  obj->set("object_index", proto->get_id());
  table->init_object(obj);
  const char* ns = proto->get_str("namespace");
  std::string func = std::string(ns ? ns : "") + ".metadata";
  scripts().call(scripts().function(func.c_str()), obj->get_id());
  trigger("CREATE", obj->get_id(), nullptr);
  return obj;
}

void WORLD::reload_scripts() {
  for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
    for (OBJECT* o = table->chain_head(slot, T_PROTOTYPE); o; o = OBJECT_TABLE::chain_next(o)) {
      if (o->is_broken()) continue;
      const char* script = o->get_str("script");
      std::string path = std::string("data/script/") + (script ? script : "");
      // Edits made on disk since the start count: the file is read again first.
      reread(table->find_object_varval(T_FILE, "filepath", path.c_str()));
      scripts().load(path.c_str());
      if (fatal_code() != 0) return;
    }
  }
}

// The engine's part of a saved game. Only data goes into the document: variables,
// element values, ids and names; prototypes are found again by name when loading, so
// a save made in one run loads in another whose scripts registered them anew.
#include "world/save_state.h"

#include <physfs.h>

#include <algorithm>
#include <deque>
#include <map>
#include <string_view>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/utils.h"
#include "world/world.h"
#include "objects/ds_list.h"
#include "objects/audio.h"
#include "objects/file.h"
#include "objects/image.h"
#include "objects/event.h"
#include "objects/node.h"

using nlohmann::json;

namespace {

// The running settings stay as they are: the option words, the screen and frame rate
// they chose, and what the loop writes from input and timing.
const char* const RUNNING_SETTINGS[] = {
    "screen_w", "screen_h", "max_fps", "fps", "mouse_x", "mouse_y", "mouse_z", "error_code",
};

const json NONE;                   // an absent optional entry
const json EMPTY = json::array();  // an absent list of ids

bool is_running_setting(const char* name) {
  if (is_option_word(name)) return true;
  for (const char* s : RUNNING_SETTINGS) {
    if (std::strcmp(s, name) == 0) return true;
  }
  return false;
}

// Strict UTF-8, as the JSON writer demands: no overlong forms, no surrogates.
bool is_utf8(const char* s, size_t n) {
  size_t i = 0;
  while (i < n) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t extra;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c < 0x80) {
      extra = 0;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (n - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      auto b = static_cast<unsigned char>(s[i + k]);
      if (k == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

bool is_hex_text(const std::string& s) {
  if (s.size() % 2 != 0) return false;
  for (char c : s) {
    if (hex_digit(c) < 0) return false;
  }
  return true;
}

bool is_id(const json& j) {
  return j.is_number_integer() && j.get<long long>() > 0 && j.get<long long>() <= INT32_MAX;
}

bool is_pair_list(const json& j) {
  if (!j.is_array()) return false;
  for (const json& p : j) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !is_encoded_scalar(p[1])) {
      return false;
    }
  }
  return true;
}

// Hands a saved scalar to `put` as its kind: a boolean, a text or a number.
template <typename PUT>
void put_saved(const json& v, PUT put) {
  if (v.is_boolean()) {
    put(v.get<bool>());
  } else if (v.is_string() || (v.is_object() && v.contains("bytes"))) {
    put(decode_text(v).c_str());
  } else {
    put(decode_number(v));
  }
}

void set_variable(OBJECT* obj, const char* name, const json& v) {
  put_saved(v, [&](auto value) { obj->set(name, value); });
}

json capture_variables(const OBJECT* obj, bool skip_settings) {
  json out = json::array();
  std::vector<VARIABLE*> vars;
  obj->get_varset()->fetch_all(&vars);
  for (const VARIABLE* var : vars) {
    if (skip_settings && is_running_setting(var->get_name())) continue;
    json v = encode_value(var->get_value());
    if (!v.is_null()) out.push_back(json::array({var->get_name(), std::move(v)}));
  }
  return out;
}

void add_variable(VARSET* vars, const char* name, const json& v) {
  put_saved(v, [&](auto value) { vars->add_new(name, value); });
}

// Into an empty set each name is added without a search, so a save of many variables
// loads in linear time; a name the save repeats is set again, as by a script.
void restore_variables(OBJECT* obj, const json& vars) {
  VARSET* set = obj->get_varset();
  bool empty = set->size() == 0;
  std::unordered_set<std::string> added;
  for (const json& p : vars) {
    const std::string& name = p[0].get_ref<const std::string&>();
    if (empty && added.insert(name).second) {
      add_variable(set, name.c_str(), p[1]);
    } else {
      set_variable(obj, name.c_str(), p[1]);
    }
  }
}

json capture_ids(const std::vector<int>& ids) {
  json out = json::array();
  for (int id : ids) {
    if (id != 0) out.push_back(id);
  }
  return out;
}

json capture_object(WORLD* world, OBJECT* obj) {
  json o = {{"id", obj->get_id()}, {"type", obj->get_type()}};
  OBJECT* proto = world->objects().find_object(obj->get_int("object_index"), T_PROTOTYPE);
  o["prototype"] = proto ? json(proto->get_str("name")) : json(nullptr);
  o["vars"] = capture_variables(obj, false);
  if (O_NODE* node = obj->to_node()) {
    o["exits"] = capture_ids(node->get_exits());
    o["contents"] = capture_ids(node->get_contents());
  }
  return o;
}

json capture_list(O_DS_LIST* list) {
  json values = json::array();
  for (int i = 0; i < list->get_size(); ++i) values.push_back(encode_value(list->value_at(i)));
  return {{"id", list->get_id()}, {"values", std::move(values)}};
}

std::vector<OBJECT*> saved_objects(WORLD* world) {
  std::vector<OBJECT*> objects;
  world->objects().fetch_object_list(T_OBJECT, &objects);
  objects.erase(std::remove_if(objects.begin(), objects.end(),
                               [&](OBJECT* o) { return o->get_id() == world->get_global_id(); }),
                objects.end());
  world->objects().fetch_object_list(T_NODE, &objects);
  std::sort(objects.begin(), objects.end(),
            [](OBJECT* a, OBJECT* b) { return a->get_id() < b->get_id(); });
  return objects;
}

json capture_listeners(WORLD* world, const std::unordered_set<int>& saved) {
  json out = json::array();
  std::vector<OBJECT*> events;
  world->objects().fetch_object_list(T_EVENT, &events);
  for (OBJECT* obj : events) {
    O_EVENT* event = obj->to_event();
    if (!event) continue;
    for (const auto& nest : event->get_listeners()) {
      if (!saved.count(nest->target)) continue;
      out.push_back(
          {{"event", obj->get_str("name")}, {"target", nest->target}, {"fun", nest->fun}});
    }
  }
  return out;
}

// Prototype ids by name, each name looked up once: a lookup walks the prototype column.
class PROTOTYPE_IDS {
 public:
  explicit PROTOTYPE_IDS(WORLD* g) : world(g) {}
  int find(const std::string& name) {
    auto found = ids.find(name);
    if (found != ids.end()) return found->second;
    OBJECT* p = world->objects().find_object_varval(T_PROTOTYPE, "name", name.c_str());
    return ids[name] = p ? p->get_id() : 0;
  }

 private:
  WORLD* world;
  std::unordered_map<std::string, int> ids;
};

// --- resources: what the running game makes by itself (prototypes, events, pictures,
// sounds, files, sprites). A save holds them by what they are known by, their name (a
// file its path), with the id they had, so that a later session puts its own in their
// places and every saved reference names the same thing again.

constexpr int RESOURCE_TYPES[] = {T_PROTOTYPE, T_EVENT, T_IMAGE, T_AUDIO, T_FILE, T_SPRITE};

bool is_resource_type(long long type) {
  for (int t : RESOURCE_TYPES) {
    if (t == type) return true;
  }
  return false;
}

std::string resource_key(OBJECT* obj) {
  const char* key = obj->get_type() == T_FILE ? obj->get_str("filepath") : obj->get_str("name");
  return key ? key : "";
}

// The data path it was read from, to read it again in a session that has not yet.
std::string resource_source(OBJECT* obj) {
  if (O_IMAGE* image = obj->to_image()) return image->get_source();
  if (O_AUDIO* audio = obj->to_audio()) return audio->get_source();
  if (obj->to_file()) return resource_key(obj);
  return "";
}

json capture_resources(WORLD* world) {
  json out = json::array();
  for (int type : RESOURCE_TYPES) {
    std::vector<OBJECT*> objects;
    world->objects().fetch_object_list(type, &objects);
    std::sort(objects.begin(), objects.end(),
              [](OBJECT* a, OBJECT* b) { return a->get_id() < b->get_id(); });
    for (OBJECT* obj : objects) {
      std::string key = resource_key(obj), source = resource_source(obj);
      json r = {
          {"id", obj->get_id()}, {"type", type}, {"key", encode_text(key.data(), key.size())}};
      if (!source.empty()) r["source"] = encode_text(source.data(), source.size());
      out.push_back(std::move(r));
    }
  }
  return out;
}

bool is_text(const json& j) {
  return is_encoded_scalar(j) && (j.is_string() || j.contains("bytes"));
}

// --- checks: each returns false with *why naming the first fault

bool refuse(std::string* why, const std::string& what) {
  if (why) *why = what;
  return false;
}

bool check_id_free(WORLD* world, int id, std::unordered_set<int>* seen, std::string* why) {
  if (!seen->insert(id).second) return refuse(why, "id " + std::to_string(id) + " is saved twice");
  if (id == world->get_global_id()) {
    return refuse(why, "id " + std::to_string(id) + " is the global object's");
  }
  return true;  // a running object there moves aside when the save is restored
}

bool check_object(WORLD* world, const json& o, PROTOTYPE_IDS* prototypes,
                  std::unordered_set<int>* seen, std::string* why) {
  if (!o.is_object() || !is_id(o.value("id", json())) || !o.contains("type") ||
      !o["type"].is_number_integer() || !o.contains("vars") || !is_pair_list(o["vars"])) {
    return refuse(why, "an object entry is malformed");
  }
  int id = o["id"].get<int>();
  long long type = o["type"].get<long long>();  // read whole: 2^32 is no type 0
  if (type != T_OBJECT && type != T_NODE) {
    return refuse(why, "object " + std::to_string(id) + " has type " + std::to_string(type));
  }
  if (!check_id_free(world, id, seen, why)) return false;
  const json& proto = o.contains("prototype") ? o["prototype"] : NONE;
  if (!proto.is_null()) {
    if (!proto.is_string()) return refuse(why, "object " + std::to_string(id) + ": bad prototype");
    const std::string& name = proto.get_ref<const std::string&>();
    if (!prototypes->find(name)) {
      return refuse(why, "the prototype " + name + " is not registered");
    }
  }
  if (type == T_NODE) {
    for (const char* key : {"exits", "contents"}) {
      const json& ids = o.contains(key) ? o[key] : EMPTY;
      if (!ids.is_array() || !std::all_of(ids.begin(), ids.end(), is_id)) {
        return refuse(why, "node " + std::to_string(id) + ": bad " + key);
      }
    }
  }
  return true;
}

bool check_list(WORLD* world, const json& l, std::unordered_set<int>* seen, std::string* why) {
  if (!l.is_object() || !is_id(l.value("id", json())) || !l.contains("values") ||
      !l["values"].is_array() ||
      !std::all_of(l["values"].begin(), l["values"].end(), is_encoded_scalar)) {
    return refuse(why, "a list entry is malformed");
  }
  return check_id_free(world, l["id"].get<int>(), seen, why);
}

bool check_resource(WORLD* world, const json& r, std::unordered_set<int>* seen, std::string* why) {
  if (!r.is_object() || !is_id(r.value("id", json())) || !r.contains("type") ||
      !r["type"].is_number_integer() || !is_resource_type(r["type"].get<long long>()) ||
      !r.contains("key") || !is_text(r["key"]) || (r.contains("source") && !is_text(r["source"]))) {
    return refuse(why, "a resource entry is malformed");
  }
  return check_id_free(world, r["id"].get<int>(), seen, why);
}

bool check_listener(const json& l, const std::unordered_set<int>& objects, std::string* why) {
  if (!l.is_object() || !l.contains("event") || !l["event"].is_string() || !l.contains("fun") ||
      !l["fun"].is_string() || !is_id(l.value("target", json()))) {
    return refuse(why, "a listener entry is malformed");
  }
  if (!objects.count(l["target"].get<int>())) {
    return refuse(why, "a listener names object " + std::to_string(l["target"].get<int>()) +
                           ", which the save does not hold");
  }
  return true;
}

bool check_sections(const json& doc, std::string* why) {
  for (const char* key : {"globals", "objects", "lists", "listeners"}) {
    if (!doc.contains(key) || !doc[key].is_array()) {
      return refuse(why, std::string("the section \"") + key + "\" is missing");
    }
  }
  if (!is_id(doc.value("next_id", json()))) return refuse(why, "\"next_id\" is missing");
  if (!is_pair_list(doc["globals"])) return refuse(why, "a global variable entry is malformed");
  return true;
}

// --- restoring

void discard_replaced_objects(WORLD* world) {
  world->objects().init_all();
  std::vector<OBJECT*> doomed;
  world->objects().fetch_object_list(T_OBJECT, &doomed);
  world->objects().fetch_object_list(T_NODE, &doomed);
  world->objects().fetch_object_list(T_DS_LIST, &doomed);
  for (OBJECT* obj : doomed) {
    if (obj->get_id() != world->get_global_id()) world->objects().discard_object(obj);
  }
  world->objects().tidy();  // unlinks them; events drop the listeners of the discarded objects
}

struct SAVED_RESOURCE {
  int id;
  int type;
  std::string key;
  std::string source;  // "" when it has none
};

std::vector<SAVED_RESOURCE> saved_resources(const json& doc) {
  std::vector<SAVED_RESOURCE> out;
  for (const json& r : doc.contains("resources") ? doc["resources"] : EMPTY) {
    out.push_back({r["id"].get<int>(), r["type"].get<int>(), decode_text(r["key"]),
                   r.contains("source") ? decode_text(r["source"]) : ""});
  }
  return out;
}

// Every id the save hands out again: its resources', objects' and lists'.
std::unordered_set<int> saved_ids(const json& doc) {
  std::unordered_set<int> ids;
  for (const char* section : {"resources", "objects", "lists"}) {
    for (const json& entry : doc.contains(section) ? doc[section] : EMPTY) {
      ids.insert(entry["id"].get<int>());
    }
  }
  return ids;
}

// A saved resource this session has not made: read again from its file, an event made
// by its name; a prototype or a sprite only its scripts can make, so its id names nothing.
void remake_resource(WORLD* world, const SAVED_RESOURCE& r) {
  if (r.type == T_EVENT) {
    if (OBJECT* made = world->objects().create_object_with_id(T_EVENT, r.id)) {
      made->set("name", r.key.c_str());
    }
    return;
  }
  // The source's path below `folder`, when it lies there and can be read; none otherwise.
  auto below = [&r](const char* folder) -> const char* {
    size_t n = std::strlen(folder);
    bool there =
        r.source.compare(0, n, folder) == 0 && PHYSFS_isInit() && PHYSFS_exists(r.source.c_str());
    return there ? r.source.c_str() + n : nullptr;
  };
  const char* fn = nullptr;
  OBJECT* made = nullptr;
  if (r.type == T_IMAGE && (fn = below("data/gfx/"))) {
    made = world->load_gfx(fn, r.key.c_str());
  } else if (r.type == T_AUDIO && (fn = below("data/"))) {
    made = world->load_sfx(fn, r.key.c_str());
  } else if (r.type == T_FILE && (fn = below("data/"))) {
    made = world->load_file(fn, r.source.substr(r.source.rfind('/') + 1).c_str());
  }
  if (made) world->objects().change_id(made, r.id);
}

// The running game's resources go where the save had them: matched by kind and name
// (lowest ids first where names repeat), each takes its saved id; whatever else stands
// on an id the save hands out moves aside to a fresh one; what holds ids of moved
// objects (sprite frames, listeners) follows them.
void place_resources(WORLD* world, const json& doc) {
  OBJECT_TABLE& table = world->objects();
  std::map<std::pair<int, std::string>, std::deque<OBJECT*>> running;
  for (int type : RESOURCE_TYPES) {
    std::vector<OBJECT*> objects;
    table.fetch_object_list(type, &objects);
    std::sort(objects.begin(), objects.end(),
              [](OBJECT* a, OBJECT* b) { return a->get_id() < b->get_id(); });
    for (OBJECT* obj : objects) running[{type, resource_key(obj)}].push_back(obj);
  }
  std::unordered_map<OBJECT*, int> target;  // a matched running resource -> its saved id
  std::vector<SAVED_RESOURCE> missing;
  for (const SAVED_RESOURCE& r : saved_resources(doc)) {
    std::deque<OBJECT*>& same = running[{r.type, r.key}];
    if (same.empty()) {
      missing.push_back(r);
      continue;
    }
    target[same.front()] = r.id;
    same.pop_front();
  }
  std::unordered_map<OBJECT*, int> original;  // a moved object -> the id it had
  auto move_aside = [&](OBJECT* obj) {
    original.emplace(obj, obj->get_id());
    table.change_id(obj);
  };
  for (auto& [obj, id] : target) {
    if (obj->get_id() != id) move_aside(obj);
  }
  for (int id : saved_ids(doc)) {
    OBJECT* standing = table.find_object(id);
    if (!standing || standing->get_id() == world->get_global_id()) continue;
    auto own = target.find(standing);
    if (own == target.end() || own->second != id) move_aside(standing);  // else in place
  }
  for (auto& [obj, id] : target) {
    if (obj->get_id() != id) table.change_id(obj, id);
  }
  for (const SAVED_RESOURCE& r : missing) remake_resource(world, r);
  ID_MOVES moved;
  for (auto& [obj, id] : original) {
    if (obj->get_id() != id) moved[id] = obj->get_id();
  }
  table.renumber(moved);
}

void restore_object(WORLD* world, const json& o, PROTOTYPE_IDS* prototypes) {
  OBJECT* obj = world->objects().create_object_with_id(o["type"].get<int>(), o["id"].get<int>());
  if (!obj) return;
  restore_variables(obj, o["vars"]);
  const json& proto = o.contains("prototype") ? o["prototype"] : NONE;
  if (proto.is_string()) {
    int proto_id = prototypes->find(proto.get_ref<const std::string&>());
    if (proto_id) obj->set("object_index", proto_id);  // the prototype's id in this run
  }
  if (O_NODE* node = obj->to_node()) {
    for (const json& id : o.contains("exits") ? o["exits"] : EMPTY) node->connect(id.get<int>());
    for (const json& id : o.contains("contents") ? o["contents"] : EMPTY) {
      node->insert(id.get<int>());
    }
  }
}

void restore_list(WORLD* world, const json& l) {
  OBJECT* obj = world->objects().create_object_with_id(T_DS_LIST, l["id"].get<int>());
  O_DS_LIST* list = obj ? obj->to_ds_list() : nullptr;
  if (!list) return;
  for (const json& v : l["values"]) put_saved(v, [&](auto value) { list->add_value(value); });
}

// Each event is looked up once by name: a lookup walks the whole event column.
void restore_listeners(WORLD* world, const json& listeners) {
  std::unordered_map<std::string, O_EVENT*> events;
  for (const json& l : listeners) {
    const std::string& name = l["event"].get_ref<const std::string&>();
    const char* fun = l["fun"].get_ref<const std::string&>().c_str();
    int target = l["target"].get<int>();
    auto found = events.find(name);
    if (found != events.end()) {
      found->second->add_listener(target, fun);
    } else if (O_EVENT* event = world->register_event(target, name.c_str(), fun)) {
      events.emplace(name, event);
    }
  }
}

// The global object keeps its running settings and takes every other variable from the
// save; variables set after the save was made are gone again. Variables keep their
// places where both have them. Only the few running settings are encoded anew: a save
// of many globals loads in linear time.
void restore_globals(WORLD* world, const json& saved) {
  OBJECT* global = world->get_global_obj();
  if (!global) return;
  std::unordered_map<std::string_view, const json*> by_name;  // the saved pairs
  for (const json& p : saved) {
    const std::string& name = p[0].get_ref<const std::string&>();
    if (!is_running_setting(name.c_str())) by_name.emplace(name, &p);
  }
  std::deque<json> settings;  // [name, value] of each running setting
  std::vector<const json*> order;
  std::vector<VARIABLE*> running;
  global->get_varset()->fetch_all(&running);
  for (const VARIABLE* var : running) {
    auto found = by_name.find(var->get_name());
    if (is_running_setting(var->get_name())) {
      settings.push_back(json::array({var->get_name(), encode_value(var->get_value())}));
      order.push_back(&settings.back());
    } else if (found != by_name.end()) {
      order.push_back(found->second);
      by_name.erase(found);
    }
  }
  for (const json& p : saved) {
    auto found = by_name.find(p[0].get_ref<const std::string&>());
    if (found == by_name.end()) continue;
    order.push_back(found->second);
    by_name.erase(found);
  }
  VARSET* vars = global->get_varset();
  vars->clear();
  for (const json* p : order) {
    const json& value = (*p)[1];
    if (!value.is_null()) add_variable(vars, (*p)[0].get_ref<const std::string&>().c_str(), value);
  }
}

}  // namespace

json encode_number(double v) {
  if (std::isfinite(v)) return v;
  return {{"num", std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf"}};
}

json encode_text(const char* s, size_t n) {
  if (is_utf8(s, n)) return std::string(s, n);
  static const char DIGITS[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    hex += DIGITS[c >> 4];
    hex += DIGITS[c & 15];
  }
  return {{"bytes", std::move(hex)}};
}

json encode_value(const VALUE* v) {
  if (!v) return nullptr;
  if (const VAL_BOOL* b = v->to_bool()) return b->get_val();
  if (const VAL_DOUBLE* d = v->to_double()) return encode_number(d->get_val());
  if (const VAL_INT* i = v->to_int()) return i->get_val();
  if (const VAL_STR* s = v->to_str()) return encode_text(s->get_val(), std::strlen(s->get_val()));
  return nullptr;
}

bool is_encoded_scalar(const json& j) {
  if (j.is_boolean() || j.is_number() || j.is_string()) return true;
  if (!j.is_object() || j.size() != 1) return false;
  if (j.contains("num")) {
    const json& n = j["num"];
    return n == "inf" || n == "-inf" || n == "nan";
  }
  if (j.contains("bytes")) return j["bytes"].is_string() && is_hex_text(j["bytes"]);
  return false;
}

double decode_number(const json& j) {
  if (j.is_number()) return j.get<double>();
  const std::string& n = j["num"].get_ref<const std::string&>();
  if (n == "nan") return std::nan("");
  return n == "inf" ? HUGE_VAL : -HUGE_VAL;
}

std::string decode_text(const json& j) {
  if (j.is_string()) return j.get<std::string>();
  const std::string& hex = j["bytes"].get_ref<const std::string&>();
  std::string out;
  out.reserve(hex.size() / 2);
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(hex_digit(hex[i]) * 16 + hex_digit(hex[i + 1]));
  }
  return out;
}

void capture_game_state(WORLD* world, json* doc) {
  json& d = *doc;
  d = json::object();
  d["format"] = SAVE_FORMAT;
  d["version"] = SAVE_VERSION;
  d["next_id"] = OBJECT::next_id > 0 ? OBJECT::next_id : INT32_MAX;
  OBJECT* global = world->get_global_obj();
  d["globals"] = global ? capture_variables(global, true) : json::array();

  json objects = json::array();
  std::unordered_set<int> saved;
  for (OBJECT* obj : saved_objects(world)) {
    objects.push_back(capture_object(world, obj));
    saved.insert(obj->get_id());
  }
  d["objects"] = std::move(objects);

  std::vector<OBJECT*> lists;
  world->objects().fetch_object_list(T_DS_LIST, &lists);
  std::sort(lists.begin(), lists.end(),
            [](OBJECT* a, OBJECT* b) { return a->get_id() < b->get_id(); });
  json saved_lists = json::array();
  for (OBJECT* obj : lists) {
    if (O_DS_LIST* list = obj->to_ds_list()) saved_lists.push_back(capture_list(list));
  }
  d["lists"] = std::move(saved_lists);
  d["listeners"] = capture_listeners(world, saved);
  d["resources"] = capture_resources(world);
}

bool check_game_state(WORLD* world, const json& doc, std::string* why) {
  if (!doc.is_object() || doc.value("format", json()) != SAVE_FORMAT) {
    return refuse(why, "not a save file");
  }
  const json version = doc.value("version", json());
  if (!version.is_number_integer() || version.get<long long>() < 1) {
    return refuse(why, "the version is missing");
  }
  if (version.get<long long>() > SAVE_VERSION) {
    return refuse(why, "made by a newer engine (version " + version.dump() +
                           "; this one reads up to " + std::to_string(SAVE_VERSION) + ")");
  }
  if (!check_sections(doc, why)) return false;
  std::unordered_set<int> seen;
  PROTOTYPE_IDS prototypes(world);
  for (const json& o : doc["objects"]) {
    if (!check_object(world, o, &prototypes, &seen, why)) return false;
  }
  std::unordered_set<int> objects = seen;
  for (const json& l : doc["lists"]) {
    if (!check_list(world, l, &seen, why)) return false;
  }
  for (const json& l : doc["listeners"]) {
    if (!check_listener(l, objects, why)) return false;
  }
  const json& resources = doc.contains("resources") ? doc["resources"] : EMPTY;  // version 2
  if (!resources.is_array()) return refuse(why, "the section \"resources\" is malformed");
  for (const json& r : resources) {
    if (!check_resource(world, r, &seen, why)) return false;
  }
  return true;
}

void restore_game_state(WORLD* world, const json& doc) {
  discard_replaced_objects(world);
  // Ids held in script variables stay valid: no id the saved game had handed out is
  // handed out again, also not to what moves aside below.
  long long saved_next = doc["next_id"].get<long long>();
  if (OBJECT::next_id > 0 && saved_next > OBJECT::next_id) {
    OBJECT::next_id = saved_next > INT32_MAX ? -1 : static_cast<int>(saved_next);
  }
  place_resources(world, doc);
  PROTOTYPE_IDS prototypes(world);
  for (const json& o : doc["objects"]) restore_object(world, o, &prototypes);
  for (const json& l : doc["lists"]) restore_list(world, l);
  restore_listeners(world, doc["listeners"]);
  restore_globals(world, doc["globals"]);
}

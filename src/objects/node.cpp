#include "objects/node.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/utils.h"
#include "objects/object_table.h"

// The logical screen the camera projects onto, whatever the display.
static constexpr double VIEW_W = 800.0;
static constexpr double VIEW_H = 600.0;
static constexpr double CENTRE_X = VIEW_W / 2;
static constexpr double CENTRE_Y = VIEW_H / 2;

void O_NODE::release() {
  exits.clear();
  contents.clear();
}

static void add_once(std::vector<int>* ids, int id) {
  if (std::find(ids->begin(), ids->end(), id) == ids->end()) ids->push_back(id);
}

static void empty_first(std::vector<int>* ids, int id) {
  auto it = std::find(ids->begin(), ids->end(), id);
  if (it != ids->end()) *it = 0;
}

void O_NODE::connect(int id) {
  add_once(&exits, id);
}
void O_NODE::disconnect(int id) {
  empty_first(&exits, id);
}
void O_NODE::insert(int id) {
  add_once(&contents, id);
}
void O_NODE::remove(int id) {
  empty_first(&contents, id);
}

static void fetch_live(OBJECT_TABLE* table, const std::vector<int>& ids, std::vector<int>* out) {
  if (!out || !table) return;
  for (int id : ids) {
    if (id && table->find_object(id)) out->push_back(id);
  }
}

void O_NODE::fetch_exits(std::vector<int>* out) const {
  fetch_live(table, exits, out);
}
void O_NODE::fetch_contents(std::vector<int>* out) const {
  fetch_live(table, contents, out);
}

// Keeps, in order, the ids that name a live object of `type` (or of any type when -1).
static void keep_live(OBJECT_TABLE* table, std::vector<int>* ids, int type) {
  auto gone = [table, type](int id) {
    if (!id) return true;
    return type < 0 ? !table->find_object(id) : !table->find_object(id, type);
  };
  ids->erase(std::remove_if(ids->begin(), ids->end(), gone), ids->end());
}

static void renumber_ids(std::vector<int>* ids, const ID_MOVES& moved) {
  for (int& id : *ids) {
    auto it = moved.find(id);
    if (it != moved.end()) id = it->second;
  }
}

void O_NODE::renumber(const ID_MOVES& moved) {
  renumber_ids(&exits, moved);
  renumber_ids(&contents, moved);
}

void O_NODE::tidy() {
  if (!table) return;
  keep_live(table, &exits, T_NODE);
  keep_live(table, &contents, -1);
}

// The room editor: the plain object named by the "cp" object's "editor", if any.
static OBJECT* find_editor(OBJECT_TABLE* table, OBJECT* global) {
  OBJECT* cp = table->find_object(global->get_int("cp"), T_OBJECT);
  if (!cp) return nullptr;
  int editor = cp->get_int("editor");
  return editor ? table->find_object(editor, T_OBJECT) : nullptr;
}

void O_NODE::update() {
  OBJECT* global = table ? table->global() : nullptr;
  if (!global) return;
  OBJECT* editor = find_editor(table, global);
  double x = get_double("x");
  double y = get_double("y");
  const char* go = get_str("goto");
  std::string target = go ? go : "";  // a copy: the walk's script may rewrite "goto"
  int room = get_int("room");
  fade(global);
  if (room != global->get_int("room_id")) {
    drop_departed();
    return;
  }
  if (!target.empty()) start_walks(global, target.c_str(), room);
  if (!editor || editor->get_int("node_moving") != id) project(global, &x, &y);
  double d = std::hypot(global->get_double("mouse_x") - x, global->get_double("mouse_y") - y);
  set("mouse_distance", d);
  compete_for_selection(global, d);
}

void O_NODE::fade(OBJECT* global) {
  double step = 10.0 * global->get_double("speed");
  double level = get_double("fade");
  if (global->get_bool("room_transition")) {
    level = std::max(0.0, level - step);
  } else {
    level = std::min(255.0, level + step);
  }
  set("fade", level);
}

// In another room: objects that stand on another node by now and have fully faded in
// there are no longer on this one.
void O_NODE::drop_departed() {
  size_t count = contents.size();
  for (size_t i = 0; i < count; ++i) {
    OBJECT* obj = table->find_object(contents[i], T_OBJECT);
    if (obj && obj->get_int("node") != id && obj->get_double("fade") >= 255.0) contents[i] = 0;
  }
}

// The player character resting here walks towards the node named by "goto". The script
// call may add to `contents`, so the walk indexes instead of iterating.
void O_NODE::start_walks(OBJECT* global, const char* target_name, int room) {
  size_t count = contents.size();
  for (size_t i = 0; i < count && i < contents.size(); ++i) {
    if (!contents[i]) continue;
    OBJECT* walker = table->find_object(contents[i], T_OBJECT);
    if (!walker) continue;
    OBJECT* target = table->find_object_varval(T_NODE, "name", target_name);
    OBJECT* old_node = table->find_object(walker->get_int("old_node"), T_NODE);
    if (!old_node) continue;
    if (str_cmp(walker->get_str("position"), "default")) continue;
    if (walker->get_int("node") != id || old_node->get_int("room") != room || !target) continue;
    if (walker->get_id() != global->get_int("id_Drune")) continue;
    walker->set("position", "moving");
    SCRIPT_DOOR& door = table->door();
    door.start(door.function("to_node"), walker->get_id(), target->get_id());
    walker->set("position", "default");
  }
}

// Zoom of a node that takes part in depth parallax: deep nodes react more to the zoom,
// near ones less, a node at depth 100 or more stays at 1.8.
static double parallax_zoom(double k, double z) {
  double zc = std::clamp(z, -100.0, 100.0);
  double f = std::clamp((k - 1.0) * (1.0 - zc / 100.0), 0.0, 2.0);
  double g = zc > 0 ? zc / 125.0 : 0.0;
  return f + 1.0 + g;
}

void O_NODE::project(OBJECT* global, double* x, double* y) {
  double sx = get_double("startx");
  double xo = get_double("xorig");
  double sy = get_double("starty");
  double z = get_double("z");
  bool parallax = get_bool("parallax");
  const char* unfocused = get_str("unfocused");
  double k = global->get_double("eye_z") / 100.0;
  double ex = global->get_double("eye_x");
  double ey = global->get_double("eye_y");
  double a = global->get_double("eye_a");
  bool rotate = !global->get_bool("no_rotate");
  double s = rotate ? std::sin(a) : 0.0;
  double c = rotate ? std::cos(a) : 1.0;

  // The view never leaves the room.
  double hw = VIEW_W / (2.0 * k);
  double hh = VIEW_H / (2.0 * k);
  ex = ex < hw ? hw : std::min(ex, VIEW_W - hw);
  ey = ey < hh ? hh : std::min(ey, VIEW_H - hh);

  if (parallax || (unfocused && *unfocused)) k = parallax_zoom(k, z);
  double lx = k * (sx + xo - ex);
  double ly = k * (sy - ey);
  *x = CENTRE_X + c * lx - s * ly;
  *y = CENTRE_Y + s * lx + c * ly;
  set("depth", 1.0 / id + z);
  set("x", *x);
  set("y", *y);
  set("eyez", k);
}

// The nearest visible, enabled node holds "selected"; a tie keeps the earlier holder.
void O_NODE::compete_for_selection(OBJECT* global, double distance) {
  if (get_bool("hidden") || get_bool("disabled")) return;
  int selected = global->get_int("selected");
  if (selected == id) return;
  if (selected == 0) {
    global->set("selected", id);
    return;
  }
  OBJECT* holder = table->find_object(selected, T_NODE);
  if (holder && holder->get_double("mouse_distance") > distance) global->set("selected", id);
}

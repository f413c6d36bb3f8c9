// The room dump: the current room's nodes and their connections written to the log as
// script source, ready to be pasted into a room script.
#include <cstdio>
#include <string>
#include <vector>

#include "base/log.h"
#include "world/world.h"
#include "objects/node.h"

// The name goes inside a double-quoted script string: quotes, backslashes and control
// characters are escaped so that the dumped script stays valid whatever the name.
static std::string script_string_body(const char* name) {
  std::string out;
  for (const char* p = name ? name : ""; *p; ++p) {
    unsigned char ch = static_cast<unsigned char>(*p);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch < 0x20 || ch == 0x7f) {
      char code[5];
      std::snprintf(code, sizeof code, "\\%03u", ch);  // three digits: a digit may follow
      out += code;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out;
}

static int current_room(WORLD* world) {
  OBJECT* global = world->get_global_obj();
  return global ? global->get_int("room_id") : 0;
}

// Live nodes of the room in table order: slot by slot, each chain newest first.
static std::vector<O_NODE*> room_nodes(WORLD* world, int room) {
  std::vector<O_NODE*> nodes;
  for (int slot = 0; slot < OBJECT_SLOTS; ++slot) {
    for (OBJECT* o = world->objects().chain_head(slot, T_NODE); o;
         o = OBJECT_TABLE::chain_next(o)) {
      if (o->is_broken() || o->get_int("room") != room) continue;
      if (O_NODE* node = o->to_node()) nodes.push_back(node);
    }
  }
  return nodes;
}

static void dump_node(O_NODE* node) {
  int startx = node->get_int("startx");
  int starty = node->get_int("starty");
  int z = node->get_int("z");
  bool hidden = node->get_bool("hidden");
  int scale = node->get_int("scale");
  double tint_r = node->get_double("tint_r");
  double tint_g = node->get_double("tint_g");
  double tint_b = node->get_double("tint_b");
  std::string name = script_string_body(node->get_str("name"));
  log_line("n=node_create(\"%s\", %4d, %4d, %4d);", name.c_str(), startx, starty, z);
  log_line(
      "set(n,\"scale\",%d); set(n,\"hidden\",%s); set(n,\"tint_r\",%4.2f); "
      "set(n,\"tint_g\",%4.2f); set(n,\"tint_b\",%4.2f);",
      scale, hidden ? "true" : "false", tint_r, tint_g, tint_b);
  log_line("set(n,\"room\",id); ds_list_add(node_list,n);");
  log_line("ns[%d] = n;", node->get_id());
}

static void dump_connections(O_NODE* node) {
  std::vector<int> exits;
  node->fetch_exits(&exits);
  for (int exit : exits) log_line("node_connect(ns[%d], ns[%d]);", node->get_id(), exit);
}

void WORLD::dump_room() {
  log_line("local n;");
  log_line("local ns = {};");
  log_line("local node_list = get(id,\"node_list\");");
  int room = current_room(this);
  for (O_NODE* node : room_nodes(this, room)) dump_node(node);
  for (O_NODE* node : room_nodes(this, room)) dump_connections(node);
}

// Script functions for the room graph: making, linking and filling nodes.
#include <vector>

#include "base/log.h"
#include "objects/node.h"
#include "scripting/args.h"
#include "scripting/functions.h"
#include "scripting/script_context.h"
#include "world/world.h"

namespace {

// A node argument: a number names a node id, a string a node name (case ignored).
struct NodeRef {
  // Stays 0 when the argument was a name.
  int id = 0;
  const char* name = nullptr;
};

// Numbers are tested first, so the string "5" names node 5, not a node called "5". Any other type
// raises an argument error and does not return.
NodeRef read_node_arg(lua_State* L, int index) {
  NodeRef ref;
  if (lua_isnumber(L, index)) {
    ref.id = arg_int(L, index);
  } else if (lua_isstring(L, index)) {
    ref.name = lua_tostring(L, index);
  } else {
    raise_argument_error(L, index, "a number or a string");
  }
  return ref;
}

// A name is looked up through the "name" variable. With `zero_is_empty_name`, which connect and
// disconnect pass, an id of 0 is looked up as the node whose name is the empty string; otherwise
// it is an ordinary id.
O_NODE* find_node_by(OBJECT_TABLE& objects, const NodeRef& ref, bool zero_is_empty_name) {
  OBJECT* obj = nullptr;
  if (ref.name) {
    obj = objects.find_object_varval(T_NODE, "name", ref.name);
  } else if (ref.id == 0 && zero_is_empty_name) {
    obj = objects.find_object_varval(T_NODE, "name", "");
  } else {
    obj = objects.find_object(ref.id, T_NODE);
  }
  return obj ? obj->to_node() : nullptr;
}

// Builds a Lua array indexed from 1: the ids {7, 9} become {[1] = 7, [2] = 9}. The table is left
// on top of the stack as the caller's single result.
void push_id_table(lua_State* L, const std::vector<int>& ids) {
  lua_createtable(L, static_cast<int>(ids.size()), 0);
  for (size_t i = 0; i < ids.size(); ++i) {
    lua_pushnumber(L, static_cast<lua_Number>(i + 1));
    lua_pushnumber(L, ids[i]);
    lua_settable(L, -3);
  }
}

// Both nodes of a connect or disconnect, read before either is looked up.
bool two_nodes(lua_State* L, O_NODE** a, O_NODE** b) {
  require_args(L, 2);
  NodeRef ra = read_node_arg(L, 1);
  NodeRef rb = read_node_arg(L, 2);
  OBJECT_TABLE& objects = script_context(L).world->objects();
  *a = find_node_by(objects, ra, true);
  *b = find_node_by(objects, rb, true);
  // If either node is missing, the caller changes neither node.
  return *a && *b;
}

// The node and the live object of node_insert and node_remove.
bool node_and_object(lua_State* L, O_NODE** node, OBJECT** obj) {
  // The object may be of any type, since find_object is called without one. The node lookup passes
  // false, so an id of 0 is an ordinary id.
  require_args(L, 1);
  NodeRef ref = read_node_arg(L, 1);
  int id = arg_int(L, 2);  // not tested: a missing or non-numeric id reads 0
  OBJECT_TABLE& objects = script_context(L).world->objects();
  *node = find_node_by(objects, ref, false);
  *obj = objects.find_object(id);
  return *node && *obj;
}

}  // namespace

int fun_node_create(lua_State* L) {
  // Needs a name string and three numbers for x, y and z.
  require_args(L, 4);
  require_string(L, 1);
  for (int i = 2; i <= 4; ++i) require_number(L, i);
  double x = arg_double(L, 2), y = arg_double(L, 3), z = arg_double(L, 4);
  WORLD* world = script_context(L).world;
  // A failed creation answers id 0. An object that is not a node is destroyed first, so it does
  // not stay in the world.
  OBJECT* obj = world->instance_create("Node", T_NODE);
  if (!obj) {
    push_id(L, 0);
    return 1;
  }
  if (!obj->to_node()) {
    world->destroy_object(obj);
    push_id(L, 0);
    return 1;
  }
  obj->set("name", arg_str(L, 1));
  // The start position copies x and y; z has no start value.
  obj->set("startx", x);
  obj->set("starty", y);
  obj->set("x", x);
  obj->set("y", y);
  obj->set("z", z);
  push_id(L, obj->get_id());
  return 1;
}

int fun_node_connect(lua_State* L) {
  O_NODE *a, *b;
  if (two_nodes(L, &a, &b)) {
    // The link is recorded on both nodes, and disconnect removes it from both.
    a->connect(b->get_id());
    b->connect(a->get_id());
  }
  return 0;
}

int fun_node_disconnect(lua_State* L) {
  O_NODE *a, *b;
  if (two_nodes(L, &a, &b)) {
    a->disconnect(b->get_id());
    b->disconnect(a->get_id());
  }
  return 0;
}

int fun_node_insert(lua_State* L) {
  O_NODE* node;
  OBJECT* obj;
  if (node_and_object(L, &node, &obj)) {
    // Both sides are written: the node lists the object, and the object's "node" variable holds
    // the node's id.
    node->insert(obj->get_id());
    obj->set("node", node->get_id());
  }
  return 0;
}

int fun_node_remove(lua_State* L) {
  O_NODE* node;
  OBJECT* obj;
  if (node_and_object(L, &node, &obj)) node->remove(obj->get_id());
  return 0;
}

int fun_node_exits(lua_State* L) {
  require_args(L, 1);
  NodeRef ref = read_node_arg(L, 1);
  // False is passed, so an id of 0 is an ordinary id here, unlike in connect.
  O_NODE* node = find_node_by(script_context(L).world->objects(), ref, false);
  if (!node) {
    lua_pushnil(L);
    return 1;
  }
  std::vector<int> ids;
  node->fetch_exits(&ids);
  push_id_table(L, ids);
  return 1;
}

int fun_node_contents(lua_State* L) {
  require_args(L, 1);
  NodeRef ref = read_node_arg(L, 1);
  OBJECT_TABLE& objects = script_context(L).world->objects();
  // Unlike find_node_by, an id lookup here is not limited to nodes. An id naming another kind of
  // object reaches the to_node test below and is logged as a bug.
  OBJECT* obj =
      ref.name ? objects.find_object_varval(T_NODE, "name", ref.name) : objects.find_object(ref.id);
  if (!obj) {
    // For a name lookup the logged id is 0.
    log_line("no nest found for %d", ref.id);
    lua_pushnil(L);
    return 1;
  }
  O_NODE* node = obj->to_node();
  if (!node) {
    log_bug("Unable to convert object to node!");
    lua_pushnil(L);
    return 1;
  }
  std::vector<int> ids;
  node->fetch_contents(&ids);
  push_id_table(L, ids);
  return 1;
}

int fun_find_node(lua_State* L) {
  require_args(L, 2);
  require_string(L, 1);
  OBJECT_TABLE& objects = script_context(L).world->objects();
  OBJECT* found = nullptr;
  // Argument 1 is the variable's name and argument 2 its value. Numbers are tested before strings,
  // and a value of any other kind finds nothing, which answers nil.
  if (lua_isnumber(L, 2)) {
    found = objects.find_object_varval(T_NODE, arg_str(L, 1), arg_int(L, 2));
  } else if (lua_isstring(L, 2)) {
    found = objects.find_object_varval(T_NODE, arg_str(L, 1), arg_str(L, 2));
  }
  if (found) {
    push_id(L, found->get_id());
  } else {
    lua_pushnil(L);
  }
  return 1;
}

/*
 * Checks dump_room, which writes the nodes of the room named by the global room_id to the log as
 * Lua script lines. The fixture's dump returns only the lines one call adds; the expected output
 * is a three-line header, four lines per node in the room, then one node_connect line per
 * connection. The last test runs a dump as a script and compares a dump of the rebuilt room with
 * the first, up to node ids.
 */
#include <algorithm>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "base/log.h"
#include "objects/ds_list.h"
#include "objects/node.h"
#include "scripting/scribe.h"
#include "support/game_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Every dump starts with these lines; id is the room object the script is run for.
const Lines HEADER = {"local n;", "local ns = {};", "local node_list = get(id,\"node_list\");"};

class RoomDumpTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Room 4 is dumped, and make_node puts nodes there unless told otherwise.
    global()->set("room_id", 4);
  }

  O_NODE* make_node(const char* name, int room = 4) {
    OBJECT* node = game()->objects().create_object(T_NODE);
    node->set("name", name);
    node->set("room", room);
    game()->objects().init_object(node);
    return node->to_node();
  }

  // The lines the dump writes.
  Lines dump() {
    // Counts log lines first so only the lines this dump wrote are returned.
    size_t before = log_lines().size();
    game()->world().dump_room();
    Lines lines = log_lines();
    return Lines(lines.begin() + before, lines.end());
  }

  static Lines join(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  static std::string ns_line(const O_NODE* node) {
    return "ns[" + std::to_string(node->get_id()) + "] = n;";
  }

  static std::string connect_line(const O_NODE* from, const O_NODE* to) {
    return "node_connect(ns[" + std::to_string(from->get_id()) + "], ns[" +
           std::to_string(to->get_id()) + "]);";
  }
};

// A node in room 3 is skipped, leaving the header alone.
TEST_F(RoomDumpTest, EmptyRoomGivesTheHeaderOnly) {
  make_node("elsewhere", 3);
  EXPECT_EQ(dump(), HEADER);
}

TEST_F(RoomDumpTest, NodeIsWrittenAsFourLines) {
  O_NODE* door = make_node("door");
  door->set("startx", 12.6);
  door->set("starty", 300);
  door->set("z", -5);
  door->set("scale", 1);
  door->set("hidden", false);
  door->set("tint_r", 0.0);
  door->set("tint_g", 0.5);
  door->set("tint_b", 1.0);
  // startx 12.6 prints rounded as 13, the three numbers right-aligned in five columns; scale and
  // hidden print as set, tints with two decimals.
  EXPECT_EQ(dump(), join(HEADER, {
                                     "n=node_create(\"door\",   13,  300,   -5);",
                                     "set(n,\"scale\",1); set(n,\"hidden\",false); "
                                     "set(n,\"tint_r\",0.00); set(n,\"tint_g\",0.50); "
                                     "set(n,\"tint_b\",1.00);",
                                     "set(n,\"room\",id); ds_list_add(node_list,n);",
                                     ns_line(door),
                                 }));
}

TEST_F(RoomDumpTest, MissingVariablesPrintTheirDefaults) {
  OBJECT* bare = game()->objects().create_object(T_NODE);
  bare->set("room", 4);
  bare->set("hidden", true);
  game()->objects().init_object(bare);
  Lines lines = dump();
  // Three header lines plus the node's four.
  ASSERT_EQ(lines.size(), 7u);
  // Unset name, position and z print as an empty string and zeros; unset scale prints 0.
  EXPECT_EQ(lines[3], "n=node_create(\"\",    0,    0,    0);");
  EXPECT_EQ(lines[4],
            "set(n,\"scale\",0); set(n,\"hidden\",true); set(n,\"tint_r\",0.00); "
            "set(n,\"tint_g\",0.00); set(n,\"tint_b\",0.00);");
}

TEST_F(RoomDumpTest, NamesAreEscapedToStayValidScript) {
  make_node("say \"hi\"\\\n");
  Lines lines = dump();
  ASSERT_GE(lines.size(), 4u);
  // Quote and backslash get a backslash and the newline becomes the decimal escape \010, so the
  // name stays one valid Lua string.
  EXPECT_EQ(lines[3], "n=node_create(\"say \\\"hi\\\"\\\\\\010\",    0,    0,    0);");
}

// Expected lines are built in the order fetch_object_list returns the nodes.
TEST_F(RoomDumpTest, ConnectionsFollowTheNodesInTableOrder) {
  O_NODE* hall = make_node("hall");
  O_NODE* yard = make_node("yard");
  O_NODE* cellar = make_node("cellar", 5);
  hall->connect(yard->get_id());
  hall->connect(cellar->get_id());  // another room: written all the same
  yard->connect(hall->get_id());
  cellar->connect(hall->get_id());  // not in the dumped room: not written

  std::vector<OBJECT*> order;
  game()->objects().fetch_object_list(T_NODE, &order);
  Lines nodes, connections;
  for (OBJECT* obj : order) {
    O_NODE* node = obj->to_node();
    // cellar is in room 5, so it has no ns line and its own connection is not written.
    if (node == cellar) continue;
    nodes.push_back(ns_line(node));
    if (node == hall) {
      connections.push_back(connect_line(hall, yard));
      connections.push_back(connect_line(hall, cellar));
    } else {
      connections.push_back(connect_line(yard, hall));
    }
  }
  Lines lines = dump();
  Lines ns_lines;
  for (const std::string& line : lines) {
    // rfind at position 0 is a prefix test, picking out the ns lines.
    if (line.rfind("ns[", 0) == 0) ns_lines.push_back(line);
  }
  EXPECT_EQ(ns_lines, nodes);
  // Header, four lines per node in the room, then the connections, which must close the dump in
  // the order built above.
  ASSERT_EQ(lines.size(), HEADER.size() + 4 * nodes.size() + connections.size());
  EXPECT_EQ(Lines(lines.end() - connections.size(), lines.end()), connections);
}

// Running the dump as a room script, with the real room and list functions, rebuilds the
// room: dumping the rebuilt room gives the same text up to the node ids.
TEST_F(RoomDumpTest, DumpRunsBackAsScriptToRebuildTheRoom) {
  // The room object holds the list's id under node_list, which the header's get(id,"node_list")
  // reads.
  OBJECT* node_list = make_live(T_DS_LIST);
  OBJECT* room = make_live(T_OBJECT);
  room->set("node_list", node_list->get_id());
  global()->set("room_id", room->get_id());
  // A prototype named Node with namespace Node, matching the Node table the script defines with a
  // metadata function.
  OBJECT* proto = game()->objects().create_object(T_PROTOTYPE);
  proto->set("name", "Node");
  proto->set("namespace", "Node");
  game()->objects().init_object(proto);

  O_NODE* door = make_node("door", room->get_id());
  door->set("startx", 12.6);
  door->set("starty", 300);
  door->set("z", -5);
  door->set("scale", 1);
  door->set("tint_g", 0.5);
  O_NODE* odd = make_node("say \"hi\" \\ back\n", room->get_id());
  odd->set("hidden", true);
  O_NODE* hall = make_node("hall", room->get_id());
  for (O_NODE* n : {door, odd, hall}) {
    for (O_NODE* m : {door, odd, hall}) {
      if (n != m) n->connect(m->get_id());
    }
  }
  Lines first = dump();
  std::vector<int> old_ids;
  // Destroying the nodes and tidying leaves only what the script will make.
  for (O_NODE* n : {door, odd, hall}) game()->world().destroy_object(n);
  game()->objects().tidy();

  std::string body;
  for (const std::string& line : first) {
    body += line + "\n";
    int id = 0;
    // Collects the old ids in the order their ns lines appear.
    if (std::sscanf(line.c_str(), "ns[%d] = n;", &id) == 1) old_ids.push_back(id);
  }
  // The dump becomes the body of rebuild(id), so the header's id is the room passed in.
  load_main_script("Node = {}\nfunction Node.metadata(id) end\nfunction rebuild(id)\n" + body +
                   "end\n");
  THE_GAME::inst()->scribe()->lua_fun_va("Main", "rebuild", "i>", room->get_id());
  ASSERT_EQ(fatal_code(), 0);

  // The room's list holds the new nodes in the order they were made.
  O_DS_LIST* made = node_list->to_ds_list();
  ASSERT_EQ(made->get_size(), 3);
  std::map<int, int> new_id;
  // Maps the k-th old id to the k-th list value, relying on nodes being made in the order their ns
  // lines appear.
  for (int k = 0; k < 3; ++k) new_id[old_ids[k]] = static_cast<int>(made->find_double_value(k));
  Lines expected;
  const std::regex ns_entry("ns\\[(\\d+)\\]");
  for (const std::string& line : first) {
    std::string renamed;
    auto tail = line.cbegin();
    // Replaces each ns[old] in the line with ns[new], copying the text between matches unchanged.
    for (std::sregex_iterator m(line.begin(), line.end(), ns_entry), end; m != end; ++m) {
      renamed.append(tail, (*m)[0].first);
      renamed += "ns[" + std::to_string(new_id[std::stoi((*m)[1].str())]) + "]";
      tail = (*m)[0].second;
    }
    expected.push_back(renamed.append(tail, line.cend()));
  }
  Lines second = dump();
  std::sort(expected.begin(), expected.end());  // table order may differ with new ids
  std::sort(second.begin(), second.end());
  EXPECT_EQ(second, expected);
}

}  // namespace

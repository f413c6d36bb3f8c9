/*
 * Tests dump_room, which writes the nodes of the room named by the global room_id to the log as
 * script: a fixed three-line header, four lines per node, then node_connect lines. The fixture
 * makes nodes in room 4 by default and dump() keeps only the lines logged during the call. The
 * last test runs the dumped lines as script, with functions of the same names that record their
 * arguments, and checks that names, numbers and links come back intact.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "core/error_code.h"
#include "objects/node.h"
#include "scripting/scribe.h"
#include "support/game_fixture.h"

namespace {

using Lines = std::vector<std::string>;

const Lines HEADER = {"local n;", "local ns = {};", "local node_list = get(id,\"node_list\");"};

class RoomDumpTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // Room 4 is the one dumped; make_node puts nodes there unless told otherwise.
    global()->set("room_id", 4);
  }

  // Name and room are set before init_object, so the node is in its room from the start.
  O_NODE* make_node(const char* name, int room = 4) {
    OBJECT* node = game()->create_object(T_NODE);
    node->set("name", name);
    node->set("room", room);
    game()->init_object(node);
    return node->to_node();
  }

  // The lines the dump writes.
  Lines dump() {
    size_t before = log_lines().size();
    game()->dump_room();
    Lines lines = log_lines();
    // Lines logged before the dump, by SetUp for example, are cut off by counting from the size
    // taken at the start.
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

TEST_F(RoomDumpTest, EmptyRoomGivesTheHeaderOnly) {
  // A node in room 3 writes nothing beyond the header.
  make_node("elsewhere", 3);
  EXPECT_EQ(dump(), HEADER);
}

TEST_F(RoomDumpTest, NodeIsWrittenAsFourLines) {
  O_NODE* door = make_node("door");
  // 12.6 is written as 13, and each coordinate is right-aligned in five characters; scale appears
  // as an integer, hidden as true or false, and tints with two decimals.
  door->set("startx", 12.6);
  door->set("starty", 300);
  door->set("z", -5);
  door->set("scale", 1);
  door->set("hidden", false);
  door->set("tint_r", 0.0);
  door->set("tint_g", 0.5);
  door->set("tint_b", 1.0);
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
  // A node with no name, position, scale or tint set is written with "", zeros, scale 0 and tints
  // 0.00; the seven lines are the header plus one node's four.
  OBJECT* bare = game()->create_object(T_NODE);
  bare->set("room", 4);
  bare->set("hidden", true);
  game()->init_object(bare);
  Lines lines = dump();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[3], "n=node_create(\"\",    0,    0,    0);");
  EXPECT_EQ(lines[4],
            "set(n,\"scale\",0); set(n,\"hidden\",true); set(n,\"tint_r\",0.00); "
            "set(n,\"tint_g\",0.00); set(n,\"tint_b\",0.00);");
}

TEST_F(RoomDumpTest, NamesAreEscapedToStayValidScript) {
  // A quote and a backslash are escaped with a backslash, and the newline becomes \010, a decimal
  // escape in the script.
  make_node("say \"hi\"\\\n");
  Lines lines = dump();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[3], "n=node_create(\"say \\\"hi\\\"\\\\\\010\",    0,    0,    0);");
}

// Expected lines are built from fetch_object_list's order with the cellar skipped: an ns line for
// each node, and the links of each node in the order they were made; the cellar's own link is left
// out because the cellar is in room 5.
TEST_F(RoomDumpTest, ConnectionsFollowTheNodesInTableOrder) {
  O_NODE* hall = make_node("hall");
  O_NODE* yard = make_node("yard");
  O_NODE* cellar = make_node("cellar", 5);
  hall->connect(yard->get_id());
  hall->connect(cellar->get_id());  // another room: written all the same
  yard->connect(hall->get_id());
  cellar->connect(hall->get_id());  // not in the dumped room: not written

  std::vector<OBJECT*> order;
  game()->fetch_object_list(T_NODE, &order);
  Lines nodes, connections;
  for (OBJECT* obj : order) {
    O_NODE* node = obj->to_node();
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
    // rfind with a start of 0 only matches at the beginning, so this keeps the lines that start
    // with "ns[".
    if (line.rfind("ns[", 0) == 0) ns_lines.push_back(line);
  }
  EXPECT_EQ(ns_lines, nodes);
  // Header, four lines for each node in the room, then all the connections, which must come last.
  ASSERT_EQ(lines.size(), HEADER.size() + 4 * nodes.size() + connections.size());
  EXPECT_EQ(Lines(lines.end() - connections.size(), lines.end()), connections);
}

// The dumped text runs as script. The room functions are stood in for by script
// functions that report what the dump asked for, so the test sees the names, numbers and
// links arrive intact.
TEST_F(RoomDumpTest, DumpRunsBackAsScript) {
  // The prelude opens rebuild() with local id = 77, so the dump's set(n,"room",id) records 77 and
  // get(id,"node_list") returns "node_list", which ds_list_add counts.
  const std::string prelude = R"(
local made, links, listed = {}, {}, 0
function node_create(name, x, y, z)
  local n = {name = name, x = x, y = y, z = z, vars = {}}
  made[#made + 1] = n
  return n
end
function set(n, k, v) n.vars[k] = v end
function get(obj, k) return k end
function ds_list_add(list, n) if list == "node_list" then listed = listed + 1 end end
function node_connect(a, b) links[#links + 1] = {a, b} end
local function name_of(n) return n and n.name or "?" end
function rebuild()
  local id = 77
)";
  // The epilogue logs every created node and every link, then closes rebuild().
  const std::string epilogue = R"(
  for _, n in ipairs(made) do
    local v = n.vars
    log(string.format("made %s %d %d %d scale %d hidden %s tint %.2f %.2f %.2f room %d",
        n.name, n.x, n.y, n.z, v.scale, tostring(v.hidden), v.tint_r, v.tint_g, v.tint_b, v.room))
  end
  for _, l in ipairs(links) do log("link " .. name_of(l[1]) .. " -> " .. name_of(l[2])) end
  log("listed " .. listed)
end
)";
  O_NODE* door = make_node("door");
  door->set("startx", 12.6);
  door->set("starty", 300);
  door->set("z", -5);
  door->set("scale", 1);
  door->set("tint_g", 0.5);
  O_NODE* odd = make_node("say \"hi\" \\ back");
  odd->set("hidden", true);
  O_NODE* cellar = make_node("cellar", 5);
  door->connect(odd->get_id());
  odd->connect(door->get_id());
  odd->connect(cellar->get_id());

  std::string body;
  for (const std::string& line : dump()) body += line + "\n";
  load_main_script(prelude + body + epilogue);
  size_t before = log_lines().size();
  // Calls rebuild in the Main script so the dumped lines run and log what they produced.
  THE_SCRIBE::inst()->lua_fun_va("Main", "rebuild", "");
  Lines lines = log_lines();
  Lines reported(lines.begin() + before, lines.end());
  std::sort(reported.begin(), reported.end());  // table order is not what is checked here
  EXPECT_EQ(reported, (Lines{
                          "link door -> say \"hi\" \\ back",
                          "link say \"hi\" \\ back -> ?",  // the cellar is in another room
                          "link say \"hi\" \\ back -> door",
                          "listed 2",
                          "made door 13 300 -5 scale 1 hidden false tint 0.00 0.50 0.00 room 77",
                          "made say \"hi\" \\ back 0 0 0 scale 0 hidden true tint 0.00 0.00 "
                          "0.00 room 77",
                      }));
  EXPECT_EQ(error_code, 0);
}

}  // namespace

/*
 * Tests the script functions for nodes, ds lists and sounds. SetUp loads an err helper that turns
 * a pcall into 'ok' or the raised message, plus a Node table with a metadata function. run wraps
 * each snippet in a function t, writes it to a new numbered script file, loads that into "Main"
 * and reads one string result. Node objects can only be made once register_node_prototype has
 * added the Node prototype.
 */
#include "base/log.h"
#include "objects/ds_list.h"
#include "objects/node.h"
#include "scripting/script_fixture.h"

namespace {

class FunNodesListsTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    load_main(R"(
      function err(f, ...) local ok, msg = pcall(f, ...) return ok and 'ok' or msg end
      Node = { metadata = function(id) end })");
  }
  std::string run(const std::string& code) {
    std::string path = "data/script/t" + std::to_string(++counter) + ".lua";
    add_script_file(path, "function t() " + code + " end");
    scribe->load("Main", path.c_str());
    const char* out = nullptr;
    scribe->lua_fun_va("Main", "t", ">s", &out);
    return out ? out : "<none>";
  }
  // Without this prototype, node_create returns 0 and logs a bug line.
  void register_node_prototype() {
    OBJECT* proto = game->objects().create_object(T_PROTOTYPE);
    proto->set("name", "Node");
    proto->set("namespace", "Node");
    game->objects().init_object(proto);
  }
  int counter = 0;
};

// Numbers pass where strings are checked. Most ds_list functions report any missing or wrong
// argument as "incorrect arguments", never "not enough". sound_stop_all ignores extra arguments.
TEST_F(FunNodesListsTest, ArgumentChecksRaiseExactlyTheirMessages) {
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"node_create, 'a', 1, 2", "not enough arguments"},
      {"node_create, 1, 1, 2, 3", "ok"},  // a number passes the string test
      {"node_create, 'a', 'x', 2, 3", "incorrect arguments"},
      {"node_connect, 'a'", "not enough arguments"},
      {"node_connect, 'a', {}", "incorrect arguments"},
      {"node_disconnect, true, 'a'", "incorrect arguments"},
      {"node_insert", "not enough arguments"},
      {"node_insert, {}", "incorrect arguments"},
      {"node_remove", "not enough arguments"},
      {"node_exits", "not enough arguments"},
      {"node_exits, {}", "incorrect arguments"},
      {"node_contents, {}", "incorrect arguments"},
      {"find_node, 'a'", "not enough arguments"},
      {"find_node, {}, 1", "incorrect arguments"},
      {"ds_list_destroy", "incorrect arguments"},
      {"ds_list_size", "incorrect arguments"},
      {"ds_list_size, 'x'", "incorrect arguments"},
      {"ds_list_empty", "incorrect arguments"},
      {"ds_list_clear", "incorrect arguments"},
      {"ds_list_add, 1", "incorrect arguments"},
      {"ds_list_insert, 1, 0", "incorrect arguments"},
      {"ds_list_insert, 1, 'x', 0", "incorrect arguments"},
      {"ds_list_replace, 1, {}, 0", "incorrect arguments"},
      {"ds_list_delete, 1", "incorrect arguments"},
      {"ds_list_find_index, {}, 1", "incorrect arguments"},
      {"ds_list_find_value, 1", "incorrect arguments"},
      {"sound_play, 'a', 1, 0", "not enough arguments"},
      {"sound_play, 'a', 1, 0, {}", "incorrect arguments"},
      {"sound_play_loop, {}, 1, 0, 1", "incorrect arguments"},
      {"sound_stop", "not enough arguments"},
      {"sound_stop, {}", "incorrect arguments"},
      {"sound_is_playing", "not enough arguments"},
      {"sound_exists, {}", "incorrect arguments"},
      {"sound_stop_all, 1, 2, 3", "ok"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(std::string("return err(") + c.call + ")"), c.message) << c.call;
  }
}

// Node names match regardless of case, so 'hall' and 'DOOR' find 'Hall' and 'door'. Connecting the
// same pair twice from either side leaves one exit.
TEST_F(FunNodesListsTest, NodesAreMadeLinkedAndFilled) {
  EXPECT_EQ(run("return tostring(node_create('a', 10, 20, 1))"), "0");
  EXPECT_TRUE(log->has_line("### BUG ### Object prototype for Node missing!"));
  register_node_prototype();
  std::string a = run("return tostring(node_create('Hall', 10, 20, 1))");
  std::string b = run("return tostring(node_create('door', 30, 40, 2))");
  O_NODE* na = game->objects().find_object(std::stoi(a), T_NODE)->to_node();
  EXPECT_EQ(na->get_double("x"), 10);
  EXPECT_EQ(na->get_double("startx"), 10);
  EXPECT_EQ(na->get_double("starty"), 20);
  EXPECT_EQ(na->get_double("z"), 1);
  run("node_connect('hall', " + b + ") node_connect(" + a + ", 'DOOR') return ''");
  EXPECT_EQ(na->get_exits().size(), 1u);
  EXPECT_EQ(run("local t = node_exits('hall') return #t .. ':' .. t[1]"), "1:" + b);
  run("node_disconnect('hall', 'door') return ''");
  EXPECT_EQ(run("return tostring(#node_exits(" + a + "))"), "0");

  OBJECT* thing = make_instance("thing");
  std::string id = std::to_string(thing->get_id());
  run("node_insert('hall', " + id + ") return ''");
  EXPECT_EQ(thing->get_int("node"), std::stoi(a));
  EXPECT_EQ(run("return node_contents(" + a + ")[1]"), id);
  // node_remove empties the node's contents but leaves the object's own node field unchanged.
  run("node_remove('hall', " + id + ") return ''");
  EXPECT_EQ(thing->get_int("node"), std::stoi(a));  // left as it was
  EXPECT_EQ(run("return tostring(#node_contents('hall'))"), "0");
  run("node_insert('hall', " + id + ") return ''");
  // Destroying the object removes it from the node's contents before the next read.
  game->world().destroy_object(thing);
  EXPECT_EQ(run("return tostring(#node_contents('hall'))"), "0");  // gone in the same frame

  EXPECT_EQ(run("return tostring(find_node('name', 'DOOR'))"), b);
  EXPECT_EQ(run("return tostring(find_node('z', 2))"), b);
  EXPECT_EQ(run("return tostring(find_node('z', {}))"), "nil");
}

// An unknown name resolves to 0, as the logged "no nest found for 0" shows. None of these
// missing-node calls set the fatal code.
TEST_F(FunNodesListsTest, MissingNodesAreIgnoredOrLogged) {
  EXPECT_EQ(run("return tostring(node_exits('nowhere'))"), "nil");
  EXPECT_EQ(run("return tostring(node_contents('nowhere'))"), "nil");
  EXPECT_TRUE(log->has_line("no nest found for 0"));
  EXPECT_EQ(run("return tostring(node_contents(4242))"), "nil");
  EXPECT_TRUE(log->has_line("no nest found for 4242"));
  OBJECT* plain = make_instance("thing");
  run("node_contents(" + std::to_string(plain->get_id()) + ") return ''");
  EXPECT_TRUE(log->has_line("### BUG ### Unable to convert object to node!"));
  run("node_connect('x', 'y') node_insert('x', 1) return ''");
  EXPECT_EQ(fatal_code(), 0);
}

// '5' is stored as a number, true as a boolean, {} is dropped and 'door' is kept as a string,
// giving size 3. Finding is case-sensitive, and 5 matches the stored '5', so the indexes 2, -1, -1
// and 0 join as "2-1-10". After inserting 'first' at 0, replacing index 1 and deleting index 3,
// three values remain.
TEST_F(FunNodesListsTest, ListsTakeValuesByTheirKind) {
  std::string id = run("return tostring(ds_list_create())");
  O_DS_LIST* list = game->objects().find_object(std::stoi(id), T_DS_LIST)->to_ds_list();
  run("ds_list_add(" + id + ", '5') ds_list_add(" + id + ", true) ds_list_add(" + id +
      ", {}) ds_list_add(" + id + ", 'door') return ''");
  EXPECT_EQ(list->get_size(), 3);
  EXPECT_TRUE(list->is_double_value(0));
  EXPECT_TRUE(list->is_bool_value(1));
  EXPECT_EQ(
      run("return ds_list_find_index(" + id + ", 'door') .. ds_list_find_index(" + id +
          ", 'Door') .. ds_list_find_index(" + id + ", {}) .. ds_list_find_index(" + id + ", 5)"),
      "2-1-10");
  EXPECT_EQ(run("return tostring(ds_list_find_index(99999, 1))"), "nil");
  EXPECT_EQ(run("return type(ds_list_find_value(" + id + ", 0)) .. tostring(ds_list_find_value(" +
                id + ", 1)) .. tostring(ds_list_find_value(" + id + ", 3))"),
            "numbertruenil");
  run("ds_list_insert(" + id + ", 0, 'first') ds_list_replace(" + id +
      ", 1, 'five') ds_list_delete(" + id + ", 3) return ''");
  EXPECT_EQ(run("return ds_list_find_value(" + id + ", 0) .. ds_list_find_value(" + id +
                ", 1) .. ds_list_size(" + id + ")"),
            "firstfive3");
  run("ds_list_clear(" + id + ") return ''");
  EXPECT_EQ(run("return tostring(ds_list_empty(" + id + "))"), "true");
  run("ds_list_destroy(" + id + ") return ''");
  EXPECT_EQ(run("return tostring(ds_list_size(" + id + "))"), "nil");
  EXPECT_EQ(fatal_code(), 0);
}

// A missing sound is skipped: is_playing gives nil and exists gives false. With no_sound set,
// exists still finds 'Bell' in any case, but is_playing returns no value at all.
TEST_F(FunNodesListsTest, SoundFunctionsIgnoreMissingSoundsAndNoSound) {
  EXPECT_EQ(run("sound_play('none', 1, 0, 1) sound_stop('none') return "
                "tostring(sound_is_playing('none')) .. tostring(sound_exists('none'))"),
            "nilfalse");
  game->world().get_global_obj()->set("no_sound", true);
  OBJECT* sound = game->objects().create_object(T_AUDIO);
  sound->set("name", "Bell");
  game->objects().init_object(sound);
  EXPECT_EQ(run("return select('#', sound_is_playing('bell')) .. tostring(sound_exists('BELL'))"),
            "0true");
}

}  // namespace

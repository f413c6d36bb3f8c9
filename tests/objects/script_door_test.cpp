// The objects floor on its own: a fake script door behind the table shows what listeners,
// nodes and the table ask of the scripts, with no script host and no game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/event.h"
#include "objects/node.h"
#include "objects/object_table.h"
#include "objects/script_door.h"

namespace {

// Remembers every call; its state is always ready.
class FAKE_DOOR : public NO_SCRIPTS {
 public:
  bool ready() override { return true; }
  // Gives each requested dotted name a 1-based index into names; call_listener and start turn that
  // index back into the name with names[fn - 1].
  int function(const char* dotted_name) override {
    names.push_back(dotted_name);
    return static_cast<int>(names.size());
  }
  // Records "name(id)" for each listener call and ignores the variables passed.
  void call_listener(int fn, int id, VARSET*) override {
    calls.push_back(names[fn - 1] + "(" + std::to_string(id) + ")");
  }
  // Counts listener runs begun, so a test can check that one trigger makes one run.
  void listener_run_begin() override { ++runs; }
  // Records a started call as "start name(a,b)".
  void start(int fn, int a, int b) override {
    calls.push_back("start " + names[fn - 1] + "(" + std::to_string(a) + "," + std::to_string(b) +
                    ")");
  }
  std::vector<std::string> names;
  std::vector<std::string> calls;
  int runs = 0;
};

class ScriptDoorTest : public ::testing::Test {
 protected:
  // Every test's table sends its script calls to the fake door.
  void SetUp() override { table.plug_scripts(&door); }

  // Created and initialised at once, so the object is live and has an id.
  OBJECT* make(int type) {
    OBJECT* obj = table.create_object(type);
    table.init_object(obj);
    return obj;
  }
  // A plain instance of a prototype in namespace `ns`.
  OBJECT* instance(const char* ns) {
    OBJECT* proto = make(T_PROTOTYPE);
    proto->set("namespace", ns);
    OBJECT* obj = make(T_OBJECT);
    // object_index ties the instance to its prototype, whose namespace prefixes the listener's
    // function name.
    obj->set("object_index", proto->get_id());
    return obj;
  }

  FAKE_DOOR door;
  OBJECT_TABLE table;
};

// Each listener's function is looked up as namespace.function of its object's prototype, in the
// order the listeners were added, and both calls fall inside one listener run.
TEST_F(ScriptDoorTest, EventCallsEachListenerThroughTheDoorInOneRun) {
  OBJECT* a = instance("door");
  OBJECT* b = instance("lamp");
  O_EVENT* click = make(T_EVENT)->to_event();
  click->add_listener(a->get_id(), "on_click");
  click->add_listener(b->get_id(), "on_click");
  click->trigger(nullptr);
  EXPECT_EQ(door.names, (std::vector<std::string>{"door.on_click", "lamp.on_click"}));
  EXPECT_EQ(door.calls,
            (std::vector<std::string>{"door.on_click(" + std::to_string(a->get_id()) + ")",
                                      "lamp.on_click(" + std::to_string(b->get_id()) + ")"}));
  EXPECT_EQ(door.runs, 1);
}

// A listener whose object was destroyed is not called, and tidy then removes it from the event.
TEST_F(ScriptDoorTest, ListenerOfDestroyedObjectIsSkippedThenTidiedAway) {
  OBJECT* a = instance("door");
  O_EVENT* click = make(T_EVENT)->to_event();
  click->add_listener(a->get_id(), "on_click");
  table.destroy_object(a);
  click->trigger(nullptr);
  EXPECT_TRUE(door.calls.empty());
  table.tidy();
  EXPECT_TRUE(click->get_listeners().empty());
}

// With nullptr plugged, the table's door reports not ready and the trigger reaches nothing on the
// fake.
TEST_F(ScriptDoorTest, WithoutScriptsPluggedNothingIsCalled) {
  table.plug_scripts(nullptr);
  OBJECT* a = instance("door");
  O_EVENT* click = make(T_EVENT)->to_event();
  click->add_listener(a->get_id(), "on_click");
  click->trigger(nullptr);
  EXPECT_FALSE(table.door().ready());
  EXPECT_TRUE(door.calls.empty());
}

// The player both stands on and came from here, and goto names the other node. The door's start
// receives the player's id and the target's id. The fake runs no script, so position stays
// "default".
TEST_F(ScriptDoorTest, PlayerOnNodeWalksToTheNodeNamedByGoto) {
  OBJECT* global = make(T_OBJECT);
  global->set("eye_z", 800.0);  // the camera's height as the game starts it
  // Tells the table which object is the global, which is where the node reads eye_z and id_Drune.
  table.set_global_id(global->get_id());
  O_NODE* here = make(T_NODE)->to_node();
  O_NODE* there = make(T_NODE)->to_node();
  there->set("name", "exit");
  OBJECT* player = make(T_OBJECT);
  global->set("id_Drune", player->get_id());
  player->set("node", here->get_id());
  player->set("old_node", here->get_id());
  player->set("position", "default");
  here->insert(player->get_id());
  here->set("goto", "exit");
  here->update();
  ASSERT_EQ(door.calls.size(), 1u);
  EXPECT_EQ(door.calls[0], "start to_node(" + std::to_string(player->get_id()) + "," +
                               std::to_string(there->get_id()) + ")");
  EXPECT_STREQ(player->get_str("position"), "default");
}

}  // namespace

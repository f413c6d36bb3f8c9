/*
 * Drives O_NODE::update one step at a time on live nodes in a game fixture and checks the
 * variables it writes. These are x, y and eyez, projected from startx and starty through the
 * camera held in the global object's eye_* variables, plus depth, mouse_distance, fade and the
 * global selected id. Other tests cover the exits and contents lists, what a node in another room
 * does to its contents, the node being moved in the editor, and reuse after tidy. WalkTest adds a
 * main script whose to_node function records each walk that update starts from a node's goto.
 * Nodes are made pending, given their variables, then initialised, so update always sees them
 * live.
 */
#include "objects/node.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/log.h"
#include "support/game_fixture.h"

namespace {

class NodeTest : public GameFixture {
 protected:
  // The base SetUp runs first because global() comes from it. The global is then placed in room 1,
  // which make_node's default room matches, with the eye at 400,300 and eye_z 100, which the cases
  // below treat as zoom 1.
  void SetUp() override {
    GameFixture::SetUp();
    global()->set("room_id", 1);
    look_at(400, 300, 100);
  }

  // All variables are set while the object is pending and init_object runs last, so the node
  // enters the table live with them. room defaults to 1, the global's room, so update projects it.
  O_NODE* make_node(double startx, double starty, double z = 0, int room = 1) {
    OBJECT* node = game()->objects().create_object(T_NODE);
    node->set("room", room);
    node->set("startx", startx);
    node->set("starty", starty);
    node->set("z", z);
    game()->objects().init_object(node);
    return node->to_node();
  }

  OBJECT* make_plain() { return make_live(T_OBJECT); }

  // Writes the camera into the global object. eye_z 100 is zoom 1 and eye_z 200 is zoom 2 in the
  // cases below, and no_rotate makes update ignore eye_a.
  void look_at(double x, double y, double zoom, double angle = 0, bool no_rotate = false) {
    global()->set("eye_x", x);
    global()->set("eye_y", y);
    global()->set("eye_z", zoom);
    global()->set("eye_a", angle);
    global()->set("no_rotate", no_rotate);
  }

  // One step's update of every live node, in table order.
  void update_nodes() {
    std::vector<OBJECT*> nodes;
    game()->objects().fetch_object_list(T_NODE, &nodes);
    for (OBJECT* node : nodes) node->update();
  }

  int selected() { return global()->get_int("selected"); }

  // Returns whichever of a and b fetch_object_list lists first, which is the node expected to win
  // a tie for the selection; returns nullptr if neither is live.
  O_NODE* first_in_table_order(O_NODE* a, O_NODE* b) {
    std::vector<OBJECT*> nodes;
    game()->objects().fetch_object_list(T_NODE, &nodes);
    for (OBJECT* node : nodes) {
      if (node == a || node == b) return node->to_node();
    }
    return nullptr;
  }
};

// One projection case: the camera, the node's start position and depth, whether parallax or
// unfocused is switched on, and the expected x, y and eyez after one update.
struct Projection {
  const char* what;
  double eye_x, eye_y, eye_z, eye_a;
  bool no_rotate;
  double startx, starty, z;
  const char* depth_mode;  // "parallax", "unfocused" or ""
  double x, y, eyez;
};

TEST_F(NodeTest, ProjectsThroughTheCamera) {
  const double half_pi = std::acos(0.0);
  // At zoom 1 the expected position equals startx,starty wherever the eye is. At zoom 2 from
  // 300,200 the numbers work out as (120 − 300)·2 + 400 = 40 and (80 − 200)·2 + 300 = 60. With the
  // eye at 100,50 they fit an eye moved to 200,150: (120 − 200)·2 + 400 = 240 and (80 − 150)·2 +
  // 300 = 160. With depth on, the 10,10 offset scales by eyez, so 10·1.8 gives 418.
  const std::vector<Projection> cases = {
      {"1:1 view is clamped to the centre", 100, 500, 100, 0, false, 120, 80, 0, "", 120, 80, 1},
      {"1:1 from the other corner", 700, 20, 100, 0, false, 120, 80, 0, "", 120, 80, 1},
      {"zoom 2", 300, 200, 200, 0, false, 120, 80, 0, "", 40, 60, 2},
      {"zoom 2, view clamped left and up", 100, 50, 200, 0, false, 120, 80, 0, "", 240, 160, 2},
      {"zoom 2, view clamped right and down", 700, 550, 200, 0, false, 620, 460, 0, "", 440, 320,
       2},
      {"parallax at depth 100", 400, 300, 200, 0, false, 410, 310, 100, "parallax", 418, 318, 1.8},
      {"parallax at depth 0", 400, 300, 200, 0, false, 410, 310, 0, "parallax", 420, 320, 2},
      {"parallax at depth -100", 400, 300, 200, 0, false, 410, 310, -100, "parallax", 430, 330, 3},
      {"unfocused at depth 0, zoom 5", 400, 300, 500, 0, false, 410, 310, 0, "unfocused", 430, 330,
       3},
      {"no parallax ignores depth", 400, 300, 200, 0, false, 410, 310, -100, "", 420, 320, 2},
      {"rotated a quarter turn", 400, 300, 100, half_pi, false, 410, 300, 0, "", 400, 310, 1},
      {"rotation switched off", 400, 300, 100, half_pi, true, 410, 300, 0, "", 410, 300, 1},
  };
  for (const Projection& c : cases) {
    SCOPED_TRACE(c.what);
    look_at(c.eye_x, c.eye_y, c.eye_z, c.eye_a, c.no_rotate);
    O_NODE* node = make_node(c.startx, c.starty, c.z);
    // parallax is a flag, while unfocused takes a string; with neither set, the depth of -100
    // leaves the result at plain zoom 2.
    if (std::string(c.depth_mode) == "parallax") node->set("parallax", true);
    if (std::string(c.depth_mode) == "unfocused") node->set("unfocused", "blur");
    node->update();
    EXPECT_NEAR(node->get_double("x"), c.x, 1e-9);
    EXPECT_NEAR(node->get_double("y"), c.y, 1e-9);
    EXPECT_NEAR(node->get_double("eyez"), c.eyez, 1e-9);
    game()->world().destroy_object(node);
  }
}

TEST_F(NodeTest, OffsetDepthAndMouseDistanceFollowTheProjection) {
  O_NODE* node = make_node(100, 280, 2);
  node->set("xorig", 20.0);
  global()->set("mouse_x", 150.0);
  global()->set("mouse_y", 320.0);
  node->update();
  // At zoom 1, x is startx plus xorig: 100 + 20 = 120. The mouse at 150,320 is then 30 across and
  // 40 down from 120,280.
  EXPECT_DOUBLE_EQ(node->get_double("x"), 120);
  // depth is z plus 1/id, so nodes at the same z still differ by their ids.
  EXPECT_DOUBLE_EQ(node->get_double("depth"), 1.0 / node->get_id() + 2);
  EXPECT_DOUBLE_EQ(node->get_double("mouse_distance"), 50);  // a 30-40-50 triangle
}

// With speed 2 the fade moves 20 a step. During a room transition it falls 60, 40, 20, 0 and stays
// at 0. Afterwards it rises 20 a step, reaching 240 after 12 steps, and the thirteenth step stops
// at 255 rather than 260.
TEST_F(NodeTest, FadesInStepsOfTenTimesTheSpeed) {
  O_NODE* node = make_node(0, 0);
  node->set("fade", 60.0);
  global()->set("speed", 2.0);
  global()->set("room_transition", true);
  std::vector<double> seen;
  for (int i = 0; i < 4; ++i) {
    node->update();
    seen.push_back(node->get_double("fade"));
  }
  EXPECT_EQ(seen, (std::vector<double>{40, 20, 0, 0}));
  global()->set("room_transition", false);
  for (int i = 0; i < 12; ++i) node->update();
  EXPECT_EQ(node->get_double("fade"), 240);
  node->update();
  EXPECT_EQ(node->get_double("fade"), 255);
}

// speed is not set on the global here, and one update leaves the fade at 100.
TEST_F(NodeTest, WithoutSpeedTheFadeStays) {
  O_NODE* node = make_node(0, 0);
  node->set("fade", 100.0);
  node->update();
  EXPECT_EQ(node->get_double("fade"), 100);
}

// The hidden node at 400 and the disabled one at 401 are nearer the mouse than either node 30
// away, but both are passed over. Of the tied pair, the one first in table order takes the
// selection, and a second step does not hand it to the other. The node at 390, only 10 away, then
// takes over.
TEST_F(NodeTest, NearestVisibleNodeHoldsTheSelectionAndATieKeepsIt) {
  O_NODE* right = make_node(430, 300);  // both 30 away from the mouse at the centre
  O_NODE* left = make_node(370, 300);
  make_node(400, 300)->set("hidden", true);
  make_node(401, 300)->set("disabled", true);
  update_nodes();
  int first = first_in_table_order(right, left)->get_id();
  EXPECT_EQ(selected(), first);
  update_nodes();
  EXPECT_EQ(selected(), first);

  O_NODE* nearer = make_node(390, 300);
  update_nodes();
  EXPECT_EQ(selected(), nearer->get_id());
  // A node compares with the holder's distance as last written, so the new nearest node
  // may take over one step late; after two steps it holds the selection.
  global()->set("mouse_x", 800.0);
  // With the mouse at 800, right (430) is 370 away, nearer (390) is 410 away and left (370) is 430
  // away.
  update_nodes();
  update_nodes();
  EXPECT_EQ(selected(), right->get_id());
}

// selected holds the id of a plain object, and a node's update leaves such a selection in place
// instead of claiming it.
TEST_F(NodeTest, SelectionNamingNoLiveNodeIsLeftAlone) {
  OBJECT* plain = make_plain();
  global()->set("selected", plain->get_id());
  make_node(400, 300)->update();
  EXPECT_EQ(selected(), plain->get_id());
}

// The chain global cp → editor → node_moving marks this node as being moved. update keeps the x
// and y it was given, writes no depth and measures mouse_distance from 500,300, which is 100 from
// the mouse at the centre. Clearing node_moving lets the next update project startx 120 again.
TEST_F(NodeTest, NodeTheEditorMovesKeepsItsScreenPosition) {
  O_NODE* node = make_node(120, 80, 3);
  node->set("x", 500.0);
  node->set("y", 300.0);
  OBJECT* editor = make_plain();
  editor->set("node_moving", node->get_id());
  OBJECT* cp = make_plain();
  cp->set("editor", editor->get_id());
  global()->set("cp", cp->get_id());
  node->update();
  EXPECT_EQ(node->get_double("x"), 500);
  EXPECT_FALSE(node->get_varset()->has_var("depth"));
  EXPECT_DOUBLE_EQ(node->get_double("mouse_distance"), 100);  // from the kept position

  editor->set("node_moving", 0);
  node->update();
  EXPECT_EQ(node->get_double("x"), 120);
}

// away is in room 2 while the global is in room 1. Its first content, a plain object at another
// node with full fade 255, is replaced by 0 rather than erased, so the other entries keep their
// places. The one still fading in (200), the one whose node is away itself, and the node id all
// stay.
TEST_F(NodeTest, NodeOfAnotherRoomDropsObjectsThatArrivedElsewhere) {
  O_NODE* away = make_node(120, 80, 0, 2);
  O_NODE* elsewhere = make_node(0, 0);
  auto standing = [&](int node, double fade) {
    OBJECT* obj = make_plain();
    obj->set("node", node);
    obj->set("fade", fade);
    away->insert(obj->get_id());
    return obj->get_id();
  };
  standing(elsewhere->get_id(), 255);
  int fading_in = standing(elsewhere->get_id(), 200);
  int still_here = standing(away->get_id(), 255);
  int node_id = elsewhere->get_id();
  away->insert(node_id);  // not a plain object: left alone
  away->update();
  EXPECT_EQ(away->get_contents(), (std::vector<int>{0, fading_in, still_here, node_id}));
  EXPECT_FALSE(away->get_varset()->has_var("x"));  // other rooms are not projected
  EXPECT_FALSE(away->get_varset()->has_var("mouse_distance"));
  EXPECT_EQ(selected(), 0);
}

// A second connect of the same id is ignored, so five calls leave four exits, and disconnecting an
// absent id changes nothing. fetch_exits drops the unknown 99999, and insert also keeps one copy
// of an id. After b is destroyed, tidy keeps only exits that are live nodes, which leaves none,
// while contents keep a.
TEST_F(NodeTest, ExitsAndContentsHoldEachIdOnceUntilTidied) {
  O_NODE* node = make_node(0, 0);
  O_NODE* a = make_node(1, 1);
  O_NODE* b = make_node(2, 2);
  OBJECT* plain = make_plain();
  for (int id : {a->get_id(), a->get_id(), b->get_id(), plain->get_id(), 99999}) node->connect(id);
  EXPECT_EQ(node->get_exits().size(), 4u);
  node->disconnect(a->get_id());
  node->disconnect(12345);
  std::vector<int> exits;
  node->fetch_exits(&exits);
  EXPECT_EQ(exits, (std::vector<int>{b->get_id(), plain->get_id()}));  // live objects only

  node->insert(plain->get_id());
  node->insert(plain->get_id());
  node->insert(a->get_id());
  node->remove(plain->get_id());
  game()->world().destroy_object(b);
  game()->objects().tidy();
  EXPECT_EQ(node->get_exits(), std::vector<int>{});  // only live nodes stay exits
  EXPECT_EQ(node->get_contents(), std::vector<int>{a->get_id()});
}

// After tidy, create_object hands back the freed node with its exits and contents cleared rather
// than carried over from its earlier life.
TEST_F(NodeTest, ReusedNodeStartsWithoutExitsOrContents) {
  O_NODE* node = make_node(0, 0);
  node->connect(5);
  node->insert(6);
  game()->world().destroy_object(node);
  game()->objects().tidy();
  OBJECT* again = game()->objects().create_object(T_NODE);
  ASSERT_EQ(again, node);
  EXPECT_TRUE(node->get_exits().empty());
  EXPECT_TRUE(node->get_contents().empty());
  game()->objects().init_object(again);
}

// With the global destroyed, update returns without writing x.
TEST_F(NodeTest, WithoutGlobalObjectNothingHappens) {
  O_NODE* node = make_node(120, 80);
  game()->world().destroy_object(global());
  node->update();
  EXPECT_FALSE(node->get_varset()->has_var("x"));
}

// The player character rests on `start`, which sends it on to "kitchen"; the script
// counts the walks and notes the position it saw.
class WalkTest : public NodeTest {
 protected:
  // The script's to_node records what the engine passes in: walks counts the calls, and seen joins
  // the walker's position at call time with the target id. start's goto names kitchen with
  // different case, and came_from, in room 1, is the walker's old_node.
  void SetUp() override {
    NodeTest::SetUp();
    load_main_script(
        "function to_node(obj, target)\n"
        "  set(obj, \"walks\", get(obj, \"walks\") + 1)\n"
        "  set(obj, \"seen\", get(obj, \"position\") .. \" to \" .. target)\n"
        "end\n");
    came_from = make_node(0, 0);
    start = make_node(100, 100);
    start->set("goto", "Kitchen");
    kitchen = make_node(200, 100);
    kitchen->set("name", "kitchen");
    drune = make_walker();
    global()->set("id_Drune", drune->get_id());
  }

  // A walker stands on start, came from came_from, has position "default", and start also holds it
  // in its contents.
  OBJECT* make_walker() {
    OBJECT* walker = make_plain();
    walker->set("node", start->get_id());
    walker->set("old_node", came_from->get_id());
    walker->set("position", "default");
    walker->set("walks", 0);
    start->insert(walker->get_id());
    return walker;
  }

  O_NODE* came_from = nullptr;
  O_NODE* start = nullptr;
  O_NODE* kitchen = nullptr;
  OBJECT* drune = nullptr;
};

// Each update of start calls to_node once for the player. seen shows the script ran while position
// was "moving", yet it reads "default" again after update. The bystander is never walked because
// it is not id_Drune, and an empty goto stops the walks.
TEST_F(WalkTest, WalkStartsEveryStepWhileGotoHolds) {
  OBJECT* bystander = make_walker();  // meets every condition but is not the player
  for (int step = 1; step <= 3; ++step) {
    start->update();
    EXPECT_EQ(drune->get_int("walks"), step);
    EXPECT_STREQ(drune->get_str("position"), "default");
  }
  EXPECT_EQ(drune->get_str("seen"), "moving to " + std::to_string(kitchen->get_id()));
  EXPECT_EQ(bystander->get_int("walks"), 0);
  start->set("goto", "");
  start->update();
  EXPECT_EQ(drune->get_int("walks"), 3);
}

TEST_F(WalkTest, WalkNeedsEveryCondition) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
  };
  const Case cases[] = {
      {"no such target", [this] { start->set("goto", "attic"); }},
      {"already moving", [this] { drune->set("position", "moving"); }},
      {"standing elsewhere", [this] { drune->set("node", kitchen->get_id()); }},
      {"came from another room", [this] { came_from->set("room", 2); }},
      {"came from no node", [this] { drune->set("old_node", 0); }},
      {"no player", [this] { global()->set("id_Drune", 0); }},
  };
  // Each case first restores every condition, then spoils exactly one, and none may reach to_node.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start->set("goto", "Kitchen");
    drune->set("position", "default");
    drune->set("node", start->get_id());
    drune->set("old_node", came_from->get_id());
    came_from->set("room", 1);
    global()->set("id_Drune", drune->get_id());
    c.spoil();
    start->update();
    EXPECT_EQ(drune->get_int("walks"), 0);
  }
  // None of the spoiled conditions ends in a fatal error.
  EXPECT_EQ(fatal_code(), 0);
}

}  // namespace

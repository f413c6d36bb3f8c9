/*
 * Tests named events on the world: objects register a function name from their script table under
 * an event name, and a trigger calls each listener with the object's id and any variables. The Lua
 * set-up defines tables a and b whose functions append to the global string calls, so each test
 * reads the order and ids of calls from it and resets it between phases. Event names match
 * regardless of case, and listeners run in registration order unless sorted by depth. Destroyed
 * listeners are skipped and later dropped by tidy, and a failing listener sets fatal code 1
 * without stopping the rest. Functions are looked up again on every call.
 */
#include "objects/event.h"

#include "base/log.h"
#include "scripting/script_fixture.h"

namespace {

class EventTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // Every function receives the object id first; args also reads n and who from the table built
    // from the trigger's variables.
    load_main(R"(
      calls = ''
      function note(s) calls = calls .. s .. ';' end
      a = { f = function(id) note('a.f' .. id) end, g = function(id) note('a.g' .. id) end,
            args = function(id, t) note('args' .. id .. ':' .. tostring(t.n) .. tostring(t.who)) end }
      b = { draw = function(id) note('draw' .. id) end })");
  }
  std::string calls() { return global_string("calls"); }
  void reset_calls() {
    // Puts an empty string back into calls in the main Lua state.
    lua_pushstring(main_lua(), "");
    lua_setglobal(main_lua(), "calls");
  }
};

TEST_F(EventTest, ListenersRunInRegistrationOrderWhateverTheNameCase) {
  OBJECT* first = make_instance("a");
  OBJECT* second = make_instance("a");
  // click and Click go into one event, created and logged once under the first spelling; CLICK
  // reaches both, and second runs first because it registered first.
  game->world().register_event(second->get_id(), "click", "f");
  game->world().register_event(first->get_id(), "Click", "f");
  game->world().trigger("CLICK", nullptr);
  EXPECT_EQ(calls(), "a.f" + std::to_string(second->get_id()) + ";a.f" +
                         std::to_string(first->get_id()) + ";");
  EXPECT_EQ(log->count_line("Registred a new event: click"), 1);
  EXPECT_FALSE(log->has_line("Registred a new event: Click"));
}

TEST_F(EventTest, TargetedTriggerCallsFirstListenerOfThatObjectOnly) {
  OBJECT* obj = make_instance("a");
  game->world().register_event(obj->get_id(), "hit", "f");
  game->world().register_event(obj->get_id(), "hit", "g");
  std::string id = std::to_string(obj->get_id());
  game->world().trigger("hit", nullptr);
  EXPECT_EQ(calls(), "a.f" + id + ";a.g" + id + ";");
  reset_calls();
  // With an id, the trigger calls only that object's first listener, even though the object
  // registered two functions.
  game->world().trigger("hit", obj->get_id(), nullptr);
  EXPECT_EQ(calls(), "a.f" + id + ";");
}

TEST_F(EventTest, VariablesReachTheListenerAsTable) {
  OBJECT* obj = make_instance("a");
  game->world().register_event(obj->get_id(), "talk", "args");
  VARSET vs;
  vs.set_val("n", 3);
  vs.set_val("who", "door");
  // n and who arrive in one table, so the note reads "3door".
  game->world().trigger("talk", &vs);
  EXPECT_EQ(calls(), "args" + std::to_string(obj->get_id()) + ":3door;");
}

TEST_F(EventTest, UnknownEventsAndDeadTargetsDoNothing) {
  OBJECT* obj = make_instance("a");
  game->world().register_event(obj->get_id(), "hit", "f");
  // Neither an unknown event name nor an id that no object holds writes any log line.
  LogReader quiet;
  game->world().trigger("nobody", nullptr);
  game->world().trigger("hit", 99999, nullptr);
  EXPECT_EQ(calls(), "");
  EXPECT_TRUE(quiet.new_lines().empty());
}

TEST_F(EventTest, DestroyedListenerIsSkippedAndDroppedByTidy) {
  OBJECT* obj = make_instance("a");
  OBJECT* later = make_instance("a");
  O_EVENT* event = game->world().register_event(obj->get_id(), "hit", "f");
  game->world().register_event(later->get_id(), "hit", "f");
  game->world().destroy_object(obj);
  game->world().trigger("hit", nullptr);
  EXPECT_EQ(calls(), "a.f" + std::to_string(later->get_id()) + ";");
  // The destroyed listener is skipped at once but stays in the list until tidy.
  EXPECT_EQ(event->get_listeners().size(), 2u);
  game->objects().tidy();
  EXPECT_EQ(event->get_listeners().size(), 1u);
  // A second tidy with nothing newly destroyed keeps the survivor, and a destruction after that is
  // still seen by the next tidy.
  game->objects().tidy();  // nothing left since: nothing to drop
  EXPECT_EQ(event->get_listeners().size(), 1u);
  game->world().destroy_object(later);  // a later tidy still sees it go
  game->objects().tidy();
  EXPECT_TRUE(event->get_listeners().empty());
}

TEST_F(EventTest, DrawListenersRunDeepestFirstAndOnlyInTheCurrentRoom) {
  OBJECT* objs[3];
  double depths[3] = {10, 0, 5};
  for (int i = 0; i < 3; ++i) {
    objs[i] = make_instance("b");
    objs[i]->set("depth", depths[i]);
    game->world().register_event(objs[i]->get_id(), "DRAW", "draw");
  }
  auto id = [&](int i) { return std::to_string(objs[i]->get_id()); };
  // Sorting puts the largest depth first: depths 10, 0 and 5 give the order 0, 2, 1, and once
  // object 1 moves to 20 it leads.
  game->world().sort_event_listeners("DRAW");
  game->world().trigger("DRAW", nullptr);
  EXPECT_EQ(calls(), "draw" + id(0) + ";draw" + id(2) + ";draw" + id(1) + ";");

  reset_calls();
  objs[1]->set("depth", 20.0);
  game->world().sort_event_listeners("DRAW");
  game->world().trigger("DRAW", nullptr);
  EXPECT_EQ(calls(), "draw" + id(1) + ";draw" + id(0) + ";draw" + id(2) + ";");

  // The order is kept between sorts only while nothing it stands on changed: a listener
  // that came is put in its place.
  reset_calls();
  OBJECT* late = make_instance("b");
  late->set("depth", 30.0);
  game->world().sort_event_listeners("DRAW");
  // late registers after the first sort, and the second sort must still place it first by its
  // depth of 30.
  game->world().register_event(late->get_id(), "DRAW", "draw");
  game->world().sort_event_listeners("DRAW");
  game->world().trigger("DRAW", nullptr);
  EXPECT_EQ(calls(), "draw" + std::to_string(late->get_id()) + ";draw" + id(1) + ";draw" + id(0) +
                         ";draw" + id(2) + ";");
  game->world().destroy_object(late);

  reset_calls();
  // With room_id 2, the object in room 3 is skipped and the one in room 2 is drawn; object 1,
  // whose room is the text "3", is drawn as if it had no room.
  game->world().get_global_obj()->set("room_id", 2);
  objs[0]->set("room", 3);    // another room: skipped
  objs[1]->set("room", "3");  // a text room does not count
  objs[2]->set("room", 2);
  game->world().trigger("DRAW", nullptr);
  EXPECT_EQ(calls(), "draw" + id(1) + ";draw" + id(2) + ";");
}

TEST_F(EventTest, FailingListenerIsFatalButTheTriggerGoesOn) {
  OBJECT* first = make_instance("a");
  OBJECT* second = make_instance("a");
  // a has no function named missing, so that call fails and sets fatal code 1, yet the second
  // listener still runs.
  game->world().register_event(first->get_id(), "hit", "missing");
  game->world().register_event(second->get_id(), "hit", "f");
  game->world().trigger("hit", nullptr);
  EXPECT_EQ(fatal_code(), 1);
  EXPECT_EQ(calls(), "a.f" + std::to_string(second->get_id()) + ";");
}

// Listeners of one trigger may share one protected call: an error raised by one ends
// that listener only, and its report is what a listener called alone would give.
TEST_F(EventTest, ListenerThatRaisesIsReportedAloneAndTheOthersRun) {
  // a.raise indexes nil, which raises a Lua error inside the listener.
  luaL_dostring(main_lua(), "a.raise = function(id) local t = nil; return t.x end");
  OBJECT* objs[3];
  const char* funs[3] = {"f", "raise", "f"};
  for (int i = 0; i < 3; ++i) {
    objs[i] = make_instance("a");
    game->world().register_event(objs[i]->get_id(), "hit", funs[i]);
  }
  LogReader report;
  game->world().trigger("hit", nullptr);
  EXPECT_EQ(fatal_code(), 1);
  EXPECT_EQ(calls(), "a.f" + std::to_string(objs[0]->get_id()) + ";a.f" +
                         std::to_string(objs[2]->get_id()) + ";");
  // The report names the function and the Main state, and none of its lines contains "[C]: in ?".
  EXPECT_TRUE(report.has_prefix("### BUG ### error running function `a.raise' (Main): "));
  for (const std::string& line : report.new_lines()) {
    EXPECT_EQ(line.find("[C]: in ?"), std::string::npos) << line;
  }
}

TEST_F(EventTest, RegisteringForMissingObjectsStillMakesTheEvent) {
  // No object has id 424242, yet the event is made and returned with no listener; an object
  // without a prototype adds none either, and registering again returns the same event.
  O_EVENT* event = game->world().register_event(424242, "lonely", "f");
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(event->get_listeners().empty());
  OBJECT* plain = game->objects().create_object(T_OBJECT);  // no prototype
  game->objects().init_object(plain);
  EXPECT_EQ(game->world().register_event(plain->get_id(), "lonely", "f"), event);
  EXPECT_TRUE(event->get_listeners().empty());
}

// Listeners are looked up afresh on every call, however the lookup is sped up: a
// listener redefined by another listener, by a reloaded script, or a table replaced by
// something that is no table, takes effect at the very next call.
TEST_F(EventTest, RedefinedListenersAreTheOnesCalledNext) {
  OBJECT* obj = make_instance("a");
  OBJECT* other = make_instance("b");
  std::string id = std::to_string(obj->get_id());
  game->world().register_event(obj->get_id(), "tick", "f");
  game->world().register_event(other->get_id(), "tick", "redefine");
  lua_State* L = main_lua();
  // b.redefine swaps a.f during the trigger: obj registered first, so the first trigger still ran
  // the old a.f, and the second runs the new one.
  luaL_dostring(L, "b.redefine = function(id) a.f = function(i) note('new' .. i) end end");
  game->world().trigger("tick", nullptr);
  game->world().trigger("tick", nullptr);
  EXPECT_EQ(calls(), "a.f" + id + ";new" + id + ";");

  reset_calls();
  // Loading a second script into Main redefines a.f again, and the next trigger calls it with no
  // error.
  add_script_file("data/script/a2.lua", "a.f = function(i) note('reloaded' .. i) end");
  scribe->load("Main", "data/script/a2.lua");
  game->world().trigger("tick", nullptr);
  EXPECT_EQ(calls(), "reloaded" + id + ";");
  EXPECT_EQ(fatal_code(), 0);

  // Once a is a number, looking up a.f fails, giving fatal code 1 and a log line naming `a.f' in
  // Main.
  luaL_dostring(L, "a = 5");
  game->world().trigger("tick", nullptr);
  EXPECT_EQ(fatal_code(), 1);
  bool failure = false;
  for (const std::string& line : log->new_lines())
    failure |= line.rfind("### BUG ### error running function `a.f' (Main): ", 0) == 0;
  EXPECT_TRUE(failure);
}

}  // namespace

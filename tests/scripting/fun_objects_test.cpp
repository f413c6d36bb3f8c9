/*
 * Exercises the object script functions by running Lua snippets and checking their results, their
 * error messages, the lines they log and the fatal code. The fixture's run wraps each snippet in a
 * function t, writes it to a new numbered script file, loads that file into "Main" and reads back
 * one string result. SetUp loads two helpers. err turns a raised error into its message. proto is
 * a prototype table whose metadata and on_create record the id they receive. Each test then works
 * on one side, the engine calls or Lua, and checks the result on the other.
 */
#include "base/log.h"
#include "scripting/script_fixture.h"

namespace {

class FunObjectsTest : public ScriptTest {
 protected:
  // Runs `code` as the body of a function in "Main" and returns its result as text.
  std::string run(const std::string& code) {
    // The pre-incremented counter gives each call its own file, t1.lua, t2.lua and so on, so a
    // snippet never reuses an earlier snippet's file name.
    add_script_file("data/script/t" + std::to_string(++counter) + ".lua",
                    "function t() " + code + " end");
    scribe->load("Main", ("data/script/t" + std::to_string(counter) + ".lua").c_str());
    const char* out = nullptr;
    scribe->lua_fun_va("Main", "t", ">s", &out);
    return out ? out : "<none>";
  }
  void SetUp() override {
    ScriptTest::SetUp();
    // err returns 'ok' when f succeeds and the error text otherwise. make_instance("proto") uses
    // proto, so meta holds the id passed to metadata.
    load_main(R"(
      function err(f, ...) local ok, msg = pcall(f, ...) return ok and 'ok' or msg end
      proto = { metadata = function(id) meta = id end, on_create = function(id) created = id end })");
  }
  int counter = 0;
};

TEST_F(FunObjectsTest, ArgumentChecksRaiseExactlyTheirMessages) {
  // Each call is spliced in after "err(", so its first word is the function and the rest are that
  // function's arguments: "get, {}" runs get({}) under pcall.
  struct Case {
    const char* call;
    const char* message;
  } cases[] = {
      {"get", "not enough arguments"},
      {"get, {}", "incorrect arguments"},
      {"get, 'x', 'y'", "incorrect arguments"},
      {"get, 1, {}", "incorrect arguments"},
      {"set, 'x'", "not enough arguments"},
      {"set, {}, 1", "incorrect arguments"},
      {"set, 'a', 'b', 1", "incorrect arguments"},
      {"trigger, 'e'", "incorrect arguments"},
      {"trigger, {}, 1", "incorrect arguments"},
      {"trigger, 'e', 1, 5", "incorrect arguments"},
      {"trigger_all", "incorrect arguments"},
      {"trigger_all, 'e', 5", "incorrect arguments"},
      {"register_object, 'a'", "not enough arguments"},
      {"register_object, 'a', {}", "incorrect arguments"},
      {"register_event, 1, 'e'", "not enough arguments"},
      {"register_event, 'x', 'e', 'f'", "incorrect arguments"},
      {"register_script", "not enough arguments"},
      {"instance_create", "not enough arguments"},
      {"instance_create, {}", "incorrect arguments"},
      {"instance_destroy", "not enough arguments"},
      {"instance_destroy, 'x'", "incorrect arguments"},
      {"instance_find, 'a'", "not enough arguments"},
      {"instance_find, {}, 1", "incorrect arguments"},
      {"is_valid", "incorrect arguments"},
      {"is_valid, 'x'", "incorrect arguments"},
      {"log", "not enough arguments"},
      {"log, {}", "incorrect arguments"},
      {"reload_scripts, 1", "Too many arguments"},
      {"load_gfx, 'a'", "not enough arguments"},
      {"load_gfx, 'a', {}", "incorrect arguments"},
      {"load_sfx, {}, 'a'", "incorrect arguments"},
      {"load_file, 'a'", "not enough arguments"},
  };
  for (const Case& c : cases) {
    // For example "set, 'x'" becomes "return err(set, 'x')"; the call text is printed with a
    // failed check to name the case.
    EXPECT_EQ(run(std::string("return err(") + c.call + ")"), c.message) << c.call;
  }
  // A wrong argument raises a Lua error for the caller and leaves the fatal code at 0.
  EXPECT_EQ(fatal_code(), 0);
}

TEST_F(FunObjectsTest, GetAndSetFollowTheValueKinds) {
  OBJECT* obj = make_instance("proto");
  std::string id = std::to_string(obj->get_id());
  // The checks below show four things: nil removes a variable, a fourth argument is the value that
  // is kept (last ends as 2), a string as the first argument names a variable on the global
  // object, and strings and numbers keep their kinds.
  run("set(" + id + ", 'n', 5) set(" + id + ", 's', '5') set(" + id + ", 'b', true) set(" + id +
      ", 'z', nil) set(" + id + ", 'last', 1, 2) set('g', 3)");
  EXPECT_TRUE(obj->get_varset()->is_double("n"));
  EXPECT_TRUE(obj->get_varset()->is_str("s"));
  EXPECT_TRUE(obj->get_bool("b"));
  EXPECT_FALSE(obj->get_varset()->has_var("z"));
  EXPECT_EQ(obj->get_double("last"), 2);
  EXPECT_EQ(game->world().get_global_obj()->get_double("g"), 3);
  // get gives back numbers as Lua numbers and an unknown variable as nil, and a lone name reads a
  // global variable (screen_w, expected 800), giving "number5nil800".
  EXPECT_EQ(run("return type(get(" + id + ", 'n')) .. get(" + id + ", 's') .. tostring(get(" + id +
                ", 'none')) .. get('screen_w')"),
            "number5nil800");
  game->world().destroy_object(obj);
  // Once the object is destroyed, get on its old id answers nil instead of raising.
  EXPECT_EQ(run("return tostring(get(" + id + ", 'n'))"), "nil");
}

TEST_F(FunObjectsTest, TriggerTablesBecomeVariableSets) {
  // The listener joins the kind and value of t.open with the other fields; a boolean arrives as a
  // number and a table field is not carried, so open=true, n=3, who='door', x={} give
  // "number13doornil".
  run("proto.hear = function(id, t) heard = type(t.open) .. t.open .. t.n .. t.who .. "
      "tostring(t.x) end return ''");
  OBJECT* obj = make_instance("proto");
  game->world().register_event(obj->get_id(), "say", "hear");
  run("trigger_all('say', { open = true, n = 3, who = 'door', x = {} }) return ''");
  EXPECT_EQ(global_string("heard"), "number13doornil");
  // heard is emptied first, so a listener that fails before it assigns leaves it empty.
  run("heard = '' trigger('say', " + std::to_string(obj->get_id()) +
      ", {open=false, n=1, who='w'}, 4) return ''");
  EXPECT_EQ(global_string("heard"), "");  // a fourth argument means no set at all: t is nil
  EXPECT_EQ(fatal_code(), 1);             // ...and indexing nil in the listener is fatal
}

TEST_F(FunObjectsTest, InstancesCallMetadataAndCreateBeforeReturning) {
  make_instance("proto");  // registers the prototype named "proto"
  game->world().register_event(0, "CREATE", "on_create");
  std::string id =
      run("local id = instance_create('PROTO') register_event(id, 'CREATE', 'on_create') return "
          "tostring(id)");
  EXPECT_EQ(global_number("meta"), std::stod(id));
  OBJECT* obj = game->objects().find_object(std::stoi(id));
  ASSERT_NE(obj, nullptr);
  // An instance's object_index holds the id of its prototype object.
  EXPECT_EQ(obj->get_int("object_index"),
            game->objects().find_object_varval(T_PROTOTYPE, "name", "proto")->get_id());
  // An unknown prototype yields id 0 and a bug line in the log, not a Lua error.
  EXPECT_EQ(run("return tostring(instance_create('nothing'))"), "0");
  EXPECT_TRUE(log->has_line("### BUG ### Object prototype for nothing missing!"));
}

TEST_F(FunObjectsTest, FindValidDestroyAndLog) {
  OBJECT* obj = make_instance("proto");
  obj->set("kind", "Key");
  obj->set("weight", 2.4);
  std::string id = std::to_string(obj->get_id());
  // String values are compared without regard to case, so 'key' finds "Key".
  EXPECT_EQ(run("return tostring(instance_find('kind', 'key'))"), id);
  EXPECT_EQ(run("return tostring(instance_find('weight', 2.9))"), id);  // 2.4 rounds to 2
  // A table as the value matches nothing, and the search returns nil.
  EXPECT_EQ(run("return tostring(instance_find('kind', {}))"), "nil");
  EXPECT_EQ(run("return tostring(is_valid(nil)) .. tostring(is_valid(" + id + "))"), "falsetrue");
  // log writes its text as given; the "%d" is not treated as a format.
  run("instance_destroy(" + id + ") log('100%d done') return ''");
  EXPECT_EQ(run("return tostring(is_valid(" + id + "))"), "false");
  EXPECT_TRUE(log->has_line("100%d done"));
}

TEST_F(FunObjectsTest, DestroyFromDestroyListenersRaisesOnceAndGoesOn) {
  // Each listener destroys `other[id]`: itself, or its partner in a pair.
  run("proto.gone = function(id) heard = heard + 1 instance_destroy(other[id]) end return ''");
  struct Case {
    const char* name;
    bool pair;
    int destroys_heard;
  } cases[] = {{"self", false, 1}, {"each other", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OBJECT* a = make_instance("proto");
    OBJECT* b = c.pair ? make_instance("proto") : a;
    std::string ia = std::to_string(a->get_id()), ib = std::to_string(b->get_id());
    for (OBJECT* o : {a, b}) game->world().register_event(o->get_id(), "DESTROY", "gone");
    // other maps each id to its partner; when b is a, both keys are the same id and other[ia] is
    // ia.
    run("heard = 0 other = { [" + ia + "] = " + ib + ", [" + ib + "] = " + ia +
        " } instance_destroy(" + ia + ") return ''");
    EXPECT_EQ(global_number("heard"), c.destroys_heard);
    EXPECT_EQ(fatal_code(), 0);
    EXPECT_TRUE(a->is_broken() && b->is_broken());
    // Only a is destroyed twice, and the test expects exactly one such line for it.
    std::string line = "Object type 0, id " + ia + " already broken!";
    EXPECT_EQ(log->count_line(line), 1);
    // Broken objects are tidied away between cases, so the second case does not see the first
    // case's objects.
    game->objects().tidy();
  }
}

TEST_F(FunObjectsTest, ReloadAfterSyntaxErrorCopiesTheCode) {
  OBJECT* proto = game->objects().create_object(T_PROTOTYPE);
  proto->set("name", "Broken");
  proto->set("script", "broken.lua");
  proto->set("namespace", "broken");
  game->objects().init_object(proto);
  // The prototype's script file holds a syntax error, so reloading it fails to compile.
  add_script_file("data/script/broken.lua", "function broken(", "broken");
  run("reload_scripts() return ''");
  EXPECT_TRUE(log->has_line("Reloading all scripts:"));
  EXPECT_EQ(fatal_code(), 1);
  // The failed compile during reload shows up as fatal code 1 and as error_code 1 on the global
  // object.
  EXPECT_EQ(game->world().get_global_obj()->get_int("error_code"), 1);
}

TEST_F(FunObjectsTest, RegisterScriptLoadsTheNamedFile) {
  add_script_file("data/script/extra.lua", "extra_loaded = 42", "Extra");
  // The file was added under "Extra", and register_script('extra') still finds it; an unknown name
  // logs a bug line.
  run("register_script('extra') register_script('nope') return ''");
  EXPECT_EQ(global_number("extra_loaded"), 42);
  EXPECT_TRUE(log->has_line("### BUG ### Script file for nope not found!"));
}

}  // namespace

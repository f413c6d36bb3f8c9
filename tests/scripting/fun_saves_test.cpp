// Saved games through the script functions, on a real interpreter and object table, in
// a scratch working folder of their own ("saves/" and "log.txt" land there).
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "base/log.h"
#include "world/save_file.h"
#include "objects/ds_list.h"
#include "objects/event.h"
#include "objects/node.h"
#include "scripting/script_fixture.h"

namespace {

// build creates one of each kind of state a save covers. On the engine side that is an instance
// with variables, two connected nodes with contents, a list of mixed values, a listener and global
// variables. On the Lua side it is tables with a self-reference, a shared table, odd keys, a
// metatable, -inf, bytes with a zero, code-like text and a coroutine. scramble changes each of
// these. describe renders the Lua side as one comma-joined string so two states compare as text.
// other and added_later exist only after scramble, so a restored game must leave them nil.
const char* const SCENE = R"(
thing = {}
function thing.metadata(id) end
function thing.poked(id) poked = (poked or 0) + 1 end
function thing.load_now(id) load_result = load_game("slot") end
node = { metadata = function(id) end }

function build()
  hero = instance_create("Thing")
  set(hero, "label", "hero") set(hero, "hp", 7) set(hero, "alive", true)
  n1 = node_create("hall", 10, 20, 1)
  n2 = node_create("yard", 30, 40, 2)
  node_connect(n1, n2)
  node_insert(n1, hero)
  set(n1, "room", 2) set(n2, "room", 2)
  bag = ds_list_create()
  ds_list_add(bag, "key") ds_list_add(bag, 2.5) ds_list_add(bag, true)
  register_event(hero, "POKE", "poked")
  set("room_id", 2) set("eye_x", 123.5) set("font_align", "centre")
  state = { step = 3, name = "intro", flags = { lit = true } }
  state.self = state
  shared = { n = 1 }
  a = { s = shared } b = { s = shared }
  thing.visits = 4
  weird = { [1] = "one", [2.5] = "x", [true] = "yes", [shared] = "table key" }
  inf = -math.huge
  bytes = "\255\0ab"
  code = "io.open('ran.txt', 'w'):close() return 1"
  co = coroutine.create(function() end)
  setmetatable(state, { __index = { kind = "scene" } })
end

function scramble()
  set(hero, "hp", 1) set(hero, "extra", "new")
  instance_destroy(n2)
  other = instance_create("Thing")
  ds_list_clear(bag) ds_list_add(bag, false)
  set("room_id", 5) set("late", true)
  state = { step = 99 }
  shared.n = 2 b.s = { n = 1 } a = nil
  thing.visits = 0
  added_later = 1
  weird = nil inf = 0 code = nil
end

function describe()
  local s = {}
  local function add(v) s[#s + 1] = tostring(v) end
  add(state.step) add(state.name) add(state.flags and state.flags.lit)
  add(state.self == state) add(state.kind) add(a and a.s == b.s) add(a and a.s == shared)
  add(shared.n) add(thing.visits)
  add(type(thing.metadata)) add(weird and weird[1]) add(weird and weird[2.5])
  add(weird and weird[true]) add(weird and weird[shared]) add(inf) add(bytes == "\255\0ab")
  add(code) add(added_later) add(hero) add(other) add(type(co)) add(poked)
  return table.concat(s, ",")
end)";

// Each test runs in its own folder made by mkdtemp. The fixture enters that folder before the base
// setup, so files written by relative path land there. The Thing and Node prototypes exist before
// SCENE is loaded, so its instance_create('Thing') has a prototype to find.
class SaveTest : public ScriptTest {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so tmpl holds the created folder's path afterwards.
    char tmpl[] = "/tmp/fun_saves_test.XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    home = here;
    // This chdir must come before ScriptTest::SetUp, or files the base setup opens by relative
    // path would land in the caller's folder.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    ScriptTest::SetUp();
    add_prototype("Thing", "thing");
    add_prototype("Node", "node");
    load_main(SCENE);
  }
  void TearDown() override {
    // The base teardown runs while still inside the scratch folder; only then does the fixture go
    // back and remove the folder.
    ScriptTest::TearDown();
    EXPECT_EQ(chdir(home.c_str()), 0);
    std::system(("rm -rf '" + dir + "'").c_str());
  }

  void add_prototype(const char* name, const char* ns) {
    OBJECT* proto = game->objects().create_object(T_PROTOTYPE);
    proto->set("name", name);
    proto->set("script", "x.lua");
    proto->set("namespace", ns);
    game->objects().init_object(proto);
  }
  void lua(const std::string& code) {
    // On failure the Lua error message left on the stack is printed. An ASSERT in a void helper
    // ends only the helper, not the calling test.
    ASSERT_EQ(luaL_dostring(main_lua(), code.c_str()), 0) << lua_tostring(main_lua(), -1);
  }
  bool call_bool(const std::string& expr) {
    lua("result = " + expr);
    lua_getglobal(main_lua(), "result");
    // lua_toboolean counts only nil and false as false, so a returned id or string counts as true.
    bool b = lua_toboolean(main_lua(), -1);
    lua_pop(main_lua(), 1);
    return b;
  }
  std::string describe() {
    lua("description = describe()");
    return global_string("description");
  }

  // Every saved kind of engine state as text: objects with variables, exits and
  // contents, lists, listeners and the global variables.
  std::string listing() {
    std::ostringstream out;
    // The four kinds are listed in a fixed order, each in the order fetch_object_list gives, so
    // two listings compare as plain text.
    for (int type : {T_OBJECT, T_NODE, T_DS_LIST, T_EVENT}) {
      std::vector<OBJECT*> objs;
      game->objects().fetch_object_list(type, &objs);
      for (OBJECT* o : objs) {
        out << type << ":" << o->get_id() << " {";
        std::vector<VARIABLE*> vars;
        o->get_varset()->fetch_all(&vars);
        for (VARIABLE* v : vars) {
          if (std::string(v->get_name()) == "object_index") continue;  // compared by name below
          out << v->get_name() << "=" << value_text(v->get_value()) << " ";
        }
        // When object_index names no prototype, find_object returns null and no proto= part is
        // written.
        if (OBJECT* p = game->objects().find_object(o->get_int("object_index"), T_PROTOTYPE)) {
          out << "proto=" << p->get_str("name");
        }
        out << "}";
        // to_node, to_ds_list and to_event return null for other kinds, so each object adds only
        // the section for its own kind.
        if (O_NODE* n = o->to_node()) {
          for (int id : n->get_exits()) out << " exit " << id;
          for (int id : n->get_contents()) out << " holds " << id;
        }
        if (O_DS_LIST* l = o->to_ds_list()) {
          for (int i = 0; i < l->get_size(); ++i) out << " [" << value_text(l->value_at(i)) << "]";
        }
        if (O_EVENT* e = o->to_event()) {
          for (const auto& nest : e->get_listeners())
            out << " " << nest->target << "." << nest->fun;
        }
        out << "\n";
      }
    }
    return out.str();
  }
  static std::string value_text(const VALUE* v) {
    if (const VAL_STR* s = v->to_str()) return std::string("'") + s->get_val() + "'";
    if (const VAL_BOOL* b = v->to_bool()) return b->get_val() ? "true" : "false";
    // std::to_string prints doubles with six decimals, e.g. 2.5 as "2.500000".
    if (const VAL_DOUBLE* d = v->to_double()) return std::to_string(d->get_val());
    return "?";
  }
  std::string room_dump() {
    // The reader exists before dump_room runs, and its new_lines afterwards supply the dump's
    // text.
    LogReader reader;
    game->world().dump_room();
    std::string out;
    for (const std::string& line : reader.new_lines()) out += line + "\n";
    return out;
  }
  std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty string, since the failed stream yields no characters.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write_text(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // Whether a line written since the last look starts with `prefix` and holds `part`;
  // the lines go to the test's output when none does.
  bool log_has_prefix(const std::string& prefix, const std::string& part = "") {
    std::vector<std::string> lines = log->new_lines();
    for (const std::string& line : lines) {
      // rfind(prefix, 0) == 0 tests that the line starts with prefix; an empty part matches any
      // line, since find("") returns 0.
      if (line.rfind(prefix, 0) == 0 && line.find(part) != std::string::npos) return true;
    }
    for (const std::string& line : lines) std::cerr << "  log: " << line << "\n";
    return false;
  }

  std::string dir, home;
};

TEST_F(SaveTest, RoundTripRestoresObjectsListsListenersGlobalsAndScriptTables) {
  lua("build()");
  // Tidying before the snapshot keeps objects waiting for removal out of the listing that the
  // loaded game must match.
  game->objects().tidy();
  std::string objects = listing(), dump = room_dump(), script = describe();
  EXPECT_FALSE(call_bool("save_exists('slot')"));
  ASSERT_TRUE(call_bool("save_game('slot')"));
  EXPECT_TRUE(call_bool("save_exists('slot')"));
  // next_id is recorded before scramble and load; the fresh instance at the end must not get an id
  // below it, so the load does not hand out ids already used.
  int next_before_load = OBJECT::next_id;

  lua("scramble()");
  frame();
  ASSERT_NE(listing(), objects);
  ASSERT_NE(describe(), script);

  ASSERT_TRUE(call_bool("load_game('slot')"));
  EXPECT_NE(listing(), objects) << "the load waits for the end of the frame";
  game->world().finish_frame();
  EXPECT_EQ(listing(), objects);
  EXPECT_EQ(room_dump(), dump);
  EXPECT_EQ(describe(), script);
  // other was created only after the save, and global_string reports the loaded nil as "<nil>".
  EXPECT_EQ(global_string("other"), "<nil>");
  // ran.txt exists only if the saved code string was executed rather than restored as text.
  EXPECT_FALSE(std::ifstream("ran.txt").good()) << "a saved text ran as code";

  // The listener is there once, and no id is handed out twice.
  lua("trigger_all('POKE')");
  // poked is first set here, so a value of 1 means the restored listener ran once; a doubled
  // listener would give 2.
  EXPECT_EQ(global_number("poked"), 1);
  lua("fresh = instance_create('Thing')");
  EXPECT_GE(global_number("fresh"), next_before_load);
  EXPECT_EQ(fatal_code(), 0);
}

TEST_F(SaveTest, OptionWordsStayAsTheRunningProgramHasThem) {
  OBJECT* global = game->world().get_global_obj();
  const char* const words[] = {"develop", "headless", "windowed", "no_sound", "skipintro"};
  // The words are saved as true and then set to false before loading; after the load they must
  // still read false.
  for (const char* word : words) global->set(word, true);
  ASSERT_TRUE(call_bool("save_game('slot')"));
  std::ifstream saved("saves/slot.sav");
  std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  for (const char* word : words) {
    // A word would appear in quotes if it were written as a key, so a miss means it was left out
    // of the file.
    EXPECT_EQ(text.find(std::string("\"") + word + "\""), std::string::npos) << word;
    global->set(word, false);
  }
  ASSERT_TRUE(call_bool("load_game('slot')"));
  game->world().finish_frame();
  for (const char* word : words) EXPECT_FALSE(global->get_bool(word)) << word;
}

TEST_F(SaveTest, SavedTextsAreDataEvenWhenTheyLookLikeCode) {
  // The label closes a Lua long string and calls os.exit(3); if the save were read back as Lua
  // code, the test process would exit.
  lua("build() set(hero, 'label', ']] os.exit(3) --[[')");
  ASSERT_TRUE(call_bool("save_game('slot')"));
  std::string text = file_text("saves/slot.sav");
  // The code-like string sits in the file verbatim, so the check after the load shows it came back
  // as data.
  ASSERT_NE(text.find("io.open('ran.txt', 'w'):close() return 1"), std::string::npos);
  lua("scramble()");
  ASSERT_TRUE(call_bool("load_game('slot')"));
  game->world().finish_frame();
  EXPECT_EQ(global_string("code"), "io.open('ran.txt', 'w'):close() return 1");
  lua("label = get(hero, 'label')");
  EXPECT_EQ(global_string("label"), "]] os.exit(3) --[[");
  EXPECT_FALSE(std::ifstream("ran.txt").good());
}

TEST_F(SaveTest, RefusedNamesAnswerFalseAndReachNoFile) {
  // Refused names include the empty name, path separators, dots, a space, 65 characters, non-ASCII
  // bytes, a table, a boolean and strings with a zero byte.
  const char* names[] = {
      "''",    "'../escape'",         "'a/b'",        "'a.b'",
      "'a b'", "string.rep('x', 65)", "'\\195\\164'", "{}",
      "true",  "'ab\\0../../x'",      "'ok_1\\0junk'"};  // a zero byte cuts nothing
  for (const char* name : names) {
    for (const char* fun : {"save_game", "load_game", "save_exists"}) {
      EXPECT_FALSE(call_bool(std::string(fun) + "(" + name + ")")) << fun << " " << name;
      // Each refusal logs a line that begins with the function's name followed by ": the save
      // name".
      EXPECT_TRUE(log_has_prefix(std::string(fun) + ": the save name")) << fun << " " << name;
    }
  }
  // These are the files the escaping names would create if they were used as paths.
  EXPECT_FALSE(std::ifstream("escape.sav").good());
  EXPECT_FALSE(std::ifstream("saves/ab.sav").good());
  EXPECT_FALSE(std::ifstream("x.sav").good());
  // Calling with no argument raises, instead of returning false.
  lua("ok, msg = pcall(save_game)");
  EXPECT_EQ(global_string("msg"), "not enough arguments");
}

TEST_F(SaveTest, BadFilesAreRefusedWithTheReasonAndTheGameUntouched) {
  lua("build()");
  ASSERT_TRUE(call_bool("save_game('good')"));
  std::string good = file_text("saves/good.sav");
  // replaced copies the good save and swaps the first match; a pattern that is not found fails the
  // check and leaves the text whole.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  std::string proto_id =
      std::to_string(game->objects().find_object_varval(T_PROTOTYPE, "name", "Thing")->get_id());
  struct Case {
    std::string text;
    const char* reason;
  } cases[] = {
      {good.substr(0, good.size() / 2), "not readable (cut short or damaged)"},
      {"\x89PNG\r\n\x1a\n", "not readable (cut short or damaged)"},
      {"{\"format\":\"other\"}", "not a save file"},
      {std::string(200000, '[') + std::string(200000, ']'), "not a save file"},
      {replaced("\"version\":2", "\"version\":3"), "made by a newer engine"},
      {replaced("\"prototype\":\"Thing\"", "\"prototype\":\"Nope\""), "the prototype Nope"},
      {replaced("{\"id\":" + std::to_string(static_cast<int>(global_number("bag"))),
                "{\"id\":" + proto_id),
       "is saved twice"},  // the list and the prototype
      {replaced("\"tables\":[", "\"tables\":[{\"entries\":[[1,{\"table\":99}]]},"),
       "script table 0 is malformed"},
  };
  // The game is changed and settled before the snapshot, so a load that did go through would show
  // up as a difference.
  lua("scramble()");
  frame();
  std::string before = listing(), script = describe();
  for (const Case& c : cases) {
    write_text("saves/bad.sav", c.text);
    EXPECT_FALSE(call_bool("load_game('bad')")) << c.reason;
    EXPECT_TRUE(log_has_prefix("load_game: saves/bad.sav refused: ", c.reason)) << c.reason;
    // Ending the frame after each refusal shows that nothing was queued: the listing and the Lua
    // state must stay as they were.
    game->world().finish_frame();
    EXPECT_EQ(listing(), before) << c.reason;
    EXPECT_EQ(describe(), script) << c.reason;
  }
  // A file that does not exist is refused too, with false rather than a raised error.
  EXPECT_FALSE(call_bool("load_game('missing')"));
  EXPECT_EQ(fatal_code(), 0);
}

TEST_F(SaveTest, LoadFromACoroutineEndsItAndStartsLoaded) {
  // scene saves, yields, then sets hp 0 and loads. The test expects a global function named loaded
  // to run after the load, to see the saved hp of 7 and to be resumed on later frames, while scene
  // never continues past the yield after its load.
  lua(R"(
    function scene()
      build() log("scene saved " .. tostring(save_game("slot"))) coroutine.yield()
      set(hero, "hp", 0) log("scene loads " .. tostring(load_game("slot"))) coroutine.yield()
      log("scene resumed after the load")
    end
    function loaded() log("loaded hp " .. get(hero, "hp")) coroutine.yield() log("loaded again") end)");
  scribe->lua_call_va("Main", "scene", ">");
  frame();
  game->world().finish_frame();
  EXPECT_TRUE(log->has_line("scene saved true"));
  EXPECT_TRUE(log->has_line("scene loads true"));
  EXPECT_TRUE(log->has_line("loaded hp 7"));
  // Two more frames resume loaded to its end, and scene's last line must never appear.
  frame();
  frame();
  EXPECT_TRUE(log->has_line("loaded again"));
  EXPECT_FALSE(log->has_line("scene resumed after the load"));
}

// Wherever load_game is called from, its caller runs on only to its next yield: from the
// first run of a coroutine before any frame, and from a coroutine that `call` started
// inside another, which the same step pass would otherwise resume again.
TEST_F(SaveTest, LoadEndsItsCallerAtItsNextYieldWhereverItIsCalled) {
  lua(R"(
    build() save_game("slot")
    function first_run()
      log("first loads " .. tostring(load_game("slot"))) coroutine.yield()
      log("first ran on")
    end
    function inner()
      log("inner loads " .. tostring(load_game("slot"))) coroutine.yield()
      log("inner ran on")
    end
    function outer() coroutine.yield() call("Main", "inner", 0) coroutine.yield() end)");
  scribe->lua_call_va("Main", "first_run", ">");  // its first resume: no frame yet
  frame();
  game->world().finish_frame();
  EXPECT_TRUE(log->has_line("first loads true"));
  scribe->lua_call_va("Main", "outer", ">");
  frame();  // outer calls inner, which loads; the pass must not resume inner again
  game->world().finish_frame();
  // An extra frame would resume inner if it were still alive; neither coroutine may log that it
  // ran on.
  frame();
  EXPECT_TRUE(log->has_line("inner loads true"));
  EXPECT_FALSE(log->has_line("first ran on"));
  EXPECT_FALSE(log->has_line("inner ran on"));
}

TEST_F(SaveTest, LoadFromAListenerWaitsForTheFrameEnd) {
  lua("build() register_event(hero, 'LOAD_KEY', 'load_now') save_game('slot') set(hero, 'hp', 2)");
  // The listener's load_game returns true at once, but hp stays 2 until the frame ends and the
  // queued load is applied.
  game->world().trigger("LOAD_KEY", nullptr);
  EXPECT_TRUE(call_bool("load_result"));
  lua("hp = get(hero, 'hp')");
  EXPECT_EQ(global_number("hp"), 2);
  game->world().finish_frame();
  lua("hp = get(hero, 'hp')");
  EXPECT_EQ(global_number("hp"), 7);
  EXPECT_FALSE(log->has_line("start"));
}

TEST_F(SaveTest, SaveThatCannotBeWrittenKeepsTheEarlierOne) {
  lua("build()");
  ASSERT_TRUE(call_bool("save_game('slot')"));
  std::string earlier = file_text("saves/slot.sav");
  // A folder is put where aside_path points for this save, so writing the new file cannot open its
  // target. The old save must be left as it was.
  ASSERT_EQ(mkdir(aside_path("saves/slot.sav").c_str(), 0777), 0);
  lua("set(hero, 'hp', 1)");
  EXPECT_FALSE(call_bool("save_game('slot')"));
  EXPECT_TRUE(log_has_prefix("save_game: saves/slot.sav not written: cannot open"));
  EXPECT_EQ(file_text("saves/slot.sav"), earlier);
}

}  // namespace

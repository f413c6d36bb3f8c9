/*
 * Tests the script debugger against a scripted client: hooks, line breakpoints, stepping,
 * breakpoint conditions, evaluation, live reloads, stops on errors and a listener's object scope.
 * The fixture attaches a SCRIPT_DEBUGGER to the script host and detaches it before deleting it.
 * TEST_HOST records every stop and output and answers each stop through on_stop. The helpers read
 * the newest stop's top frame, evaluate in a frame, and find a scope's reference by name prefix,
 * turning reported errors into failures or text.
 */
#include "scripting/debugger.h"

#include <functional>
#include <string>
#include <vector>

#include "base/log.h"
#include "scripting/script_fixture.h"

using json = nlohmann::json;

namespace {

// The client's side as a test plays it: each stop is recorded and answered by `on_stop`.
class TEST_HOST : public DEBUG_HOST {
 public:
  RESUME stopped(const DEBUG_STOP& stop, int* thread_id) override {
    stops.push_back(stop);
    // With no on_stop set, every stop just continues.
    return on_stop ? on_stop(stop) : RESUME::CONTINUE;
  }
  void output(const std::string& text) override { outputs.push_back(text); }
  // Client paths are the data path behind "/g/", which the stepping test checks in a frame's
  // source.
  std::string client_path(const std::string& data_path) override { return "/g/" + data_path; }

  std::vector<DEBUG_STOP> stops;
  std::vector<std::string> outputs;
  std::function<RESUME(const DEBUG_STOP&)> on_stop;
};

const char* const MAIN = R"(function f(a)
  local b = a + 1
  return b
end
function run(x) result = f(x) end
function fails() local why = "no" error(why) end
thing = {}
function thing.tick(id)
  local seen = id
end
)";

class DebuggerTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    load_main(MAIN);
    debugger = new SCRIPT_DEBUGGER(scribe, &host);
    scribe->set_debugger(debugger);
  }
  void TearDown() override {
    scribe->set_debugger(nullptr);
    delete debugger;
    ScriptTest::TearDown();
  }
  void breakpoints(const char* file, json lines) { debugger->set_breakpoints(file, lines); }
  void run(int x) { scribe->lua_fun_va("Main", "run", "i>", x); }
  json top_frame() {
    std::string why;
    // The frame is read from the newest stop, using that stop's thread id.
    json trace = debugger->stack_trace(host.stops.back().thread_id, 0, 0, &why);
    EXPECT_TRUE(why.empty()) << why;
    return trace["stackFrames"][0];
  }
  std::string evaluate(const char* expression, int frame) {
    std::string why;
    json answer = debugger->evaluate(expression, frame, &why);
    // A failed evaluation comes back as "error: " plus the reason, so tests compare either outcome
    // as one string.
    return why.empty() ? answer["result"].get<std::string>() : "error: " + why;
  }
  int scope(int frame, const std::string& name) {
    std::string why;
    json scopes = debugger->scopes(frame, &why);
    for (const json& s : scopes["scopes"]) {
      if (s["name"].get<std::string>().rfind(name, 0) == 0) return s["variablesReference"];
    }
    // 0 means no scope name starts with the given prefix.
    return 0;
  }

  TEST_HOST host;
  SCRIPT_DEBUGGER* debugger = nullptr;
};

TEST_F(DebuggerTest, HooksOnlyWhereBreakpointsAre) {
  lua_State* L = main_lua();
  EXPECT_EQ(lua_gethookmask(L), 0);  // attached, nothing set: no hook at all
  breakpoints("data/script/other.lua", json::array({{{"line", 1}}}));
  // A breakpoint in any file installs only the call hook, and Main still runs without a line hook.
  EXPECT_EQ(lua_gethookmask(L), LUA_MASKCALL);
  run(1);
  EXPECT_EQ(lua_gethookmask(L), LUA_MASKCALL);  // no line hook left behind
  EXPECT_TRUE(host.stops.empty());
  // A state made while breakpoints exist (a debug_wait start) is hooked from the first.
  add_script_file("data/script/late.lua", "x = 1\n", "late.lua");
  scribe->load("Late", "data/script/late.lua");
  ASSERT_NE(scribe->live_state("Late"), nullptr);
  EXPECT_EQ(lua_gethookmask(scribe->live_state("Late")->get_lua()), LUA_MASKCALL);
  breakpoints("data/script/other.lua", json::array());
  EXPECT_EQ(lua_gethookmask(L), 0);
}

TEST_F(DebuggerTest, AFunctionSeenBeforeItsFileHadBreakpointsStopsAfter) {
  breakpoints("data/script/other.lua", json::array({{{"line", 1}}}));
  run(1);  // the call hook has now seen f, in a file without breakpoints
  breakpoints("data/script/Main.lua", json::array({{{"line", 2}}}));
  run(1);
  EXPECT_EQ(host.stops.size(), 1u);
  // Once the file's breakpoints are cleared, f runs through without stopping again.
  breakpoints("data/script/Main.lua", json::array());
  run(1);
  EXPECT_EQ(host.stops.size(), 1u);
}

TEST_F(DebuggerTest, StopsAtALineThenStepsOverWithAChangedLocal) {
  breakpoints("data/script/Main.lua", json::array({{{"line", 2}}}));
  std::vector<std::string> seen;
  host.on_stop = [&](const DEBUG_STOP& stop) {
    json frame = top_frame();
    seen.push_back(stop.reason + " " + std::to_string(frame["line"].get<int>()));
    int id = frame["id"];
    if (frame["line"] == 2) {
      EXPECT_EQ(frame["source"]["path"], "/g/data/script/Main.lua");
      EXPECT_EQ(evaluate("a * 10", id), "10");
      std::string why;
      debugger->set_variable(scope(id, "Locals"), "a", "41", &why);
      EXPECT_TRUE(why.empty()) << why;
      return RESUME::NEXT;
    }
    EXPECT_EQ(evaluate("b", id), "42");
    return RESUME::CONTINUE;
  };
  run(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"breakpoint 2", "step 3"}));
  EXPECT_EQ(global_number("result"), 42);
}

TEST_F(DebuggerTest, ConditionsHitCountsAndLogMessages) {
  const struct {
    json breakpoint;
    int stops;
    std::vector<std::string> outputs;
  } cases[] = {
      {{{"line", 2}, {"condition", "a > 2"}}, 3, {}},
      {{{"line", 2}, {"hitCondition", "% 2"}}, 2, {}},
      {{{"line", 2}, {"hitCondition", "4"}}, 2, {}},
      {{{"line", 2}, {"hitCondition", "== 1"}}, 1, {}},
      {{{"line", 2}, {"logMessage", "a={a}, {a+1}"}},
       0,
       {"a=1, 2\n", "a=2, 3\n", "a=3, 4\n", "a=4, 5\n", "a=5, 6\n"}},
      {{{"line", 2}, {"condition", "a >"}}, 5, {}},  // a broken condition stops, and says so
  };
  for (const auto& c : cases) {
    host.stops.clear();
    host.outputs.clear();
    breakpoints("data/script/Main.lua", json::array({c.breakpoint}));
    // run(x) calls f with a = x for x = 1..5. So 'a > 2' stops three times and '% 2' stops on hits
    // 2 and 4, while a log message fills in each braced expression and stops nowhere.
    for (int x = 1; x <= 5; ++x) run(x);
    EXPECT_EQ(static_cast<int>(host.stops.size()), c.stops) << c.breakpoint.dump();
    if (!c.outputs.empty()) {
      EXPECT_EQ(host.outputs, c.outputs) << c.breakpoint.dump();
    }
  }
  // Outputs are cleared per case, so only the last case's five remain, one for each of its stops.
  EXPECT_EQ(host.outputs.size(), 5u);  // the broken condition's reasons
}

TEST_F(DebuggerTest, EvaluationSeesGlobalsAndCannotHangTheGame) {
  // Frame 0 evaluates against the globals here, and an assignment gives an empty result.
  EXPECT_EQ(evaluate("result", 0), "nil");
  EXPECT_EQ(evaluate("result = 5", 0), "");
  EXPECT_EQ(global_number("result"), 5);
  // The instruction limit ends an endless loop with an error instead of hanging.
  EXPECT_EQ(evaluate("while true do end", 0),
            "error: evaluation stopped after 50000000 instructions");
  EXPECT_EQ(evaluate("1 +", 0).rfind("error: ", 0), 0u);
}

TEST_F(DebuggerTest, BreakpointsSurviveALiveReload) {
  breakpoints("data/script/Main.lua", json::array({{{"line", 3}}}));
  lua_State* L = main_lua();
  lua_getglobal(L, "f");
  const void* before = lua_topointer(L, -1);
  // Reloading runs the file again in the same state, which replaces f.
  ASSERT_TRUE(scribe->reload("Main", "data/script/Main.lua"));
  lua_getglobal(L, "f");
  EXPECT_NE(lua_topointer(L, -1), before);  // a new function from the file run again
  lua_pop(L, 2);
  run(1);
  ASSERT_EQ(host.stops.size(), 1u);
}

TEST_F(DebuggerTest, StopsOnAnErrorWithItsMessageAndFrame) {
  debugger->set_break_on_error(true);
  host.on_stop = [&](const DEBUG_STOP& stop) {
    json frame = top_frame();
    EXPECT_EQ(frame["line"], 6);  // the script's line, not the engine's `error`
    // String values are shown quoted.
    EXPECT_EQ(evaluate("why", frame["id"]), "\"no\"");
    return RESUME::CONTINUE;
  };
  scribe->lua_fun_va("Main", "fails", ">");
  ASSERT_EQ(host.stops.size(), 1u);
  EXPECT_EQ(host.stops[0].reason, "exception");
  EXPECT_NE(host.stops[0].text.find("no"), std::string::npos);
  EXPECT_NE(host.stops[0].traceback.find("Main.lua:6"), std::string::npos);
  EXPECT_EQ(fatal_code(), 1);  // the debugger changes nothing of what the error does
}

TEST_F(DebuggerTest, AListenersFrameShowsItsObject) {
  OBJECT* obj = make_instance("thing");
  obj->set("hp", 7);
  obj->set("name", "hero");
  breakpoints("data/script/Main.lua", json::array({{{"line", 9}}}));
  host.on_stop = [&](const DEBUG_STOP&) {
    json frame = top_frame();
    // The listener's frame has an Object scope for the object whose id it was called with.
    int object = scope(frame["id"], "Object");
    EXPECT_GT(object, 0);
    std::string why;
    json vars = debugger->variables(object, 0, 0, &why)["variables"];
    std::map<std::string, std::string> values;
    for (const json& v : vars) values[v["name"]] = v["value"];
    EXPECT_EQ(values["hp"], "7");
    EXPECT_EQ(values["(type)"], "plain object");
    // A local named as an id shows the object's kind and name.
    json locals = debugger->variables(scope(frame["id"], "Locals"), 0, 0, &why)["variables"];
    EXPECT_EQ(locals[0]["name"], "id");
    EXPECT_EQ(locals[0]["value"], std::to_string(obj->get_id()) + " (plain object \"hero\")");
    // Setting a field in the Object scope writes it to the object, which the check after the call
    // sees as hp 8.
    debugger->set_variable(object, "hp", "8", &why);
    return RESUME::CONTINUE;
  };
  scribe->call_listener(scribe->function("thing.tick"), obj->get_id(), nullptr);
  ASSERT_EQ(host.stops.size(), 1u);
  EXPECT_EQ(obj->get_int("hp"), 8);
}

}  // namespace

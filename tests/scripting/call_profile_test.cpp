/*
 * Tests the per-function cost profile: the names, call counts and ordering, how own times relate
 * to the Lua timer, and the function lines of the profile report. Every test starts from the
 * fixture's run. There busy.tick adds 3000000 numbers per call and idle.tick none, while walker
 * adds 300000 between yields. That fixes busy.tick as costliest and idle.tick as cheapest.
 */
#include "scripting/call_profile.h"

#include "scripting/script_fixture.h"

namespace {

// A busy listener, an idle one and a coroutine between them: the profile names each by
// its dotted name or starting function, counts calls and resumes, and lists them
// costliest first. Times are not checked, only their order, which the work fixes.
class CallProfileTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    load_main(R"(
      local function work(n) local s = 0 for i = 1, n do s = s + i end return s end
      busy = { tick = function(id) work(3000000) end }
      idle = { tick = function(id) end }
      function walker() for i = 1, 3 do work(300000) coroutine.yield() end end)");
    game->world().register_event(make_instance("busy")->get_id(), "tick", "tick");
    game->world().register_event(make_instance("idle")->get_id(), "tick", "tick");
    // Ten triggers run each listener ten times.
    for (int i = 0; i < 10; ++i) game->world().trigger("tick", nullptr);
    scribe->lua_call_va("Main", "walker", ">");
    // Each frame resumes the live coroutine, and walker's start and resumes are what its call
    // count sums.
    for (int i = 0; i < 4; ++i) frame();
  }
};

TEST_F(CallProfileTest, NamesCallsAndOrder) {
  std::vector<FUNCTION_COST> costs;
  scribe->costliest(20, &costs);
  ASSERT_EQ(costs.size(), 3u);
  struct Expected {
    const char* name;
    int64_t calls;
  } expected[] = {{"busy.tick", 10}, {"walker", 4}, {"idle.tick", 10}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(costs[i].name, expected[i].name) << i;
    EXPECT_EQ(costs[i].calls, expected[i].calls) << i;
    EXPECT_GE(costs[i].seconds, 0.0);
  }
  costs.clear();
  // With a limit of 1, only the costliest entry is returned.
  scribe->costliest(1, &costs);
  ASSERT_EQ(costs.size(), 1u);
  EXPECT_EQ(costs[0].name, "busy.tick");
}

TEST_F(CallProfileTest, OwnTimesAddUpToTheLuaTimer) {
  std::vector<FUNCTION_COST> costs;
  scribe->costliest(20, &costs);
  double sum = 0;
  for (const FUNCTION_COST& c : costs) sum += c.seconds;
  double lua = game->profiler().seconds(TIMER_LUA);
  EXPECT_GT(lua, 0.0);
  // Own times leave out nested calls, so their sum cannot pass the Lua timer except by a 0.01%
  // allowance for rounding.
  EXPECT_LE(sum, lua * 1.0001);
  EXPECT_GT(sum, lua * 0.9);  // the rest: making the coroutine, which no function owns
}

TEST_F(CallProfileTest, ReportListsFunctionsAfterTheTimers) {
  game->write_profile_report(1.0);
  std::vector<std::string> lines = log->new_lines();
  // Both indices start past the end, so a missing line makes the check below fail.
  size_t cost_line = lines.size(), header = lines.size();
  std::vector<std::string> functions;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("Game ran at the cost of", 0) == 0) cost_line = i;
    if (lines[i] == "Script functions by own time, costliest first:") header = i;
    if (lines[i].rfind("  Function ", 0) == 0) functions.push_back(lines[i]);
  }
  // The function list must come directly after the timers' cost line.
  EXPECT_EQ(header, cost_line + 1);
  ASSERT_EQ(functions.size(), 3u);
  const char* prefixes[] = {"  Function busy.tick: 10 calls, ", "  Function walker: 4 calls, ",
                            "  Function idle.tick: 10 calls, "};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(functions[i].rfind(prefixes[i], 0), 0u) << functions[i];
  EXPECT_NE(functions[0].find(" ms, "), std::string::npos);
  EXPECT_NE(functions[0].find(" us each ("), std::string::npos);
  EXPECT_NE(functions[0].find("% of LUA)"), std::string::npos);
}

TEST_F(CallProfileTest, NestedCallsCountForTheInnerFunction) {
  add_script_file("data/script/nest.lua", R"(
    inner = { f = function(id) local s = 0 for i = 1, 300000 do s = s + i end end }
    outer = { f = function(id) trigger_all('deep') end })");
  scribe->load("Main", "data/script/nest.lua");
  game->world().register_event(make_instance("outer")->get_id(), "top", "f");
  game->world().register_event(make_instance("inner")->get_id(), "deep", "f");
  // top calls outer.f, which triggers deep, so inner.f runs inside outer.f.
  game->world().trigger("top", nullptr);
  std::vector<FUNCTION_COST> costs;
  scribe->costliest(20, &costs);
  double inner = -1, outer = -1;
  for (const FUNCTION_COST& c : costs) {
    if (c.name == "inner.f") inner = c.seconds;
    if (c.name == "outer.f") outer = c.seconds;
  }
  // inner.f's loop is charged to inner.f, not to outer.f's own time.
  EXPECT_GT(inner, outer);
  EXPECT_GE(outer, 0.0);
}

}  // namespace

/*
 * Drives calls from C++ into Lua through scribe's lua_fun_va and lua_call_va, and the script-side
 * call function, against the "Main" state that the ScriptTest fixture loads. A signature string
 * lists the argument kinds before ">" and the result kinds after it, and results are written
 * through trailing pointers in that order. Outcomes are judged by fatal_code and by lines read
 * from a log: either the fixture's log or a LogReader made just before the call, so that only
 * lines logged after it are searched. clear_fatal resets the code between cases, so a later
 * expectation of 1 can only come from the case just run.
 */
#include "base/log.h"
#include "scripting/script_fixture.h"
#include "values/varset.h"

namespace {

using EngineCallsTest = ScriptTest;

// True when any line returned by new_lines starts with prefix.
bool has_prefix(LogReader* log, const std::string& prefix) {
  for (const std::string& l : log->new_lines()) {
    // rfind starting at position 0 can only match at index 0, so this is a prefix test, not a
    // search through the line.
    if (l.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// Only x and name are set on the VARSET, so a table with exactly two keys shows that nothing else
// reaches Lua.
TEST_F(EngineCallsTest, VarsetArgumentBecomesTableWithoutValuelessKeys) {
  load_main(R"(
    function got(id, t)
      seen_id = id
      local keys = 0
      for k, v in pairs(t) do keys = keys + 1 end
      nkeys, x, name = keys, t.x, t.name
    end)");
  VARSET vs;
  vs.set_val("x", 3);
  vs.set_val("name", "door");
  // In "it>", the 7 goes as an integer and &vs as the table; nothing follows ">", so no results
  // are read.
  scribe->lua_fun_va("Main", "got", "it>", 7, &vs);
  EXPECT_EQ(global_number("seen_id"), 7);
  EXPECT_EQ(global_number("nkeys"), 2);
  EXPECT_EQ(global_number("x"), 3);
  EXPECT_EQ(global_string("name"), "door");
  EXPECT_EQ(fatal_code(), 0);
}

TEST_F(EngineCallsTest, DottedNamesAndResults) {
  load_main("door = { code = { f = function(a, b) return a * b, 'ok' end } }");
  double d = 0;
  const char* s = nullptr;
  // 6 * 1.5 gives 9.0 into d, and the second result 'ok' goes into s.
  scribe->lua_fun_va("Main", "door.code.f", "id>ds", 6, 1.5, &d, &s);
  EXPECT_DOUBLE_EQ(d, 9.0);
  EXPECT_STREQ(s, "ok");
  int i = 0;
  // -2.5 * 3.0 is -7.5, and reading it as "i" gives -7, so the conversion truncates toward zero;
  // flooring would give -8.
  scribe->lua_fun_va("Main", "door.code.f", "dd>i", -2.5, 3.0, &i);
  EXPECT_EQ(i, -7);
}

// num is a number, so every dotted lookup through it fails. 'x' is no known option, and 'ok'
// returns text where ">i" asks for an integer.
TEST_F(EngineCallsTest, FailuresAreLoggedAndFatal) {
  struct Case {
    const char* func;
    const char* sig;
    const char* line_prefix;
  } cases[] = {
      {"missing", ">", "### BUG ### error running function `missing' (Main): "},
      {"num.field", ">", "### BUG ### error running function `num.field' (Main): "},
      {"num.a.b", ">", "### BUG ### error running function `num.a.b' (Main): "},
      {"boom", ">", "### BUG ### error running function `boom' (Main): "},
      {"ok", "x>", "### BUG ### invalid option (x)"},
      {"ok", ">i", "### BUG ### wrong result type"},
  };
  load_main("num = 5 function boom() error('x') end function ok() return 'text' end");
  for (const Case& c : cases) {
    clear_fatal();
    // A fresh reader for each case keeps one case's log lines from satisfying the next case.
    LogReader lines;
    int result = 0;
    // &result is passed to every case even though only the ">i" case has a result slot to fill.
    scribe->lua_fun_va("Main", c.func, c.sig, &result);
    EXPECT_EQ(fatal_code(), 1) << c.func;
    EXPECT_TRUE(has_prefix(&lines, c.line_prefix)) << c.func;
  }
}

// A yield from inside a plain function call surfaces as an ordinary failed call, with fatal code 1
// and the usual log line.
TEST_F(EngineCallsTest, RedrawYieldingFailsCleanly) {
  load_main("function redraw() coroutine.yield() end");
  scribe->lua_fun_va("Main", "redraw", ">");
  EXPECT_EQ(fatal_code(), 1);
  EXPECT_TRUE(has_prefix(log, "### BUG ### error running function `redraw' (Main): "));
}

// An unknown state is logged and skipped without setting the fatal code. The lua_call_va path
// reports the lookup through create_lua_thread before its own line.
TEST_F(EngineCallsTest, MissingStateIsNotFatal) {
  load_main("x = 1");
  scribe->lua_fun_va("Other", "f", ">");
  scribe->lua_call_va("Other", "f", ">");
  EXPECT_EQ(fatal_code(), 0);
  EXPECT_TRUE(log->has_line("### BUG ### lua_fun_va st == NULL"));
  EXPECT_TRUE(log->has_line("### BUG ### create_lua_thread: lua state 'Other' not found."));
  EXPECT_TRUE(log->has_line("### BUG ### lua_call_va lt == NULL"));
}

// lua_call_va runs the function as a coroutine, and an error on its first resume counts as fatal
// just like a failed plain call.
TEST_F(EngineCallsTest, FirstResumeErrorOfCoroutineIsFatal) {
  load_main("function start() error('bad start') end");
  scribe->lua_call_va("Main", "start", ">");
  EXPECT_EQ(fatal_code(), 1);
  EXPECT_TRUE(has_prefix(log, "### BUG ### error running function `start' (Main): "));
}

// The stack height is taken after loading. Thousands of successful calls through both entry
// points, plus 100 calls that raise, must leave it unchanged, so neither path leaves values
// behind.
TEST_F(EngineCallsTest, StacksDoNotGrowOverManyCalls) {
  load_main("function f(id) return id end function g() error('e') end");
  lua_State* L = main_lua();
  int top = lua_gettop(L);
  for (int i = 0; i < 3000; ++i) {
    scribe->lua_fun_va("Main", "f", "i>", i);
    scribe->lua_call_va("Main", "f", "i>", i);
    frame();
  }
  for (int i = 0; i < 100; ++i) {
    scribe->lua_fun_va("Main", "g", ">");
    clear_fatal();
  }
  EXPECT_EQ(lua_gettop(L), top);
}

// call takes the state, a dotted name, the arguments, and finally the number of results wanted.
// For example, r1 asks for 1 result and gets 2 + 3 = 5; r0 asks for 0 and gets none; r3 asks for 3
// and the third is nil. In conv, true reaches echo as nil and '7' as a number, while the results
// '12' and {} come back as 12 and nil.
TEST_F(EngineCallsTest, CallConvertsArgumentsAndResults) {
  load_main(R"(
    m = { f = function(a, b) return a + b, 'second' end }
    function echo(a, b) ta, tb = type(a), type(b) return '12', {} end
    function r1() return call('Main', 'm.f', 2, 3, 1) end
    function r0() return select('#', call('Main', 'm.f', 2, 3, 0)) end
    function r3() local a, b, c = call('Main', 'm.f', 2, 3, 3) return c == nil end
    function conv() local x, y = call('Main', 'echo', true, '7', 2) cx, cy = type(x), type(y) return x end)");
  struct Case {
    const char* func;
    double expected;
  } cases[] = {{"r1", 5}, {"r0", 0}};
  for (const Case& c : cases) {
    double d = -1;
    scribe->lua_fun_va("Main", c.func, ">d", &d);
    EXPECT_DOUBLE_EQ(d, c.expected) << c.func;
  }
  // r3 returns a boolean, so it is called with the raw API and its result is read straight off the
  // stack.
  lua_State* L = main_lua();
  lua_getglobal(L, "r3");
  lua_call(L, 0, 1);
  EXPECT_TRUE(lua_toboolean(L, -1));
  lua_pop(L, 1);
  double twelve = 0;
  scribe->lua_fun_va("Main", "conv", ">d", &twelve);
  EXPECT_EQ(global_string("ta"), "nil");
  EXPECT_EQ(global_string("tb"), "number");
  EXPECT_EQ(global_string("cx"), "number");
  EXPECT_EQ(global_string("cy"), "nil");
  EXPECT_DOUBLE_EQ(twelve, 12);
}

// An error inside the called function is logged without the state name and yields zero results,
// and the caller keeps running. Bad arguments to call itself raise into the calling script
// instead, where pcall catches the message.
TEST_F(EngineCallsTest, CallFailuresAreSurvivedOrRaised) {
  load_main(R"(
    function bad() error('inner') end
    function try_bad() return select('#', call('Main', 'bad', 1)) end
    function no_state() local ok, msg = pcall(call, 'Nope', 'f', 0) return msg end
    function few() local ok, msg = pcall(call, 'Main', 0) return msg end
    function wrong() local ok, msg = pcall(call, 'Main', 'f', {}) return msg end)");
  double n = -1;
  scribe->lua_fun_va("Main", "try_bad", ">d", &n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(fatal_code(), 0);
  EXPECT_TRUE(has_prefix(log, "### BUG ### error running function `bad': "));
  struct Case {
    const char* func;
    const char* message;
  } cases[] = {{"no_state", "Lua state not found."},
               {"few", "not enough arguments"},
               {"wrong", "incorrect arguments"}};
  for (const Case& c : cases) {
    const char* msg = nullptr;
    scribe->lua_fun_va("Main", c.func, ">s", &msg);
    EXPECT_STREQ(msg, c.message) << c.func;
  }
}

}  // namespace

namespace {

// Names reached through __index (inherited prototype code) are found like any other;
// an __index that raises makes a failed call, not a crash.
TEST_F(EngineCallsTest, LookupHonoursIndexMetamethods) {
  load_main(R"(
    base = { greet = function(id) greeted = id end }
    child = setmetatable({}, { __index = base })
    angry = setmetatable({}, { __index = function() error('no such thing') end }))");
  // greet is not on child itself and is found in base through __index.
  scribe->lua_fun_va("Main", "child.greet", "i>", 5);
  EXPECT_EQ(global_number("greeted"), 5);
  EXPECT_EQ(fatal_code(), 0);
  // The raising __index turns the lookup into a failed call with fatal code 1.
  scribe->lua_fun_va("Main", "angry.greet", "i>", 5);
  EXPECT_EQ(fatal_code(), 1);
  EXPECT_TRUE(has_prefix(log, "### BUG ### error running function `angry.greet' (Main): "));
}

}  // namespace

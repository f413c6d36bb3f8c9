// The author's mode: argument errors that say which argument, mistakes reported once per
// place, the error pause (retry, skip, quit) and the console's lines.
#include <allegro5/allegro.h>

#include <cstring>
#include <functional>
#include <vector>

#include "base/log.h"
#include "scripting/error_pause.h"
#include "scripting/mistakes.h"
#include "objects/file.h"
#include "scripting/script_fixture.h"
#include "values/varset.h"

namespace {

using AuthorModeTest = ScriptTest;

// The error pause as the app's screen would answer, one choice per failure; `during`
// runs while the game is paused (as a live reload or the console would).
class SCRIPTED_PAUSE : public ERROR_PAUSE {
 public:
  // Answers are used in order, one per on_script_error call, and each is removed once taken. When
  // none are left, every further answer is QUIT.
  std::vector<AFTER_ERROR> choices;
  // Every failure passed to on_script_error, in the order they came.
  std::vector<SCRIPT_FAILURE> seen;
  std::function<void()> during;
  AFTER_ERROR on_script_error(const SCRIPT_FAILURE& failure) override {
    seen.push_back(failure);
    if (during) during();
    AFTER_ERROR choice = choices.empty() ? AFTER_ERROR::QUIT : choices.front();
    if (!choices.empty()) choices.erase(choices.begin());
    return choice;
  }
};

TEST_F(AuthorModeTest, ArgumentErrorsNameFunctionArgumentKindAndValue) {
  const struct {
    const char* call;
    const char* message;
    const char* detail;
  } cases[] = {
      {"set_color('red', 0, 0)", "incorrect arguments",
       "set_color: argument 1 must be a number, got string \"red\""},
      {"set(1, {}, 2)", "incorrect arguments", "set: argument 2 must be a string, got table"},
      {"get(true, 'x')", "incorrect arguments",
       "get: argument 1 must be a number, got boolean true"},
      {"draw_line(1, 2, 3)", "not enough arguments", "draw_line: needs 5 arguments, got 3"},
      {"is_valid()", "incorrect arguments", "is_valid: needs 1 argument, got 0"},
      {"trigger_all('E', 5)", "incorrect arguments",
       "trigger_all: argument 2 must be a table, got number 5"},
      {"node_exits(nil)", "incorrect arguments",
       "node_exits: argument 1 must be a number or a string, got nil"},
      {"log(('x'):rep(50) .. '\\n')", "incorrect arguments", nullptr},  // a string passes
      {"trigger({})", "incorrect arguments", "trigger: needs 2 arguments, got 1"},
  };
  // Each case's call string is compiled and run inside f, so every error is reported as one raised
  // while running f in Main.
  load_main("function f(code) load(code)() end");
  for (const auto& c : cases) {
    // This count is later dropped from the front of the lines, so lines[0] is the first line this
    // call logged.
    size_t before = log->new_lines().size();
    // A failed call leaves a fatal code behind, so each case starts from none. That way the
    // passing case can check that it stays 0.
    clear_fatal();
    scribe->lua_fun_va("Main", "f", "s>", c.call);
    std::vector<std::string> lines = log->new_lines();
    lines.erase(lines.begin(), lines.begin() + before);
    // A case without a detail must pass: a long string is a valid argument to log, so nothing is
    // raised.
    if (!c.detail) {
      EXPECT_EQ(fatal_code(), 0) << c.call;
      continue;
    }
    ASSERT_GE(lines.size(), 2u) << c.call;
    // A failure logs two lines. The first gives the short message with the function and state. The
    // second is the detail naming the function, the argument number, the wanted kind and the value
    // given.
    EXPECT_EQ(lines[0], std::string("### BUG ### error running function `f' (Main): ") + c.message)
        << c.call;
    EXPECT_EQ(lines[1], std::string("### BUG ### ") + c.detail) << c.call;
  }
  clear_fatal();
}

TEST_F(AuthorModeTest, ACaughtArgumentErrorLendsNoDetailToALaterError) {
  load_main(R"(
    function f() pcall(set_color, "red", 0, 0) nosuch() end
    function g() local ok, msg = pcall(set_color, "red", 0, 0) log(msg) end)");
  // g logs the message that pcall caught, which is only the short text. f catches the same error
  // and then fails on nosuch, and its report must not carry the earlier detail.
  scribe->lua_fun_va("Main", "g", ">");
  scribe->lua_fun_va("Main", "f", ">");
  EXPECT_EQ(log->count_line("incorrect arguments"), 1);  // the script sees the fixed text
  // No logged line may show set_color's detail, neither from g's log nor from f's error.
  for (const std::string& line : log->new_lines()) {
    EXPECT_EQ(line.find("set_color: argument"), std::string::npos) << line;
  }
  clear_fatal();
}

TEST_F(AuthorModeTest, MistakesAreReportedOncePerPlaceOnlyWithDevelop) {
  const char* script = R"(
    function f()
      for i = 1, 3 do draw_image("nope", 0, 0) end
      trigger_all("NOBODY") trigger("NOBODY", 1) sprite_count("ghost", "walk")
      set("room_id", 1) set("room_id", "1")
      draw_image("nope", 0, 0)
    end)";
  const char* expected[] = {
      "### BUG ### data/script/Main.lua:3: draw_image: no image named \"nope\"",
      "### BUG ### data/script/Main.lua:4: trigger_all: no listener for the event \"NOBODY\"",
      "### BUG ### data/script/Main.lua:4: trigger: no listener for the event \"NOBODY\"",
      "### BUG ### data/script/Main.lua:4: sprite_count: no sprite named \"ghost\"",
      "### BUG ### data/script/Main.lua:5: set: room_id holds a number, not a string (1); it keeps "
      "its value",
      "### BUG ### data/script/Main.lua:6: draw_image: no image named \"nope\"",
  };
  load_main(script);
  scribe->lua_fun_va("Main", "f", ">");
  // Without develop, none of the mistakes is logged.
  for (const char* line : expected) EXPECT_EQ(log->count_line(line), 0) << line;

  scribe->set_develop(true, nullptr);
  scribe->lua_fun_va("Main", "f", ">");
  scribe->lua_fun_va("Main", "f", ">");
  for (const char* line : expected) EXPECT_EQ(log->count_line(line), 1) << line;
  // Mistakes are logged but never count as fatal.
  EXPECT_EQ(fatal_code(), 0);
  scribe->set_develop(false, nullptr);
}

TEST_F(AuthorModeTest, RetryRunsTheCallAgainWithTheFunctionLookedUpAnew) {
  SCRIPTED_PAUSE pause;
  pause.choices = {AFTER_ERROR::RETRY};
  // While paused, the broken draw is replaced by one that stores its arguments. The retried call's
  // result then shows which function and which arguments it used.
  pause.during = [this] {  // as a live reload of the fixed script would
    std::string out;
    EXPECT_TRUE(scribe->run_line("function hero.draw(id, t) got = id .. t.k end", &out)) << out;
  };
  load_main("hero = {} function hero.draw(id, t) draw_imag(id) end");
  scribe->set_develop(true, &pause);
  VARSET vs;
  vs.set_val("k", "ey");
  // The retry must pass the same 7 and the same set holding k = "ey", so got becomes 7 .. "ey" =
  // "7ey".
  scribe->lua_fun_va("Main", "hero.draw", "it>", 7, &vs);
  ASSERT_EQ(pause.seen.size(), 1u);
  EXPECT_EQ(pause.seen[0].function, "hero.draw");
  EXPECT_NE(pause.seen[0].line.find("attempt to call global 'draw_imag'"), std::string::npos);
  EXPECT_NE(pause.seen[0].traceback.find("data/script/Main.lua:1:"), std::string::npos);
  EXPECT_EQ(global_string("got"), "7ey");  // the same arguments
  EXPECT_EQ(fatal_code(), 0);
  // Retrying still leaves the first failure in the log.
  EXPECT_TRUE(
      log->has_line("### BUG ### error running function `hero.draw' (Main): "
                    "data/script/Main.lua:1: attempt to call global 'draw_imag' (a nil "
                    "value)"));
  scribe->set_develop(false, nullptr);
}

TEST_F(AuthorModeTest, SkipLeavesTheFunctionOutFromThenOnAndQuitIsFatal) {
  SCRIPTED_PAUSE pause;
  pause.choices = {AFTER_ERROR::SKIP, AFTER_ERROR::QUIT};
  load_main(
      "calls = 0 function bad() calls = calls + 1 error('no') end "
      "function worse() error('worse') end");
  scribe->set_develop(true, &pause);
  // The first call fails and is skipped. The other two calls are not run at all, so calls stays 1
  // and there is only one pause.
  for (int i = 0; i < 3; ++i) scribe->lua_fun_va("Main", "bad", ">");
  EXPECT_EQ(global_number("calls"), 1);
  EXPECT_EQ(pause.seen.size(), 1u);
  EXPECT_EQ(fatal_code(), 0);
  EXPECT_TRUE(log->has_line("Skipped from now on: bad"));
  // The next answer, QUIT, turns worse's failure into fatal code 1.
  scribe->lua_fun_va("Main", "worse", ">");
  EXPECT_EQ(pause.seen.size(), 2u);
  EXPECT_EQ(fatal_code(), 1);
  scribe->set_develop(false, nullptr);
  clear_fatal();
}

TEST_F(AuthorModeTest, ACoroutineThatFailsAtItsStartIsStartedAgain) {
  SCRIPTED_PAUSE pause;
  pause.choices = {AFTER_ERROR::RETRY};
  pause.during = [this] {
    std::string out;
    // The new main counts its starts in started and then yields, so the coroutine started again
    // stays alive.
    scribe->run_line("function main() started = (started or 0) + 1 coroutine.yield() end", &out);
  };
  load_main("function main() set_color('red', 0, 0) end");
  scribe->set_develop(true, &pause);
  // main is started as a coroutine whose first step fails on the argument error. The failure keeps
  // that error's detail.
  scribe->lua_call_va("Main", "main", ">");
  ASSERT_EQ(pause.seen.size(), 1u);
  EXPECT_EQ(pause.seen[0].detail, "set_color: argument 1 must be a number, got string \"red\"");
  EXPECT_EQ(global_number("started"), 1);
  EXPECT_EQ(scribe->live_thread_count(), 1);  // it yielded: the step pass goes on with it
  EXPECT_EQ(fatal_code(), 0);
  scribe->set_develop(false, nullptr);
}

TEST_F(AuthorModeTest, AFailureWhilePausedIsLoggedWithoutASecondPause) {
  SCRIPTED_PAUSE pause;
  pause.choices = {AFTER_ERROR::SKIP};
  // other fails while the pause for bad is open. It is logged but gets no pause of its own, and
  // the SKIP answer goes to bad.
  pause.during = [this] { scribe->lua_fun_va("Main", "other", ">"); };
  load_main("function bad() error('one') end function other() error('two') end");
  scribe->set_develop(true, &pause);
  scribe->lua_fun_va("Main", "bad", ">");
  EXPECT_EQ(pause.seen.size(), 1u);
  EXPECT_TRUE(
      log->has_line("### BUG ### error running function `other' (Main): "
                    "data/script/Main.lua:1: two"));
  EXPECT_EQ(fatal_code(), 0);
  scribe->set_develop(false, nullptr);
}

// The file object's text replaced, as a live reload reads a saved file again.
void rewrite(OBJECT* file, const std::string& text) {
  // The size passed on counts the terminating NUL that is copied with the text.
  auto* bytes = static_cast<unsigned char*>(al_malloc(text.size() + 1));
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  file->to_file()->set_contents(bytes, static_cast<int64_t>(text.size() + 1), ".lua");
}

TEST_F(AuthorModeTest, AScriptThatDoesNotCompileIsCompiledAgainOrLeftOut) {
  SCRIPTED_PAUSE pause;
  load_main("kept = 1");
  OBJECT* hero = add_script_file("data/script/hero.lua", "hero = {", "hero");
  scribe->set_develop(true, &pause);

  pause.choices = {AFTER_ERROR::RETRY};
  // The file is rewritten to valid text while paused, so the retry compiles it.
  pause.during = [hero] { rewrite(hero, "hero = { loaded = 1 }"); };
  scribe->load("Main", "data/script/hero.lua");
  ASSERT_EQ(pause.seen.size(), 1u);
  // A compile failure is reported with the file's path in place of a function name.
  EXPECT_EQ(pause.seen[0].function, "data/script/hero.lua");
  EXPECT_NE(pause.seen[0].line.find("data/script/hero.lua:1:"), std::string::npos);
  EXPECT_TRUE(log->has_line("### BUG ### LUA_STATE: Syntax error loading data/script/hero.lua!"));
  EXPECT_TRUE(log->has_line("data/script/hero.lua loaded."));
  std::string out;
  // The state that ran Main lives through the failed load, so hero.loaded (1) plus kept (1) gives
  // 2.
  scribe->run_line("hero.loaded + kept", &out);
  EXPECT_EQ(out, "2");  // the state lived on

  pause.choices = {AFTER_ERROR::SKIP};
  pause.during = nullptr;
  // The file is broken again. SKIP leaves it out but keeps the state ready.
  rewrite(hero, "hero = ");
  scribe->load("Main", "data/script/hero.lua");
  EXPECT_EQ(pause.seen.size(), 2u);
  EXPECT_TRUE(scribe->ready());
  EXPECT_EQ(fatal_code(), 0);

  pause.choices = {AFTER_ERROR::QUIT};
  // The file still holds the broken text from the step before.
  scribe->load("Main", "data/script/hero.lua");
  EXPECT_EQ(fatal_code(), 1);
  EXPECT_FALSE(scribe->ready());  // as without develop: the state is paralyzed
  scribe->set_develop(false, nullptr);
  clear_fatal();
}

TEST_F(AuthorModeTest, ConsoleLinesShowValuesPrintsAndErrors) {
  const struct {
    const char* line;
    bool ok;
    const char* output;
  } cases[] = {
      {"1 + 1", true, "2"},
      {"x = 5", true, ""},
      {"x, 'a', nil, true", true, "5\ta\tnil\ttrue"},
      {"print('p', 1) return 3", true, "p\t1\n3"},
      {"set('room_id', 4) return get('room_id')", true, "4"},
      {"nosuch()", false, "console:1: attempt to call global 'nosuch' (a nil value)"},
      {"for", false, "console:1: <name> expected near <eof>"},
      {"setmetatable({}, {__tostring = function() error('bad') end})", false, "console:1: bad"},
  };
  load_main("");
  for (const auto& c : cases) {
    std::string out;
    // run_line reports success and its output. Values are joined by tabs, printed text comes
    // before the returned values, and errors name the chunk "console".
    EXPECT_EQ(scribe->run_line(c.line, &out), c.ok) << c.line;
    EXPECT_EQ(out, c.output) << c.line;
  }
  lua_State* L = main_lua();
  lua_getglobal(L, "print");
  EXPECT_TRUE(lua_iscfunction(L, -1));  // the library's print is back
  lua_pop(L, 1);
  // The console leaves nothing of its own on the stack after all these lines, failed ones
  // included.
  EXPECT_EQ(lua_gettop(L), 1);  // only the message handler
  EXPECT_EQ(fatal_code(), 0);
}

}  // namespace

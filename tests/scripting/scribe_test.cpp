/*
 * Tests the script manager's loading, live reload, state lookup and coroutine lifecycle against
 * the Main state built by ScriptTest. Each test stores script text as a file object, loads it,
 * then drives frames and reads back globals, log lines, the fatal code and thread counts. Binary
 * chunks are made with string.dump in the running state, so their refusal can be checked on first
 * load and on reload. The memory test sets and reads the globals lua_memory_record,
 * lua_memory_next_msg and lua_memory_usage directly.
 */
#include "base/log.h"
#include "scripting/script_fixture.h"

// Declared here so the memory test can set the next message threshold.
extern int lua_memory_next_msg;

namespace {

using ScribeTest = ScriptTest;

// Walks fun_table up to its entry with a null name and requires each name to be a C function
// global in Main. The first entry must be "call".
TEST_F(ScribeTest, LoadsMainAndRegistersEveryFunctionAsGlobal) {
  load_main("x = 1");
  EXPECT_TRUE(log->has_line("data/script/Main.lua loaded."));
  lua_State* L = main_lua();
  ASSERT_NE(L, nullptr);
  int count = 0;
  for (const fun_type* f = fun_table; f->name; ++f, ++count) {
    lua_getglobal(L, f->name);
    EXPECT_TRUE(lua_iscfunction(L, -1)) << f->name;
    lua_pop(L, 1);
  }
  EXPECT_STREQ(fun_table[0].name, "call");
}

// A runtime error stops the chunk midway: "before" is set, "after" stays nil, and the state
// survives with a fatal code of 0.
TEST_F(ScribeTest, TopLevelRuntimeErrorIsLoggedButStillLoads) {
  load_main("before = 1\nerror('boom')\nafter = 2");
  EXPECT_TRUE(log->has_line("### BUG ### LUA_STATE: Run-time error loading data/script/Main.lua!"));
  EXPECT_TRUE(log->has_line("### BUG ### Error message: data/script/Main.lua:2: boom"));
  EXPECT_TRUE(log->has_line("data/script/Main.lua loaded."));
  EXPECT_EQ(fatal_code(), 0);
  EXPECT_TRUE(scribe->state_exists("Main"));
  EXPECT_EQ(global_number("before"), 1);
  EXPECT_EQ(global_string("after"), "<nil>");
}

// A syntax error sets fatal code 1 and removes the state. Its message line is matched only by its
// prefix, because the parser's wording follows it.
TEST_F(ScribeTest, SyntaxErrorIsFatalAndBreaksTheState) {
  load_main("function main(");
  EXPECT_EQ(fatal_code(), 1);
  EXPECT_FALSE(scribe->state_exists("Main"));
  EXPECT_TRUE(log->has_line("### BUG ### LUA_STATE: Syntax error loading data/script/Main.lua!"));
  bool message = false;
  for (const std::string& l : log->new_lines())
    message |= l.rfind("### BUG ### Error message: ", 0) == 0;
  EXPECT_TRUE(message);
}

// Precompiled chunks are refused wherever a script is loaded: they would run unverified.
class BinaryChunkTest : public ScriptTest {
 protected:
  // A chunk as string.dump makes it, of a function that sets `x`.
  std::string binary_chunk() {
    // The chunk is dumped by the same state, so its header matches the running Lua and only the
    // binary refusal can reject it.
    lua_State* L = main_lua();
    luaL_dostring(L, "return string.dump(function() x = 1 end)");
    size_t n = 0;
    const char* bytes = lua_tolstring(L, -1, &n);
    std::string chunk(bytes, n);
    lua_pop(L, 1);
    return chunk;
  }
  // Only log lines since the last read are scanned.
  bool refused_as_binary() {
    for (const std::string& l : log->new_lines()) {
      if (l.find("attempt to load a binary chunk") != std::string::npos) return true;
    }
    return false;
  }
};

// Both a whole chunk and one cut in half must be refused. The file object is destroyed and tidied
// after each try so the same path can be added again.
TEST_F(BinaryChunkTest, LiveReloadRefusesWholeAndDamagedChunks) {
  load_main("y = 1");
  std::string chunk = binary_chunk();
  for (const std::string& bytes : {chunk, chunk.substr(0, chunk.size() / 2)}) {
    add_script_file("data/script/b.lua", bytes);
    EXPECT_FALSE(scribe->reload("Main", "data/script/b.lua"));
    game->objects().destroy_object(
        game->objects().find_object_varval(T_FILE, "filepath", "data/script/b.lua"));
    game->objects().tidy();
  }
  EXPECT_TRUE(refused_as_binary());
  EXPECT_TRUE(log->has_prefix("### BUG ### Live reload of data/script/b.lua failed"));
  EXPECT_EQ(global_string("x"), "<nil>");
  EXPECT_EQ(fatal_code(), 0);  // the old code stays and the game goes on
}

// On first load the refusal is logged as a syntax error and is fatal.
TEST_F(BinaryChunkTest, FirstLoadRefusesAChunk) {
  load_main("y = 1");
  add_script_file("data/script/b.lua", binary_chunk());
  scribe->load("Main", "data/script/b.lua");
  EXPECT_TRUE(log->has_line("### BUG ### LUA_STATE: Syntax error loading data/script/b.lua!"));
  EXPECT_TRUE(refused_as_binary());
  EXPECT_EQ(fatal_code(), 1);
}

TEST_F(ScribeTest, MissingScriptFileIsFatalButStateStays) {
  scribe->load("Main", "data/script/none.lua");
  EXPECT_EQ(fatal_code(), 1);
  EXPECT_TRUE(log->has_line("### BUG ### Script not found: data/script/none.lua"));
}

TEST_F(ScribeTest, SecondFileKeepsGlobalsAndReplacesSameNames) {
  load_main("a = 1 b = 1");
  add_script_file("data/script/two.lua", "b = 2 c = 3");
  scribe->load("Main", "data/script/two.lua");
  EXPECT_EQ(global_number("a"), 1);
  EXPECT_EQ(global_number("b"), 2);
  EXPECT_EQ(global_number("c"), 3);
}

TEST_F(ScribeTest, StateNamesAreCaseSensitive) {
  load_main("x = 1");
  EXPECT_FALSE(scribe->state_exists("main"));
  EXPECT_EQ(scribe->find_lua_state("main"), nullptr);
  EXPECT_TRUE(log->has_line("### BUG ### find_lua_state: Cannot find main!"));
}

// Calling with ">" starts a coroutine that runs to its first yield, so n is 1. Two frames bring it
// to 3. The third frame finishes the loop, giving 13, and its tidy frees the thread.
TEST_F(ScribeTest, CoroutineYieldingThreeTimesIsResumedOncePerFrame) {
  load_main(R"(
    n = 0
    function walk() for i = 1, 3 do n = n + 1 coroutine.yield() end n = n + 10 end)");
  scribe->lua_call_va("Main", "walk", ">");
  EXPECT_EQ(global_number("n"), 1);
  frame();
  frame();
  EXPECT_EQ(global_number("n"), 3);
  EXPECT_EQ(scribe->find_lua_state("Main")->thread_count(), 1);
  frame();
  EXPECT_EQ(global_number("n"), 13);
  EXPECT_EQ(scribe->find_lua_state("Main")->thread_count(), 0);  // freed in that frame
}

// A function that returns at once leaves a broken thread until the next tidy.
TEST_F(ScribeTest, CoroutineReturningAtOnceIsFreedByNextTidy) {
  load_main("function quick() done = 1 end");
  scribe->lua_call_va("Main", "quick", ">");
  LUA_STATE* state = scribe->find_lua_state("Main");
  EXPECT_EQ(state->thread_count(), 1);
  EXPECT_TRUE(state->get_threads()[0]->is_broken());
  scribe->tidy();
  EXPECT_EQ(state->thread_count(), 0);
}

TEST_F(ScribeTest, ErrorInResumedCoroutineIsSurvived) {
  load_main("function bad() coroutine.yield() error('later') end");
  scribe->lua_call_va("Main", "bad", ">");
  frame();
  EXPECT_EQ(fatal_code(), 0);
  bool logged = false;
  for (const std::string& l : log->new_lines())
    logged |= l.find("Lua step error:") != std::string::npos;
  EXPECT_TRUE(logged);
}

// child starts during parent's resume and is resumed again in the same step, so inner reaches 2
// after one frame.
TEST_F(ScribeTest, CallInsideResumedCoroutineRunsAgainInTheSamePass) {
  load_main(R"(
    inner = 0
    function child() inner = inner + 1 coroutine.yield() inner = inner + 1 end
    function parent() coroutine.yield() call("Main", "child", 0) end)");
  scribe->lua_call_va("Main", "parent", ">");
  frame();  // parent resumes, starts child (first resume) and child is resumed again
  EXPECT_EQ(global_number("inner"), 2);
}

// After purge the frame resumes nothing, so t stays at the 1 from the first run.
TEST_F(ScribeTest, PurgeEndsEveryCoroutineButKeepsGlobals) {
  load_main("g = 5 t = 0 function loop() while true do t = t + 1 coroutine.yield() end end");
  scribe->lua_call_va("Main", "loop", ">");
  scribe->purge();
  frame();
  EXPECT_EQ(global_number("t"), 1);
  EXPECT_EQ(global_number("g"), 5);
  EXPECT_EQ(scribe->find_lua_state("Main")->thread_count(), 0);
}

// With fatal code 3 set, the frame resumes nothing and allocates nothing: t and the memory usage
// are unchanged.
TEST_F(ScribeTest, NothingIsResumedWhileErrorCodeIsSet) {
  load_main("t = 0 function loop() while true do t = t + 1 coroutine.yield() end end");
  scribe->lua_call_va("Main", "loop", ">");
  report_fatal(3, nullptr);
  int usage = lua_memory_usage;
  frame();
  EXPECT_EQ(global_number("t"), 1);
  EXPECT_EQ(lua_memory_usage, usage);
}

// The first tidy of a paralyzed state drops both of its threads and the second removes the state.
TEST_F(ScribeTest, BrokenStateWithThreadsGoesAfterTwoTidies) {
  load_main("function loop() while true do coroutine.yield() end end");
  scribe->lua_call_va("Main", "loop", ">");
  scribe->lua_call_va("Main", "loop", ">");
  LUA_STATE* state = scribe->find_lua_state("Main");
  state->paralyze();
  scribe->tidy();
  ASSERT_EQ(scribe->get_states().size(), 1u);
  EXPECT_EQ(state->thread_count(), 0);
  scribe->tidy();
  EXPECT_TRUE(scribe->get_states().empty());
}

// The threshold starts at 128 KB. Once keep holds more than 400 KB, the record is logged once and
// the threshold doubles to 256.
TEST_F(ScribeTest, MemoryRecordLineOnlyAboveDoublingThreshold) {
  lua_memory_record = 0;
  lua_memory_next_msg = 128;
  load_main("function keep() big = string.rep('x', 400 * 1024) coroutine.yield() end");
  frame();
  EXPECT_EQ(log->count_line("Lua memory record: " + std::to_string(lua_memory_record) + " KBytes."),
            0);  // a small state stays under 128 KB
  scribe->lua_call_va("Main", "keep", ">");
  frame();
  int record = lua_memory_record;
  EXPECT_GT(record, 400);
  EXPECT_EQ(log->count_line("Lua memory record: " + std::to_string(record) + " KBytes."), 1);
  EXPECT_EQ(lua_memory_next_msg, 256);
  EXPECT_EQ(lua_memory_usage, record);
}

// The main state is not a registered coroutine, so the kill is only logged.
TEST_F(ScribeTest, KillOfUnknownCoroutineIsLogged) {
  load_main("x = 1");
  scribe->kill_lua_thread(main_lua());
  EXPECT_TRUE(log->has_line("### BUG ### kill_lua_thread: lua_State *state not found!"));
}

}  // namespace

// A clean game and scripting singleton per test, with helpers that put script text
// into file objects and load it into the state "Main".
#pragma once

#include "support/instance_counts.h"

#include <gtest/gtest.h>

#include <string>

#include "app/game.h"
#include "scripting/lua_state.h"
#include "scripting/scribe.h"
#include "support/log_reader.h"

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  OBJECT* add_script_file(const std::string& path, const std::string& text,
                          const char* name = nullptr);
  void load_main(const std::string& text);  // as "data/script/Main.lua"
  void frame();                             // the scripting part of one step
  lua_State* main_lua();
  double global_number(const char* name);  // a Lua global of "Main" as a number
  std::string global_string(const char* name);
  OBJECT* make_instance(const char* ns);  // plain object with a prototype of namespace ns

  THE_GAME* game = nullptr;
  THE_SCRIBE* scribe = nullptr;
  LogReader* log = nullptr;

 private:
  InstanceCounts counts;
};

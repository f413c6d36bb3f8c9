// A test fixture around the real game singleton and its object table. Every test starts
// with a fresh log and table and must leave no objects, variables or values behind.
#pragma once

#include "support/instance_counts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game.h"

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  THE_GAME* game() const { return THE_GAME::inst(); }
  // The global object, made on first use.
  OBJECT* global();
  // A live object of the type (create_object + init_object), named first when `name` is
  // given; none on failure.
  OBJECT* make_live(int type, const char* name = nullptr);
  // Loads script text into the state "Main" from a file object at `path`.
  void load_main_script(const std::string& text, const char* path = "data/script/Main.lua");
  // Every line written to "log.txt" so far, without line ends.
  std::vector<std::string> log_lines() const;
  // How many log lines equal `line` exactly.
  int count_log_lines(const std::string& line) const;

 private:
  InstanceCounts counts;  // noted at SetUp, checked at TearDown
};

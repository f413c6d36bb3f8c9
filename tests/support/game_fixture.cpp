#include "support/game_fixture.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <fstream>

#include "core/error_code.h"
#include "support/script_file.h"
#include "objects/scripts.h"
#include "scripting/scribe.h"
#include "values/varset.h"

void GameFixture::SetUp() {
  counts = InstanceCounts();
  error_code = 0;
  // The profiler's timers read Allegro's clock; the system stays up for the whole run.
  if (!al_is_system_installed()) {
    ASSERT_TRUE(al_init());
  }
  THE_GAME::inst();  // opens a fresh "log.txt"
}

void GameFixture::TearDown() {
  THE_GAME* g = THE_GAME::inst();
  g->tidy();
  g->delete_all_objects();
  delete g;
  if (THE_SCRIBE::exists()) {
    THE_SCRIBE::inst()->clear();
    delete THE_SCRIBE::inst();
  }
  error_code = 0;
  counts.expect_unchanged();
}

OBJECT* GameFixture::global() {
  if (!game()->get_global_obj()) game()->set_global();
  return game()->get_global_obj();
}

OBJECT* GameFixture::make_live(int type, const char* name) {
  OBJECT* obj = game()->create_object(type);
  if (!obj) return nullptr;
  if (name) obj->set("name", name);
  game()->init_object(obj);
  return obj;
}

void GameFixture::load_main_script(const std::string& text, const char* path) {
  ASSERT_NE(add_script_file(game(), path, text, path), nullptr);
  THE_SCRIBE::inst()->load("Main", path);
}

std::vector<std::string> GameFixture::log_lines() const {
  THE_GAME::inst()->flush_log();
  std::vector<std::string> lines;
  std::ifstream in("log.txt");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int GameFixture::count_log_lines(const std::string& line) const {
  std::vector<std::string> lines = log_lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

/*
 * Runs each test against the real game singleton and checks afterwards that nothing the test made
 * was left behind. SetUp takes the counter snapshot, clears the fatal flag, starts Allegro on
 * first use only and opens the scripts with a fresh log. TearDown frees objects, scribe states and
 * scripts, then deletes the singleton. The helpers build the global object, live objects and a
 * "Main" script, and read "log.txt" back from the working directory.
 */
#include "support/game_fixture.h"

#include <allegro5/allegro.h>

#include <algorithm>
#include <fstream>

#include "base/log.h"
#include "support/script_file.h"
#include "scripting/scribe.h"
#include "values/varset.h"

void GameFixture::SetUp() {
  // The snapshot is taken again for each test, so the TearDown check counts only what this test
  // made.
  counts = InstanceCounts();
  clear_fatal();
  // The profiler's timers read Allegro's clock; the system stays up for the whole run.
  if (!al_is_system_installed()) {
    ASSERT_TRUE(al_init());
  }
  THE_GAME::inst()->open_scripts("");  // a fresh "log.txt", the table's door open
}

void GameFixture::TearDown() {
  THE_GAME* g = THE_GAME::inst();
  // Objects are freed first, then the scribe's states, then the scripts, and only then the
  // singleton itself; the counts are compared last, once every owner has let go.
  g->objects().tidy();
  g->objects().delete_all_objects();
  g->scribe()->clear();
  g->close_scripts();
  delete g;
  clear_fatal();
  counts.expect_unchanged();
}

OBJECT* GameFixture::global() {
  // The global object is made on the first call only; later calls return the same object.
  if (!game()->world().get_global_obj()) game()->world().set_global();
  return game()->world().get_global_obj();
}

OBJECT* GameFixture::make_live(int type, const char* name) {
  OBJECT* obj = game()->objects().create_object(type);
  if (!obj) return nullptr;
  if (name) obj->set("name", name);
  game()->objects().init_object(obj);
  return obj;
}

void GameFixture::load_main_script(const std::string& text, const char* path) {
  ASSERT_NE(add_script_file(game(), path, text, path), nullptr);
  game()->scribe()->load("Main", path);
}

std::vector<std::string> GameFixture::log_lines() const {
  // flush_report runs first so that the file read below holds every line reported so far.
  flush_report();
  std::vector<std::string> lines;
  std::ifstream in("log.txt");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int GameFixture::count_log_lines(const std::string& line) const {
  std::vector<std::string> lines = log_lines();
  // Only whole lines count: a line that merely contains `line` is not counted.
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// The error screen's loop: it runs inside the failed call, so the game's state stands
// exactly where the error left it, and a retry goes on from there.
#include "app/error_screen.h"

#include <allegro5/allegro.h>

#include "app/console.h"
#include "app/game.h"
#include "base/log.h"
#include "render/dev_panels.h"
#include "render/renderer.h"

// Each key constant is checked against Allegro's code at build time, so the header can name the
// keys without including Allegro, and a mismatch stops the build.
static_assert(ERROR_SCREEN::RETRY_KEY == ALLEGRO_KEY_F5, "the retry key");
static_assert(ERROR_SCREEN::SKIP_KEY == ALLEGRO_KEY_F6, "the skip key");
static_assert(ERROR_SCREEN::QUIT_KEY == ALLEGRO_KEY_F7, "the quit key");

namespace {

constexpr size_t SCREEN_COLUMNS = 96;  // characters of a line on the 800-pixel picture

// Splits `text` at each newline, turns tabs into single blanks and cuts each line into pieces of
// at most `width` characters. An empty line still gives one empty entry: the loop runs once for at
// == 0 and breaks. With a width of 96, a 200-character line gives pieces of 96, 96 and 8. A final
// newline adds no empty entry, and empty text adds nothing.
void add_cut(std::vector<std::string>* lines, const std::string& text, size_t width) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    for (char& c : line) c = c == '\t' ? ' ' : c;
    for (size_t at = 0; at < line.size() || at == 0; at += width) {
      lines->push_back(line.substr(at, width));
      if (line.empty()) break;
    }
    start = end + 1;
  }
}

// The return after the switch covers any value outside the three cases.
const char* choice_word(AFTER_ERROR choice) {
  switch (choice) {
    case AFTER_ERROR::RETRY:
      return "retry";
    case AFTER_ERROR::SKIP:
      return "skip";
    case AFTER_ERROR::QUIT:
      return "quit";
  }
  return "quit";
}

}  // namespace

std::vector<std::string> error_screen_lines(const SCRIPT_FAILURE& failure, size_t width) {
  std::vector<std::string> lines = {"SCRIPT ERROR - the game is paused", ""};
  add_cut(&lines, failure.line, width);
  add_cut(&lines, failure.detail, width);
  add_cut(&lines, failure.traceback, width);
  lines.push_back("");
  // A name ending in ".lua" (longer than those four characters) names a whole script file, so F6
  // goes on without it. Any other name is a function that F6 skips.
  bool file = failure.function.size() > 4 &&
              failure.function.compare(failure.function.size() - 4, 4, ".lua") == 0;
  std::string skip = file ? "F6 go on without " + failure.function
                          : "F6 skip " + failure.function + " from now on";
  lines.push_back("F5 retry (or save the fixed script)   " + skip + "   F7 quit   F8 console");
  return lines;
}

// Only records the choice. Other keys are ignored here, and the loop in on_script_error reads
// `chosen` after each turn.
void ERROR_SCREEN::on_key(int keycode) {
  if (keycode == RETRY_KEY || keycode == SKIP_KEY || keycode == QUIT_KEY) {
    chosen = true;
    choice = keycode == RETRY_KEY  ? AFTER_ERROR::RETRY
             : keycode == SKIP_KEY ? AFTER_ERROR::SKIP
                                   : AFTER_ERROR::QUIT;
  }
}

// The game's picture is copied once before the loop, drawn under the text on every turn and
// destroyed afterwards. `choice` starts as QUIT, so a turn that ends the game leaves quit as the
// answer.
AFTER_ERROR ERROR_SCREEN::on_script_error(const SCRIPT_FAILURE& failure) {
  log_line("Error screen: F5 retry, F6 skip %s, F7 quit", failure.function.c_str());
  flush_report();
  WORLD& world = game->world();
  ALLEGRO_DISPLAY* display = game->device().get_display();
  ALLEGRO_BITMAP* picture =
      copy_game_picture(display, world.get_screen_width(), world.get_screen_height());
  std::vector<std::string> lines = error_screen_lines(failure, SCREEN_COLUMNS);
  shown = true;
  chosen = false;
  choice = AFTER_ERROR::QUIT;
  while (!chosen) {
    if (!input->turn(this)) break;  // choice stays QUIT
    // A key chosen in the same turn wins over a reload.
    if (!chosen && input->script_reloaded()) {
      chosen = true;
      choice = AFTER_ERROR::RETRY;
    }
    draw(picture, lines);
    flush_report();
  }
  shown = false;
  if (picture) al_destroy_bitmap(picture);
  log_line("Error screen: %s", choice_word(choice));
  return choice;
}

// The console is drawn over the error screen, then the frame is shown.
void ERROR_SCREEN::draw(ALLEGRO_BITMAP* picture, const std::vector<std::string>& lines) {
  ALLEGRO_DISPLAY* display = game->device().get_display();
  if (!display) return;  // headless: the log says it all
  draw_error_screen(display, picture, lines, game->device().get_font());
  console->draw(display, game->device().get_font());
  render::flip();
}

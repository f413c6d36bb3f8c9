// The author's console: keys, history, running a line, drawing the strip.
#include "app/console.h"

#include <allegro5/allegro.h>

#include "base/log.h"
#include "render/dev_panels.h"
#include "scripting/scribe.h"

// The header spells the key as a bare number so it need not include Allegro; this check stops the
// build if Allegro's numbering ever differs, instead of the console quietly opening on some other
// key.
static_assert(CONSOLE::KEY == ALLEGRO_KEY_F8, "the console's key");

bool CONSOLE::take_key(THE_SCRIBE* scribe, int keycode, bool down) {
  // Key codes outside Allegro's range are refused before they can index `held`, which is sized to
  // ALLEGRO_KEY_MAX the first time a key arrives.
  if (keycode <= 0 || keycode >= ALLEGRO_KEY_MAX) return false;
  if (held.empty()) held.assign(ALLEGRO_KEY_MAX, false);
  // A release goes where its press went, so closing with Esc still swallows Esc's release, and a
  // key pressed before the console opened is released to the scripts.
  if (!down) {
    bool took = held[keycode];
    held[keycode] = false;
    return took;
  }
  if (keycode != KEY && !open) return false;
  held[keycode] = true;
  switch (keycode) {
    case KEY:
    case ALLEGRO_KEY_ESCAPE:
      // F8 toggles the console, while Esc only closes it; both leave history browsing.
      open = keycode == KEY && !open;
      browsing = history.size();
      break;
    case ALLEGRO_KEY_ENTER:
    case ALLEGRO_KEY_PAD_ENTER:
      run(scribe);
      break;
    case ALLEGRO_KEY_BACKSPACE:
      if (!line.empty()) line.pop_back();
      break;
    case ALLEGRO_KEY_UP:
      browse(-1);
      break;
    case ALLEGRO_KEY_DOWN:
      browse(1);
      break;
    default:
      break;
  }
  return true;
}

void CONSOLE::type(const std::string& text) {
  if (!open) return;
  for (char c : text) {
    // Control characters, bytes from 0x7f up and anything past LONGEST characters are dropped.
    if (c >= 0x20 && c < 0x7f && line.size() < LONGEST) line.push_back(c);
  }
}

// `browsing` runs from 0 to history.size(), and the top value stands for a fresh empty line; with
// three entries, Up from 3 shows history[2], and Down from 2 clears the line.
void CONSOLE::browse(int step) {
  if (history.empty()) return;
  if (step < 0 && browsing > 0) --browsing;
  if (step > 0 && browsing < history.size()) ++browsing;
  line = browsing < history.size() ? history[browsing] : "";
}

void CONSOLE::show(const std::string& text) {
  size_t start = 0;
  // The `<=` makes a trailing newline give one more empty line ("a\n" gives "a" and "") and makes
  // empty text give one empty line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    for (char& c : piece) c = c == '\t' ? ' ' : c;
    log_line("Console: %s", piece.c_str());
    output.push_back(piece);
    start = end + 1;
  }
}

void CONSOLE::run(THE_SCRIBE* scribe) {
  if (line.empty()) return;
  log_line("Console> %s", line.c_str());
  output.push_back("> " + line);
  // Repeating the previous line adds no new history entry; past HISTORY entries, the oldest is
  // dropped.
  if (history.empty() || history.back() != line) history.push_back(line);
  if (history.size() > HISTORY) history.erase(history.begin());
  browsing = history.size();
  std::string result;
  bool ok = scribe && scribe->run_line(line, &result);
  if (!scribe) result = "no script state yet";
  line.clear();
  if (!ok) {
    show("error: " + result);
  } else if (!result.empty()) {
    show(result);
  }
  // Only the last SHOWN lines are kept, counting the echoed command and its result.
  if (output.size() > SHOWN) output.erase(output.begin(), output.end() - SHOWN);
}

void CONSOLE::draw(ALLEGRO_DISPLAY* display, ALLEGRO_FONT* font) const {
  if (!open) return;
  std::vector<std::string> lines = output;
  // The trailing underscore stands for the cursor.
  lines.push_back("lua> " + line + "_");
  draw_console(display, lines, font);
}

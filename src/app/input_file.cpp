// Parsing and writing the lines of input files; every failure names its line.
#include "app/input_file.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/key_names.h"

namespace {

// A word of the file in single quotes for a message: bytes that are not printable ASCII
// (terminal controls among them) as \xNN, so the message cannot act on a terminal.
std::string quoted(const std::string& word) {
  std::string out = "'";
  for (unsigned char c : word) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char code[5];
      std::snprintf(code, sizeof code, "\\x%02x", c);
      out += code;
    }
  }
  return out + "'";
}

constexpr int MAX_BUTTON = 32;

struct EVENT_WORD {
  const char* word;
  INPUT_KIND kind;
  size_t min_args;
  size_t max_args;
  const char* usage;
};

const EVENT_WORD EVENT_WORDS[] = {
    {"key_down", INPUT_KEY_DOWN, 1, 1, "key_down wants one key name"},
    {"key_up", INPUT_KEY_UP, 1, 1, "key_up wants one key name"},
    {"mouse_move", INPUT_MOUSE_MOVE, 2, 3, "mouse_move wants x, y and an optional wheel position"},
    {"button_down", INPUT_BUTTON_DOWN, 1, 1, "button_down wants one button"},
    {"button_up", INPUT_BUTTON_UP, 1, 1, "button_up wants one button"},
    {"screenshot", INPUT_SCREENSHOT, 1, 1, "screenshot wants one file name"},
    {"text", INPUT_TEXT, 1, SIZE_MAX, "text wants the text typed"},
};

const char* const BUTTON_NAMES[] = {nullptr, "left", "right", "middle"};

const EVENT_WORD* find_event(const std::string& word) {
  for (const EVENT_WORD& e : EVENT_WORDS) {
    if (word == e.word) return &e;
  }
  return nullptr;
}

// A whole decimal number in [lo, hi], nothing else.
bool parse_int(const std::string& s, long lo, long hi, long* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  // The whole word: a zero byte inside it ends the text strtol reads, not the word.
  if (errno != 0 || end != s.c_str() + s.size() || v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool parse_number(const std::string& s, double* out) {
  if (s.empty()) return false;
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

bool parse_button(const std::string& s, int* out) {
  for (int b = 1; b <= 3; ++b) {
    if (s == BUTTON_NAMES[b]) {
      *out = b;
      return true;
    }
  }
  long v;
  if (!parse_int(s, 1, MAX_BUTTON, &v)) return false;
  *out = static_cast<int>(v);
  return true;
}

bool ends_with_png(const std::string& s) {
  if (s.size() <= 4) return false;
  std::string tail = s.substr(s.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line.substr(0, line.find('#')));
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

// The arguments of one event; `why` says what is wrong when it answers false.
bool parse_arguments(const EVENT_WORD& e, const std::vector<std::string>& args, INPUT_LINE* line,
                     std::string* why) {
  switch (e.kind) {
    case INPUT_KEY_DOWN:
    case INPUT_KEY_UP:
      line->text = args[0];
      // A zero byte would cut the name short: "a\0junk" is no key "a".
      line->keycode = args[0].find('\0') == std::string::npos ? key_code_of(args[0].c_str()) : 0;
      if (line->keycode == 0) *why = "unknown key name " + quoted(args[0]);
      return line->keycode != 0;
    case INPUT_MOUSE_MOVE: {
      long z = 0;
      if (!parse_number(args[0], &line->x) || !parse_number(args[1], &line->y) ||
          (args.size() == 3 && !parse_int(args[2], INT_MIN, INT_MAX, &z))) {
        *why = e.usage;
        return false;
      }
      line->z = static_cast<int>(z);
      return true;
    }
    case INPUT_BUTTON_DOWN:
    case INPUT_BUTTON_UP:
      if (!parse_button(args[0], &line->button)) *why = "unknown button " + quoted(args[0]);
      return line->button != 0;
    case INPUT_TEXT:
      return true;  // the raw rest of the line: parse_input takes it
    case INPUT_SCREENSHOT:
      line->text = args[0];
      if (args[0].find('\0') != std::string::npos) {
        *why = "a screenshot file name has no zero byte";
        return false;
      }
      if (!ends_with_png(args[0])) *why = "a screenshot file name ends in .png";
      return ends_with_png(args[0]);
  }
  return false;
}

// One non-empty line; `why` says what is wrong when it answers false.
bool parse_line(const std::vector<std::string>& words, int last_frame, INPUT_LINE* line,
                std::string* why) {
  long frame;
  if (!parse_int(words[0], 1, INT_MAX, &frame)) {
    *why = quoted(words[0]) + " is not a frame number (1 or more)";
    return false;
  }
  if (frame < last_frame) {
    *why = "frame " + words[0] + " comes after frame " + std::to_string(last_frame);  // digits only
    return false;
  }
  line->frame = static_cast<int>(frame);
  const EVENT_WORD* e = words.size() > 1 ? find_event(words[1]) : nullptr;
  if (!e) {
    *why =
        words.size() > 1 ? "unknown event " + quoted(words[1]) : "an event must follow the frame";
    return false;
  }
  line->kind = e->kind;
  std::vector<std::string> args(words.begin() + 2, words.end());
  if (args.size() < e->min_args || args.size() > e->max_args) {
    *why = e->usage;
    return false;
  }
  return parse_arguments(*e, args, line, why);
}

// The rest of a "text" line after the event word and one blank, "#" and all.
std::string text_after_event(const std::string& raw) {
  size_t at = raw.find("text");
  std::string rest = raw.substr(at + 4);
  if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t')) rest.erase(0, 1);
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
  return rest;
}

std::string format_number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);  // reads back to the same double
  return text;
}

}  // namespace

bool parse_input(const std::string& text, std::vector<INPUT_LINE>* lines, std::string* error) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  int last_frame = 1;
  while (std::getline(in, raw)) {
    ++number;
    std::vector<std::string> words = split_words(raw);
    if (words.empty()) continue;
    INPUT_LINE line;
    std::string why;
    if (!parse_line(words, last_frame, &line, &why)) {
      *error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    if (line.kind == INPUT_TEXT) line.text = text_after_event(raw);
    last_frame = line.frame;
    lines->push_back(line);
  }
  return true;
}

std::string format_input_line(const INPUT_LINE& line) {
  std::string out = std::to_string(line.frame) + " ";
  switch (line.kind) {
    case INPUT_KEY_DOWN:
      return out + "key_down " + line.text;
    case INPUT_KEY_UP:
      return out + "key_up " + line.text;
    case INPUT_MOUSE_MOVE:
      out += "mouse_move " + format_number(line.x) + " " + format_number(line.y);
      return line.z != 0 ? out + " " + std::to_string(line.z) : out;
    case INPUT_BUTTON_DOWN:
    case INPUT_BUTTON_UP: {
      out += line.kind == INPUT_BUTTON_DOWN ? "button_down " : "button_up ";
      bool named = line.button >= 1 && line.button <= 3;
      return out + (named ? BUTTON_NAMES[line.button] : std::to_string(line.button));
    }
    case INPUT_SCREENSHOT:
      return out + "screenshot " + line.text;
    case INPUT_TEXT:
      return out + "text " + line.text;
  }
  return out;
}

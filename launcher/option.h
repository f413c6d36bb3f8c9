// One option row of the book and the text rules of the configuration file: fields split
// at single blanks, "_" standing for a blank, the integer reading, help-text wrapping.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

// Width in pixels of a text in the font that is current while the file is read.
using TextMeasure = std::function<int(const std::string&)>;

constexpr int kTipWidth = 250;  // help lines are at most this wide

struct Toption {
  float x = 0;                                  // not used
  float y = 0;                                  // not used
  int onLoadValue = 0;                          // the "on" column as read
  int on = 0;                                   // 1 when chosen
  std::string cmdStr;                           // the word given to the game
  std::array<std::string, 2> nameStrLoadValue;  // per language, as read
  std::array<std::string, 2> nameStr;           // per language, as shown
  int a = 255;                                  // not used
  int status = 0;                               // not used
  std::array<std::string, 2> tipLoadValue;      // per language, as read
  std::array<std::vector<std::string>, 2> tip;  // per language, display lines

  // A row from the fields of an option line; help texts wrap at kTipWidth in `measure`.
  static Toption Create(const std::string& cmd, const std::string& name0, const std::string& name1,
                        const std::string& tip0, const std::string& tip1, int on,
                        const TextMeasure& measure);
};

// Splits at every single blank: two blanks in a row give an empty field.
std::vector<std::string> splitFields(const std::string& line);

std::string underscoresToBlanks(std::string text);
std::string blanksToUnderscores(std::string text);

// Reads an integer: leading blanks, a sign, then "%" for base 2, "$" for base 16 or
// decimal digits, and nothing after them. Anything else, or a value outside 32 bits, is 0.
int readInt(const std::string& text);

// Breaks a help text (words joined by "_") into lines of at most maxWidth pixels; a word
// wider than that stays alone on its line. An empty text gives one empty line.
std::vector<std::string> wrapText(const std::string& text, int maxWidth,
                                  const TextMeasure& measure);

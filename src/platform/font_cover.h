// Which characters a font has, from the code point ranges Allegro reports for it, so UTF-8
// text can draw a character the font lacks as the font's replacement and say so once.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

struct ALLEGRO_FONT;

class FONT_COVER {
 public:
  FONT_COVER(ALLEGRO_FONT* font, std::string name);

  bool has(int code_point) const;
  // U+FFFD when the font has it, else "?": what a missing or malformed character shows.
  int replacement() const { return replacement_char; }
  const std::string& name() const { return font_name; }
  // True the first time `code_point` is noted: a missing character is logged once.
  bool first_miss(int code_point) { return missed.insert(code_point).second; }

 private:
  std::vector<std::pair<int, int>> ranges;  // inclusive, sorted by their start
  std::string font_name;
  int replacement_char = '?';
  std::set<int> missed;
};

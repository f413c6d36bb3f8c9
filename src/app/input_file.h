// Input files: the player's keyboard and mouse frame by frame, as text, for replaying a
// play session (option "input=FILE") and for recording one ("record=FILE"). One input a
// line, "<frame> <event> <arguments>"; "#" starts a comment, blank lines are skipped:
//   120 key_down Return             key names as the keyboard gives them (key_names.h)
//   124 key_up Return
//   130 mouse_move 400 300          game coordinates (800 x 600), an optional wheel position
//   131 button_down left            left, right, middle, or a button number
//   133 button_up left
//   200 screenshot title.png        the picture of that frame, as PNG
//   210 text get("room_id")         typed into the console: the rest of the line, as it is
// Frame 1 is the first frame after the main script has loaded; frames never go back.
#pragma once

#include <string>
#include <vector>

enum INPUT_KIND {
  INPUT_KEY_DOWN,
  INPUT_KEY_UP,
  INPUT_MOUSE_MOVE,
  INPUT_BUTTON_DOWN,
  INPUT_BUTTON_UP,
  INPUT_SCREENSHOT,
  INPUT_TEXT,
};

struct INPUT_LINE {
  int frame = 1;
  INPUT_KIND kind = INPUT_KEY_DOWN;
  int keycode = 0;   // keys: the Allegro key code of `text`
  std::string text;  // keys: the key name; screenshots: the file name; text: the text
  double x = 0.0;    // mouse_move: game coordinates and wheel position
  double y = 0.0;
  int z = 0;
  int button = 0;  // buttons: 1 left, 2 right, 3 middle, or the number given
};

// Reads input-file text into lines. On the first bad line answers false, with
// "line N: what is wrong" in `error`.
bool parse_input(const std::string& text, std::vector<INPUT_LINE>* lines, std::string* error);

// One line of the format, without its line end.
std::string format_input_line(const INPUT_LINE& line);

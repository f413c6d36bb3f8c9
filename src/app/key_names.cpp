// The names X11 gives Allegro's key codes under a US layout, taken from a running
// X server; keys without a fixed key code (media and vendor keys) are left out.
#include "app/key_names.h"

#include <allegro5/allegro.h>

#include <cstring>

namespace {

// One table entry; both lookups scan the same table, so the name of a code and the code of a name
// always agree for any pair listed once.
struct KEY_NAME {
  int code;
  const char* name;
};

// Both lookups return the first matching entry, so order matters. "Shift_L" is listed twice:
// key_code_of("Shift_L") stops at ALLEGRO_KEY_LSHIFT, while key_name_of(ALLEGRO_KEY_MODIFIERS)
// still finds "Shift_L". Keys missing from the table, such as media and vendor keys, get 0 or
// nullptr back, and INPUT_TAPE::record turns their lines into comments.
const KEY_NAME KEY_NAMES[] = {
    {ALLEGRO_KEY_A, "a"},
    {ALLEGRO_KEY_B, "b"},
    {ALLEGRO_KEY_C, "c"},
    {ALLEGRO_KEY_D, "d"},
    {ALLEGRO_KEY_E, "e"},
    {ALLEGRO_KEY_F, "f"},
    {ALLEGRO_KEY_G, "g"},
    {ALLEGRO_KEY_H, "h"},
    {ALLEGRO_KEY_I, "i"},
    {ALLEGRO_KEY_J, "j"},
    {ALLEGRO_KEY_K, "k"},
    {ALLEGRO_KEY_L, "l"},
    {ALLEGRO_KEY_M, "m"},
    {ALLEGRO_KEY_N, "n"},
    {ALLEGRO_KEY_O, "o"},
    {ALLEGRO_KEY_P, "p"},
    {ALLEGRO_KEY_Q, "q"},
    {ALLEGRO_KEY_R, "r"},
    {ALLEGRO_KEY_S, "s"},
    {ALLEGRO_KEY_T, "t"},
    {ALLEGRO_KEY_U, "u"},
    {ALLEGRO_KEY_V, "v"},
    {ALLEGRO_KEY_W, "w"},
    {ALLEGRO_KEY_X, "x"},
    {ALLEGRO_KEY_Y, "y"},
    {ALLEGRO_KEY_Z, "z"},
    {ALLEGRO_KEY_0, "0"},
    {ALLEGRO_KEY_1, "1"},
    {ALLEGRO_KEY_2, "2"},
    {ALLEGRO_KEY_3, "3"},
    {ALLEGRO_KEY_4, "4"},
    {ALLEGRO_KEY_5, "5"},
    {ALLEGRO_KEY_6, "6"},
    {ALLEGRO_KEY_7, "7"},
    {ALLEGRO_KEY_8, "8"},
    {ALLEGRO_KEY_9, "9"},
    {ALLEGRO_KEY_PAD_0, "KP_Insert"},
    {ALLEGRO_KEY_PAD_1, "KP_End"},
    {ALLEGRO_KEY_PAD_2, "KP_Down"},
    {ALLEGRO_KEY_PAD_3, "KP_Next"},
    {ALLEGRO_KEY_PAD_4, "KP_Left"},
    {ALLEGRO_KEY_PAD_5, "KP_Begin"},
    {ALLEGRO_KEY_PAD_6, "KP_Right"},
    {ALLEGRO_KEY_PAD_7, "KP_Home"},
    {ALLEGRO_KEY_PAD_8, "KP_Up"},
    {ALLEGRO_KEY_PAD_9, "KP_Prior"},
    {ALLEGRO_KEY_F1, "F1"},
    {ALLEGRO_KEY_F2, "F2"},
    {ALLEGRO_KEY_F3, "F3"},
    {ALLEGRO_KEY_F4, "F4"},
    {ALLEGRO_KEY_F5, "F5"},
    {ALLEGRO_KEY_F6, "F6"},
    {ALLEGRO_KEY_F7, "F7"},
    {ALLEGRO_KEY_F8, "F8"},
    {ALLEGRO_KEY_F9, "F9"},
    {ALLEGRO_KEY_F10, "F10"},
    {ALLEGRO_KEY_F11, "F11"},
    {ALLEGRO_KEY_F12, "F12"},
    {ALLEGRO_KEY_ESCAPE, "Escape"},
    {ALLEGRO_KEY_TILDE, "grave"},
    {ALLEGRO_KEY_MINUS, "minus"},
    {ALLEGRO_KEY_EQUALS, "equal"},
    {ALLEGRO_KEY_BACKSPACE, "BackSpace"},
    {ALLEGRO_KEY_TAB, "Tab"},
    {ALLEGRO_KEY_OPENBRACE, "bracketleft"},
    {ALLEGRO_KEY_CLOSEBRACE, "bracketright"},
    {ALLEGRO_KEY_ENTER, "Return"},
    {ALLEGRO_KEY_SEMICOLON, "semicolon"},
    {ALLEGRO_KEY_QUOTE, "apostrophe"},
    {ALLEGRO_KEY_BACKSLASH, "backslash"},
    {ALLEGRO_KEY_BACKSLASH2, "less"},
    {ALLEGRO_KEY_COMMA, "comma"},
    {ALLEGRO_KEY_FULLSTOP, "period"},
    {ALLEGRO_KEY_SLASH, "slash"},
    {ALLEGRO_KEY_SPACE, "space"},
    {ALLEGRO_KEY_INSERT, "Insert"},
    {ALLEGRO_KEY_DELETE, "Delete"},
    {ALLEGRO_KEY_HOME, "Home"},
    {ALLEGRO_KEY_END, "End"},
    {ALLEGRO_KEY_PGUP, "Prior"},
    {ALLEGRO_KEY_PGDN, "Next"},
    {ALLEGRO_KEY_LEFT, "Left"},
    {ALLEGRO_KEY_RIGHT, "Right"},
    {ALLEGRO_KEY_UP, "Up"},
    {ALLEGRO_KEY_DOWN, "Down"},
    {ALLEGRO_KEY_PAD_SLASH, "KP_Divide"},
    {ALLEGRO_KEY_PAD_ASTERISK, "KP_Multiply"},
    {ALLEGRO_KEY_PAD_MINUS, "KP_Subtract"},
    {ALLEGRO_KEY_PAD_PLUS, "KP_Add"},
    {ALLEGRO_KEY_PAD_DELETE, "KP_Decimal"},
    {ALLEGRO_KEY_PAD_ENTER, "KP_Enter"},
    {ALLEGRO_KEY_PRINTSCREEN, "Print"},
    {ALLEGRO_KEY_PAUSE, "Pause"},
    {ALLEGRO_KEY_PAD_EQUALS, "KP_Equal"},
    {ALLEGRO_KEY_LSHIFT, "Shift_L"},
    {ALLEGRO_KEY_MODIFIERS, "Shift_L"},
    {ALLEGRO_KEY_RSHIFT, "Shift_R"},
    {ALLEGRO_KEY_LCTRL, "Control_L"},
    {ALLEGRO_KEY_RCTRL, "Control_R"},
    {ALLEGRO_KEY_ALT, "Alt_L"},
    {ALLEGRO_KEY_ALTGR, "Alt_R"},
    {ALLEGRO_KEY_LWIN, "Super_L"},
    {ALLEGRO_KEY_RWIN, "Super_R"},
    {ALLEGRO_KEY_MENU, "Menu"},
    {ALLEGRO_KEY_SCROLLLOCK, "Scroll_Lock"},
    {ALLEGRO_KEY_NUMLOCK, "Num_Lock"},
    {ALLEGRO_KEY_CAPSLOCK, "Caps_Lock"},
};

}  // namespace

// A null name returns 0 before strcmp can see it. 0 is the only "not found" answer, so callers
// test the result against 0 and never against a table index.
int key_code_of(const char* name) {
  if (!name) return 0;
  // The scan is linear over the table. It runs once per lookup, which is at most a few times for
  // each recorded or replayed key line.
  for (const KEY_NAME& key : KEY_NAMES) {
    // The match is exact: "return" or "RETURN" find nothing, only "Return" does.
    if (std::strcmp(key.name, name) == 0) return key.code;
  }
  return 0;
}

// The scan runs in table order, and nullptr comes back for any code that has no entry, so callers
// must check it before using it as a string.
const char* key_name_of(int keycode) {
  for (const KEY_NAME& key : KEY_NAMES) {
    if (key.code == keycode) return key.name;
  }
  return nullptr;
}

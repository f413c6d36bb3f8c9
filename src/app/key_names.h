// Key names as the X11 keyboard of a standard US layout gives them ("a", "Return",
// "Escape", "Left", "KP_Add"), for input replayed without a keyboard driver.
#pragma once

// The Allegro key code of a name (exact, case-sensitive: "a" is not "A"); 0 when the
// name is not in the table.
int key_code_of(const char* name);

// The table's name of an Allegro key code; none when the code is not in the table.
const char* key_name_of(int keycode);

#!/usr/bin/env bash
# The author's mode ("develop") on a headless game driven by input files: a script error
# pauses the game on the error screen instead of ending it; saving the fixed script, or
# F5 after a fix typed into the console, runs the failed call again; F6 skips the failing
# function from then on; F7 ends the game as without develop. Argument errors name the
# argument; silent mistakes are reported once per place; the console runs lines and
# keeps its keys from the scripts. Without develop, the same error is fatal.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_data_folder

TAB=$'\t'

hero_lua() {  # the body of hero.draw; written beside and moved over, as editors do
  printf 'hero = hero or {}\nfunction hero.metadata(id) end function hero.key(id, t) log("key " .. t.key) end\nfunction hero.draw(id)\n  %s\nend\n' \
    "$1" >"$SCRATCH/data/hero.tmp"
  mv "$SCRATCH/data/hero.tmp" "$SCRATCH/data/script/hero.lua"
}

MAIN_LUA='-- Main.lua
function main()
  register_object("Hero", "hero.lua")
  register_script("hero")
  local id = instance_create("Hero")
  register_event(id, "DRAW", "draw")
  register_event(id, "KEYBOARD_KEY_PRESSED", "key")
  set("room_id", 7)
end
n = 0
function step()
  n = n + 1
  if n == 40 then log("went on") game_exit() end
end
function redraw() end'
e2e_main_lua "$MAIN_LUA"

run_case() {  # input file text, then the option words
  rm -f "$SCRATCH/log.txt"
  printf '%s\n' "$1" >"$SCRATCH/input.txt"
  shift
  e2e_run_game 60 headless no_sound input=input.txt "$@"
  assert_report
}

# --- a typo in a DRAW listener: the screen, then a fix typed into the console and F5
hero_lua 'if n == 3 then draw_imag(1, 2, 3) end'
run_case '1 key_down a
20 key_down F8
21 text function hero.draw(id) if n == 3 then log("fixed at " .. n) end end
22 key_down Return
23 key_up Return
24 key_down F8
25 key_down F5' no_datafile develop frames=200
assert_status_zero
assert_log_matches "^### BUG ### error running function .hero\.draw' \(Main\): data/script/hero\.lua:4: attempt to call global 'draw_imag'"
assert_log_matches "^${TAB}data/script/hero\.lua:4: in function"
assert_log_line "Error screen: F5 retry, F6 skip hero.draw, F7 quit"
assert_log_line "Console> function hero.draw(id) if n == 3 then log(\"fixed at \" .. n) end end"
assert_log_line "Error screen: retry"
assert_log_line "fixed at 3"  # the failed call itself ran again, in its frame
assert_log_line "went on"
assert_log_line "key a"
assert_no_log_line "key Return"  # typed into the console
assert_no_log_line "key F8"
assert_no_log_line "key F5"
assert_no_log_match "Fatal error"

# --- an argument error in redraw: named; F6 skips redraw from then on
hero_lua 'local x = 1'
e2e_main_lua "$(sed 's/^function redraw() end$/function redraw() if n >= 3 then set_color("red", 0, 0) end end/' \
  "$SCRATCH/data/script/Main.lua")"
run_case '10 key_down F6' no_datafile develop frames=200
assert_status_zero
assert_log_line "### BUG ### error running function \`redraw' (Main): incorrect arguments"
assert_log_line '### BUG ### set_color: argument 1 must be a number, got string "red"'
assert_log_line "Error screen: skip"
assert_log_line "Skipped from now on: redraw"
[ "$(grep -c '^Error screen: F5' "$SCRATCH/log.txt")" = 1 ] || e2e_fail "the skipped redraw paused again"
assert_log_line "went on"

# --- F7 quits as without develop; without develop the error is fatal at once
run_case '5 key_down F7' no_datafile develop frames=200
assert_status 1
assert_log_line "Error screen: quit"
assert_log_line "### BUG ### Fatal error, code 1. Shutting down."
assert_no_log_line "went on"
run_case '' no_datafile frames=200
assert_status 1
assert_log_line '### BUG ### set_color: argument 1 must be a number, got string "red"'
assert_no_log_match "^Error screen"
assert_log_line "### BUG ### Fatal error, code 1. Shutting down."

# --- saving the fixed script goes on by itself from the failed call
e2e_main_lua "$(sed 's/^function redraw() .*$/function redraw() end/' "$SCRATCH/data/script/Main.lua")"
hero_lua 'if n == 3 then draw_imag(1, 2, 3) end'
rm -f "$SCRATCH/log.txt" "$SCRATCH/input.txt"
: >"$SCRATCH/input.txt"
e2e_start_game headless no_sound no_datafile develop input=input.txt frames=100000
screen_up() {
  grep -q "^Error screen: F5" "$SCRATCH/log.txt" 2>/dev/null && return 0
  kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended without the error screen"
  return 1
}
e2e_wait_until "$E2E_PATIENCE" screen_up || e2e_fail "no error screen"
hero_lua 'if n == 3 then log("saved fix at " .. n) end'
e2e_wait_game 60
assert_status_zero
assert_log_line "Live reload: script data/script/hero.lua"
assert_log_line "Error screen: retry"
assert_log_line "saved fix at 3"
assert_log_line "went on"
assert_report

# --- a syntax error in Main.lua at the start: saving the fixed file starts the game
e2e_main_lua 'function main( log("started") end'
rm -f "$SCRATCH/log.txt"
e2e_start_game headless no_sound no_datafile develop input=input.txt frames=100000
e2e_wait_until "$E2E_PATIENCE" screen_up || e2e_fail "no error screen"
e2e_main_lua 'function main() log("started") game_exit() end
function step() end
function redraw() end'
e2e_wait_game 60
assert_status_zero
assert_log_line "### BUG ### LUA_STATE: Syntax error loading data/script/Main.lua!"
assert_log_line "Error screen: retry"
assert_log_line "started"
assert_report

# --- mistakes that pass in silence, each reported once with its place, only with develop
hero_lua 'draw_text("hi", 1, 1, "Bogus") draw_image("nope", 0, 0)'
e2e_main_lua "$(sed 's/^  set("room_id", 7)$/  set("room_id", 7) set("room_id", "7") trigger_all("OPEN_DOOR")/' \
  <<<"$MAIN_LUA")"
run_case '' no_datafile develop frames=200
assert_status_zero
assert_log_line '### BUG ### data/script/hero.lua:4: draw_text: no font named "Bogus", the fixed font is used'
assert_log_line '### BUG ### data/script/hero.lua:4: draw_image: no image named "nope"'
assert_log_line '### BUG ### data/script/Main.lua:8: set: room_id holds a number, not a string (7); it keeps its value'
assert_log_line '### BUG ### data/script/Main.lua:8: trigger_all: no listener for the event "OPEN_DOOR"'
[ "$(grep -c 'no image named' "$SCRATCH/log.txt")" = 1 ] || e2e_fail "a mistake was reported more than once"
run_case '' no_datafile frames=200
assert_status_zero
assert_no_log_match "no image named|no font named|no listener for|holds a number"

# --- a prototype's script that does not exist: named with its place; still fatal (2004)
e2e_main_lua 'function main() register_object("Item", "items.lua") register_script("items") end
function step() end
function redraw() end'
run_case '' no_datafile develop frames=50
assert_status 1
assert_log_line "### BUG ### File not found: data/script/items.lua"
assert_log_line "### BUG ### data/script/Main.lua:1: register_object: the script file data/script/items.lua does not exist"
assert_log_line "### BUG ### Fatal error, code 2004. Shutting down."
# --- in a window: the game's picture dimmed under the error, keys from the keyboard;
# skipping step (started anew each frame) leaves the rest of the game running
e2e_start_xvfb
e2e_main_lua 'n = 0
function main() end
function step() n = n + 1 if n > 30 then draw_imag() end end
function redraw() set_color(255, 0, 0) draw_filled_rectangle(0, 0, 800, 600) end'
rm -f "$SCRATCH/log.txt"
e2e_start_game windowed no_sound no_datafile develop
e2e_wait_window
e2e_wait_until "$E2E_PATIENCE" screen_up || e2e_fail "no error screen"
window_red() {  # the red of the window's pixel at x, y
  import -window root "$SCRATCH/window.png" || e2e_fail "cannot take a picture of the screen"
  convert "$SCRATCH/window.png" -format "%[fx:int(255*p{$((X + $1)),$((Y + $2))}.r)]" info:
}
eval "$(xdotool getwindowgeometry --shell "$GAME_WINDOW")"
dimmed() { local r; r="$(window_red 400 590)"; [ "$r" -gt 40 ] && [ "$r" -lt 160 ]; }
e2e_wait_until "$E2E_PATIENCE" dimmed || e2e_fail "the picture under the error is not dimmed red: $(window_red 400 590)"
xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null
xdotool key F6
skipped() { grep -qxF "Error screen: skip" "$SCRATCH/log.txt" 2>/dev/null; }
e2e_wait_until "$E2E_PATIENCE" skipped || e2e_fail "F6 did not skip"
bright() { [ "$(window_red 400 590)" -gt 200 ]; }
e2e_wait_until "$E2E_PATIENCE" bright || e2e_fail "the game did not go on drawing"
assert_log_line "Skipped from now on: step"
e2e_close_window
e2e_wait_game 30
assert_status_zero
assert_report
echo "PASS"

#!/usr/bin/env bash
# Keyboard and mouse reach the scripts: named events with "key" and "button", and the
# global "mouse_x", "mouse_y" mapped into the game's coordinates (halved in "low_res").
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_start_xvfb
e2e_data_folder
mkdir -p "$SCRATCH/data/script"
cat >"$SCRATCH/data/script/probe.lua" <<'LUA'
probe = {}
function probe.metadata(id) end
function probe.key(id, t) print("key " .. t.key) log("key " .. t.key) end
function probe.up(id, t) log("key up " .. t.key) end
function probe.click(id, t)
  local line = "click " .. t.button .. " at " .. get("mouse_x") .. "," .. get("mouse_y")
  print(line) log(line)
  if t.button == "right" then game_exit() end
end
LUA
e2e_main_lua '
function main()
  register_object("Probe", "probe.lua")
  register_script("probe")
  local id = instance_create("Probe")
  register_event(id, "KEYBOARD_KEY_PRESSED", "key")
  register_event(id, "KEYBOARD_KEY_RELEASED", "up")
  register_event(id, "MOUSE_BUTTON_PRESSED", "click")
  print("ready")
end
function step() end
function redraw() end'

play() {  # words...; clicks at window (100, 50) then right-clicks to end
  rm -f "$SCRATCH/log.txt" "$SCRATCH/.stdout"
  e2e_start_game "$@"
  e2e_wait_window
  e2e_wait_until "$E2E_PATIENCE" grep -qx ready "$SCRATCH/.stdout" || e2e_fail "the script never got ready"
  eval "$(xdotool getwindowgeometry --shell "$GAME_WINDOW")"
  xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null
  xdotool key a
  e2e_wait_until "$E2E_PATIENCE" grep -qx "key a" "$SCRATCH/.stdout" || e2e_fail "the key never reached the script"
  xdotool mousemove $((X + 100)) $((Y + 50)); sleep 0.3
  xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
  e2e_wait_until "$E2E_PATIENCE" grep -q "^click left" "$SCRATCH/.stdout" || e2e_fail "the click never reached the script"
  xdotool mousedown 3; sleep 0.1; xdotool mouseup 3
  e2e_wait_game 30
  assert_status_zero
}

play no_datafile windowed
assert_log_line "key a"  # Allegro's own name of the key
assert_log_line "key up a"
assert_log_line "click left at 100,50"
assert_log_line "click right at 100,50"
assert_no_log_match "BUG"
assert_report

play no_datafile windowed low_res   # a 400 x 300 window: its pixels count twice
assert_log_line "click left at 200,100"
assert_no_log_match "BUG"
echo "PASS"

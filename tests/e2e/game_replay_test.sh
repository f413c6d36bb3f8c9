#!/usr/bin/env bash
# Replay equals play: input played with a real keyboard and pointer in a window and
# recorded with record= gives the scripts the same inputs in the same frames (events, mouse
# globals, random numbers) when the recording is replayed headless and in a window. And
# frames=N ends a windowed run by itself.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_start_xvfb
e2e_data_folder
cp "${E2E_DIR}/input_probe.lua" "$SCRATCH/data/script/Main.lua"
: >"$SCRATCH/data/script/probe.lua"  # the prototype's file; its functions are in Main.lua

probe_lines() {  # log -> what the scripts saw
  grep '^probe: ' "$1"
}

wait_for_log() {  # fixed-string line on the game's output
  local i
  for i in $(seq 1 100); do
    grep -qxF -- "$1" "$SCRATCH/.stdout" 2>/dev/null && return 0
    sleep 0.1
  done
  e2e_fail "the game never printed: $1"
}

# --- Play: keys, the pointer and both buttons, then q, which ends the game.
e2e_start_game no_datafile windowed record=played.input
e2e_wait_window
wait_for_log ready
eval "$(xdotool getwindowgeometry --shell "$GAME_WINDOW")"
xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null
xdotool key a
sleep 0.2
xdotool keydown Shift_L key b keyup Shift_L
xdotool mousemove $((X + 100)) $((Y + 50))
sleep 0.3
xdotool mousedown 1; sleep 0.1; xdotool mouseup 1
xdotool mousemove $((X + 700)) $((Y + 500))
sleep 0.2
xdotool click 3
sleep 0.2
xdotool key q
e2e_wait_game 30
assert_status_zero
assert_report
cp "$SCRATCH/log.txt" "$SCRATCH/played.log"
for line in "probe: random" "key down a" "key up a" "key down Shift_L" "key down b" \
            "press left at 100,50" "release left" "press right at 700,500" "key down q"; do
  grep -qF -- "$line" "$SCRATCH/played.log" || e2e_fail "the play did not log: $line"
done
grep -qx '[0-9]* key_down a' "$SCRATCH/played.input" || e2e_fail "the recording has no key_down a"

# --- The recording replayed headless, with no display: the same inputs in the same frames.
(cd "$SCRATCH" && DISPLAY= exec ./game no_datafile headless input=played.input) >"$SCRATCH/.stdout" 2>&1
GAME_STATUS=$?
assert_status_zero
assert_report
diff <(probe_lines "$SCRATCH/played.log") <(probe_lines "$SCRATCH/log.txt") >&2 ||
  e2e_fail "the headless replay differs from the play"

# --- And in a window, where the pointer and keyboard are left out of a replay.
e2e_start_game no_datafile windowed input=played.input
e2e_wait_game 60
assert_status_zero
diff <(probe_lines "$SCRATCH/played.log") <(probe_lines "$SCRATCH/log.txt") >&2 ||
  e2e_fail "the windowed replay differs from the play"

# --- frames=N in a window: the run ends after exactly N frames, with the report.
e2e_start_game no_datafile windowed frames=30
e2e_wait_game 60
assert_status_zero
assert_log_line "frame 30"
assert_no_log_line "frame 31"
assert_report
echo "PASS"

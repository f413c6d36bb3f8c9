#!/usr/bin/env bash
# A program that cannot be started (missing, not executable): the book stays open and
# shows the reason on the page under the menu, and the changed configuration is saved. Once the program is there, the next start works and does not save again.
source "$(dirname "$0")/launcher_common.sh"
start_x

# Dark text pixels in the message area of the page, between the menu and the flags.
text_pixels() {
  import -window root -crop "300x60+$((WX + 308))+$((WY + 258))" "$SCRATCH/message.png"
  convert "$SCRATCH/message.png" -fx 'r < 0.3 && g < 0.3 && b < 0.3' -format '%[fx:int(mean*w*h)]' info:
}

wait_for_reason() {
  reason_shown() {
    kill -0 "$LAUNCHER_PID" 2>/dev/null || fail "the launcher ended although $1 did not start"
    [ "$(text_pixels)" -gt 20 ]
  }
  e2e_wait_until "$E2E_PATIENCE" reason_shown "$1" || fail "no reason shown on the page for $1"
}

for program in ./missing ./plain.txt; do
  prepare_folder <<CFG
exe: $program
lang: 0
var: Seaded Settings Alusta Start
a Esimene First Abi Help 0
CFG
  printf 'not a program\n' >"$SCRATCH/plain.txt"
  start_launcher
  [ "$(text_pixels)" = 0 ] || fail "a message shows before any start"
  click_at $((462 + 14)) 366  # the second flag: a change to save
  click_at 458 212            # "Start"
  point_at 200 60             # the pointer off the message
  wait_for_reason "$program"
  grep -q "lang: 1" "$SCRATCH/launcher.cfg" || fail "the change was not saved"
  inode="$(stat -c %i "$SCRATCH/launcher.cfg")"

  rm -f "$SCRATCH/$program"
  cp "$RECORDER_BIN" "$SCRATCH/$program"  # the author puts the program in place
  click_at 458 212
  wait_for_recording
  expect_launcher_exit
  [ "$(head -n1 "$SCRATCH/recorded_args.txt")" = "$program" ] || fail "started: $(cat "$SCRATCH/recorded_args.txt")"
  [ "$(stat -c %i "$SCRATCH/launcher.cfg")" = "$inode" ] || fail "the configuration was saved twice"
done
echo "PASS"

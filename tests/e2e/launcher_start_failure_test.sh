#!/usr/bin/env bash
# A program that cannot be started (missing, not executable): the book stays open and
# shows the reason on the page, in red under the menu; the changed configuration is
# saved once, not again on the next try.
source "$(dirname "$0")/launcher_common.sh"
start_x

# Dark red text pixels in the message area of the page.
red_pixels() {
  import -window root -crop "300x40+$((WX + 308))+$((WY + 268))" "$SCRATCH/message.png"
  convert "$SCRATCH/message.png" -fx 'r > 0.3 && g < 0.2 && b < 0.2' -format '%[fx:int(mean*w*h)]' info:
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
  [ "$(red_pixels)" = 0 ] || fail "a message shows before any start"
  click_at $((462 + 14)) 366  # the second flag: a change to save
  click_at 458 212            # "Start"
  sleep 1
  kill -0 "$LAUNCHER_PID" 2>/dev/null || fail "the launcher ended although $program did not start"
  [ "$(red_pixels)" -gt 20 ] || fail "no reason shown on the page for $program"
  grep -q "lang: 1" "$SCRATCH/launcher.cfg" || fail "the change was not saved"
  inode="$(stat -c %i "$SCRATCH/launcher.cfg")"
  click_at 458 212  # try again: nothing to save
  sleep 1
  [ "$(stat -c %i "$SCRATCH/launcher.cfg")" = "$inode" ] || fail "the configuration was saved twice"
  kill "$LAUNCHER_PID"
  wait "$LAUNCHER_PID" 2>/dev/null || true
  LAUNCHER_PID=""
done
echo "PASS"

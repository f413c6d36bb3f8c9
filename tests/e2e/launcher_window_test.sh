#!/usr/bin/env bash
# The launcher's window: a missing configuration ends it quietly; the window is centred,
# borderless, book-shaped (the white surround belongs to whatever lies below), has an
# icon, moves when the book's background is dragged but not from a menu text; the close
# area and Esc end the launcher with status 0 without saving or starting anything.
source "$(dirname "$0")/launcher_common.sh"
start_x

# No configuration file: a quiet end with status 0.
cp "$LAUNCHER_BIN" "$SCRATCH/launcher$EXE"
run_launcher || fail "a missing configuration did not end with status 0"

prepare_folder <<'CFG'
# kept as written when nothing is saved
exe: ./game
lang: 0
var: Seaded Settings Alusta Start
a Esimene First Abi Help 1
CFG
cp "$SCRATCH/launcher.cfg" "$SCRATCH/original.cfg"
start_launcher

[ "$WX" = $((1024 / 2 - WIN_W / 2)) ] && [ "$WY" = $((768 / 2 - WIN_H / 2)) ] ||
  fail "window at $WX,$WY is not centred"
ICON="$(xprop -id "$WID" _NET_WM_ICON)"
[[ "$ICON" == *"Icon (64 x 64)"* ]] || fail "the window has no icon"

# The shape: the white corner is a hole, the pages are window.
point_at 2 2
eval "$(xdotool getmouselocation --shell)"
[ "$WINDOW" != "$WID" ] || fail "the white surround belongs to the window"
point_at 458 120
eval "$(xdotool getmouselocation --shell)"
[ "$WINDOW" = "$WID" ] || fail "the page does not belong to the window"
[ "$(screen_pixel $((WX + 2)) $((WY + 2)))" = "0,0,0" ] || fail "the white surround is drawn"
[ "$(screen_pixel $((WX + 458)) $((WY + 120)))" != "0,0,0" ] || fail "the page is not drawn"

# Dragging the background moves the window with the pointer.
point_at 100 60
xdotool mousedown 1
sleep 0.1
for step in 1 2 3 4 5; do
  xdotool mousemove $((WX + 100 + 8 * step)) $((WY + 60 + 5 * step))
  sleep 0.08
done
sleep 0.2
xdotool mouseup 1
sleep 0.2
OLD_X=$WX
OLD_Y=$WY
window_position
[ "$WX" = $((OLD_X + 40)) ] && [ "$WY" = $((OLD_Y + 25)) ] ||
  fail "a drag of 40,25 moved the window from $OLD_X,$OLD_Y to $WX,$WY"

# Dragging from a menu text moves nothing.
point_at 458 182
xdotool mousedown 1
sleep 0.1
xdotool mousemove $((WX + 462)) $((WY + 183))
sleep 0.2
xdotool mouseup 1
sleep 0.2
OLD_X=$WX
OLD_Y=$WY
window_position
[ "$WX" = "$OLD_X" ] && [ "$WY" = "$OLD_Y" ] || fail "a drag from a menu text moved the window"

# Esc ends the launcher: nothing saved, nothing started.
sleep 1.5  # the page change the drag's release may have asked for
point_at 300 200
xdotool key Escape
expect_launcher_exit
cmp -s "$SCRATCH/launcher.cfg" "$SCRATCH/original.cfg" || fail "Esc saved the configuration"
[ ! -f "$SCRATCH/recorded_args.txt" ] || fail "Esc started the game"

# The close area, after switching the row off: the change is not saved.
start_launcher
click_at 458 182  # "Settings"
sleep 1.5
click_at 458 $((200 - 15 + 12))  # the only row: off
sleep 0.3
click_at 574 33
expect_launcher_exit
cmp -s "$SCRATCH/launcher.cfg" "$SCRATCH/original.cfg" || fail "closing saved the configuration"
[ ! -f "$SCRATCH/recorded_args.txt" ] || fail "closing started the game"
echo "PASS"

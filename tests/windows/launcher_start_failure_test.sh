#!/usr/bin/env bash
# A program that cannot be started: Start keeps the book open, writes the reason on the
# main page (its pixels change below the entries) and starts nothing; Esc then ends the
# launcher with status 0.
source "$(dirname "$0")/../e2e/launcher_common.sh"
start_x

prepare_folder <<'CFG'
exe: ./no_such_game
lang: 1
var: Seaded Settings Alusta Start
a Esimene First Abi Help 1
CFG
start_launcher
page_area() { import -window root -crop "240x60+$((WX + 338))+$((WY + 258))" -depth 8 rgb:- | md5sum; }
before="$(page_area)"
click_at 458 212  # "Start"
sleep 2
kill -0 "$LAUNCHER_PID" 2>/dev/null || fail "the launcher ended although nothing was started"
[ ! -f "$SCRATCH/recorded_args.txt" ] || fail "something was started"
[ "$(page_area)" != "$before" ] || fail "the reason is not shown on the page"
point_at 300 200
xdotool key Escape
expect_launcher_exit
echo "PASS"

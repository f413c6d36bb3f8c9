#!/usr/bin/env bash
# The launcher's menu with a real pointer: a row clicked during the page fade stays as it
# was, a row clicked after the fade switches, the back arrow and the flags work, and the
# start entry starts "./game" (a recorder here) with the chosen words, rewriting the
# configuration only when something was changed.
source "$(dirname "$0")/launcher_common.sh"
start_x

ROW_TOP=$((200 - (3 * 30) / 2))  # three rows centred on y = 200
row_y() { echo $((ROW_TOP + 30 * $1 + 12)); }

prepare_folder <<'CFG'
exe: ./game
lang: 0
var: Seaded Settings Alusta Start
a Esimene First Abi Help 0
b Teine Second Abi Help 0
c Kolmas Third Abi Help 0
CFG
start_launcher

click_at 458 182           # "Seaded": the settings page fades in
click_at 458 "$(row_y 2)"  # during the fade, on "Alusta" of the fading page
sleep 2
[ ! -f "$SCRATCH/recorded_args.txt" ] || fail "a click during the fade started the game"
click_at 458 "$(row_y 1)"  # after the fade: row b on
click_at 458 57            # the back arrow
sleep 2
click_at $((462 + 14)) 366  # the second flag: language 1
click_at 458 212            # "Start"
wait_for_recording
expect_launcher_exit
[ "$(cat "$SCRATCH/recorded_args.txt")" = "$(printf './game\nb')" ] ||
  fail "the game got: $(tr '\n' ' ' <"$SCRATCH/recorded_args.txt")"
printf 'exe: ./game\r\nlang: 1\r\nvar: Seaded Settings Alusta Start\r\na Esimene First Abi Help 0\r\nb Teine Second Abi Help 1\r\nc Kolmas Third Abi Help 0\r\n' \
  >"$SCRATCH/expected.cfg"
cmp -s "$SCRATCH/launcher.cfg" "$SCRATCH/expected.cfg" ||
  fail "saved configuration: $(cat -A "$SCRATCH/launcher.cfg")"

# Nothing changed: the game starts with the saved words and the file is not touched.
prepare_folder <<'CFG'
# not rewritten
exe: ./game
lang: 0
var: Seaded Settings Alusta Start
a Esimene First Abi Help 1
b Teine Second Abi Help 0
CFG
cp "$SCRATCH/launcher.cfg" "$SCRATCH/original.cfg"
start_launcher
click_at 458 212  # "Alusta"
wait_for_recording
expect_launcher_exit
[ "$(cat "$SCRATCH/recorded_args.txt")" = "$(printf './game\na\nestonian')" ] ||
  fail "the game got: $(tr '\n' ' ' <"$SCRATCH/recorded_args.txt")"
cmp -s "$SCRATCH/launcher.cfg" "$SCRATCH/original.cfg" || fail "an unchanged file was rewritten"
echo "PASS"

#!/usr/bin/env bash
# What a player meets: --help and --version, an unknown option word named in the log, a
# machine without a sound device running the game silent, the window title the script
# sets, the developer keys a game can switch off, and a read-only game folder whose log
# goes to the per-user data folder.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_data_folder

# --- --help and --version print and exit 0, before anything is written
(cd "$SCRATCH" && ./game --help) >"$SCRATCH/help.txt" 2>&1 || e2e_fail "--help did not exit 0"
grep -q "^usage: game" "$SCRATCH/help.txt" || e2e_fail "--help printed no usage"
(cd "$SCRATCH" && ./game --version) >"$SCRATCH/version.txt" 2>&1 || e2e_fail "--version failed"
grep -qE "^game [0-9]+\.[0-9]+\.[0-9]+$" "$SCRATCH/version.txt" || e2e_fail "no version printed"
[ ! -e "$SCRATCH/log.txt" ] || e2e_fail "--help or --version wrote a log"

# --- an unknown word is named once and otherwise ignored
e2e_main_lua 'function step() end function redraw() end
function main() log("main ran") game_exit() end'
e2e_run_game 30 headless no_datafile windowd
assert_status_zero
assert_log_line "Unknown option word, ignored: windowd"
assert_log_line "main ran"

# --- F12 and the camera keys answer unless the game switches them off
printf '2 key_down F12\n3 key_up F12\n' >"$SCRATCH/f12.input"
for keys in true false; do
  e2e_main_lua "function step() end function redraw() end
function main() set(\"developer_keys\", $keys) end"
  e2e_run_game 30 headless no_datafile frames=5 input=f12.input
  assert_status_zero
  counts=$(grep -c "^OBJECT     count:" "$SCRATCH/log.txt")
  want=$([ "$keys" = true ] && echo 2 || echo 1)  # F12's and the one after shutdown
  [ "$counts" = "$want" ] || e2e_fail "developer_keys=$keys: $counts instance counts, not $want"
done

# --- no sound device: one flagged line, the game plays on silent; the window's title
e2e_start_xvfb
e2e_main_lua '
function step() end
function redraw() end
function main() set("title", "The Lost Key") log("no_sound is " .. tostring(get("no_sound"))) end'
rm -f "$SCRATCH/.asoundrc"  # no card and no null device: opening audio fails
convert -size 32x32 xc:red "PNG32:$SCRATCH/data/icon.png"
e2e_start_game no_datafile windowed
titled() {
  GAME_WINDOW="$(xdotool search --name '^The Lost Key$' 2>/dev/null | head -n1)"
  [ -n "$GAME_WINDOW" ] || ! kill -0 "$GAME_PID" 2>/dev/null
}
e2e_wait_until "$E2E_PATIENCE" titled || e2e_fail "the window never took the script's title"
[ -n "$GAME_WINDOW" ] || e2e_fail "the game ended before its window had the script's title"
# The window carries data/icon.png as its 32 x 32 icon
xprop -id "$GAME_WINDOW" _NET_WM_ICON | grep -q "Icon (32 x 32)" ||
  e2e_fail "the window has no icon from data/icon.png: $(xprop -id "$GAME_WINDOW" _NET_WM_ICON | head -c 200)"
rm -f "$SCRATCH/data/icon.png"
e2e_close_window
e2e_wait_game 30
assert_status_zero
assert_log_matches "^### BUG ### Failed to initialize audio! The game runs without sound, as with no_sound\.$"
assert_log_line "no_sound is true"
printf 'pcm.!default { type null }\n' >"$SCRATCH/.asoundrc"

# --- a game folder that cannot be written: the log goes to the per-user folder
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then
  e2e_main_lua 'function step() end function redraw() end
function main() log("main ran read-only") game_exit() end'
  rm -f "$SCRATCH/log.txt"
  xdg=$(mktemp -d /tmp/player_defaults_xdg.XXXXXX)  # outside the folder made read-only
  # A read-only bind of the folder over itself, in a mount namespace of its own: root too
  # is refused writing there.
  # As a player gets it: the archive beside the program, no "data" folder.
  "${BUILD_DIR}/tools/pack_data" "$SCRATCH" "$SCRATCH/drune.dat" >/dev/null || e2e_fail "packing failed"
  mv "$SCRATCH/data" "$SCRATCH/.data_aside"
  XDG_DATA_HOME="$xdg" unshare -m sh -c \
    'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && cd "$1" && exec ./game headless' \
    sh "$SCRATCH" >"$SCRATCH/.stdout" 2>&1 || e2e_fail "the read-only run failed: $(cat "$SCRATCH/.stdout")"
  mv "$SCRATCH/.data_aside" "$SCRATCH/data"
  name=$(basename "$SCRATCH")
  grep -qxF "main ran read-only" "$xdg/$name/log.txt" 2>/dev/null ||
    e2e_fail "no log in $xdg/$name: $(ls -R "$xdg" 2>&1)"
  grep -qF "go to $xdg/$name" "$SCRATCH/.stdout" || e2e_fail "standard error did not say where"
  [ ! -e "$SCRATCH/log.txt" ] || e2e_fail "a log was written into the read-only folder"
  rm -rf "$xdg"
else
  echo "SKIPPED: the read-only folder case needs root and mount namespaces"
fi
echo "PASS"

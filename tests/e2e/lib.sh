# Shared helpers for the end-to-end tests of the game program. Source it, then:
#   e2e_setup                  scratch folder (HOME with a null-sound .asoundrc), cleanup trap
#   e2e_start_xvfb [WxH]       private X server on a free display; exports DISPLAY
#   e2e_data_folder            data/ beside a copy of the game, fonts from the fixtures
#   e2e_main_lua 'lua text'    writes data/script/Main.lua
#   e2e_start_game words...    starts the game in the scratch folder (GAME_PID)
#   e2e_wait_window            waits for the game's window (GAME_WINDOW)
#   e2e_wait_game [seconds]    waits for the game to end; GAME_STATUS holds its exit code
#   e2e_run_game seconds words...   start and wait in one
#   assert_log_line TEXT / assert_no_log_line TEXT / assert_log_matches REGEX / assert_report
# Every assertion failure prints the log and exits 1.
# Environment from ctest: GAME_BIN, BUILD_DIR, SOURCE_DIR, E2E_DIR.

set -u

: "${GAME_BIN:?GAME_BIN must name the game program}"
: "${BUILD_DIR:?BUILD_DIR must name the build folder}"
FIXTURE_DIR="${FIXTURE_DIR:-${BUILD_DIR}/fixtures}"
# Sanitizer builds: leaks the display libraries keep for good are not the game's.
# Mesa unloads its driver with the display, before the leak check, leaving leaks no
# suppression can name: a sanitizer build keeps it loaded by preloading it.
if ldd "$GAME_BIN" 2>/dev/null | grep -q libasan; then
  export ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
  export LD_PRELOAD="/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so${LD_PRELOAD:+:$LD_PRELOAD}"
fi
export LSAN_OPTIONS="suppressions=${E2E_DIR}/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

SCRATCH=""
XVFB_PID=""
GAME_PID=""
GAME_STATUS=""
GAME_WINDOW=""

e2e_fail() {
  echo "FAIL: $*" >&2
  if [ -n "$SCRATCH" ] && [ -f "$SCRATCH/log.txt" ]; then
    echo "----- log.txt -----" >&2
    cat "$SCRATCH/log.txt" >&2
  fi
  if [ -n "$SCRATCH" ] && [ -s "$SCRATCH/.stdout" ]; then
    echo "----- program output -----" >&2
    tail -n 30 "$SCRATCH/.stdout" >&2
  fi
  exit 1
}

source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"

e2e_cleanup() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
    kill "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
  fi
  e2e_stop_xvfb
  [ -n "$SCRATCH" ] && rm -rf "$SCRATCH"
}

e2e_setup() {
  SCRATCH="$(mktemp -d /tmp/e2e_game.XXXXXX)"
  trap e2e_cleanup EXIT
  printf 'pcm.!default { type null }\n' >"$SCRATCH/.asoundrc"
  export HOME="$SCRATCH"
  # The program's folder must be the scratch folder: PhysFS follows /proc/self/exe.
  cp "$GAME_BIN" "$SCRATCH/game"
}

e2e_start_xvfb() {
  local size="${1:-1024x768}" fifo="$SCRATCH/.display"
  e2e_stop_xvfb
  : >"$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" 2>"$SCRATCH/.xvfb.log" &
  XVFB_PID=$!
  e2e_wait_until "$E2E_PATIENCE" e2e_display_written "$fifo" || e2e_fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fifo")"
  e2e_wait_until "$E2E_PATIENCE" e2e_display_answers || e2e_fail "Xvfb on $DISPLAY does not answer"
}

# The display number is complete once its line has ended: "1" alone may be the start of
# "12", and display 1 could be somebody else's server.
e2e_display_written() { [ "$(wc -l <"$1")" -ge 1 ]; }
e2e_display_answers() { xdotool getmouselocation >/dev/null 2>&1; }

e2e_stop_xvfb() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
  fi
}

# data/ with the fixed font and the text font of the test fixtures.
e2e_data_folder() {
  local font
  for font in fixed_font.tga Ombrin.otf; do
    [ -f "$FIXTURE_DIR/$font" ] || e2e_fail "fixture $FIXTURE_DIR/$font is missing (build the fixtures)"
  done
  mkdir -p "$SCRATCH/data/script"
  cp "$FIXTURE_DIR/fixed_font.tga" "$FIXTURE_DIR/Ombrin.otf" "$SCRATCH/data/"
}

e2e_main_lua() {
  mkdir -p "$SCRATCH/data/script"
  printf '%s\n' "$1" >"$SCRATCH/data/script/Main.lua"
}

e2e_start_game() {
  local try i
  for try in 1 2 3; do
    (cd "$SCRATCH" && exec ./game "$@") >"$SCRATCH/.stdout" 2>&1 &
    GAME_PID=$!
    # On a loaded machine the X connection made while Allegro starts is now and then
    # refused, which Allegro reports as a mouse it cannot install: start again then.
    for i in $(seq 1 10); do
      kill -0 "$GAME_PID" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$GAME_PID" 2>/dev/null && return 0
    grep -qxF "Failed to initialize the mouse!" "$SCRATCH/log.txt" 2>/dev/null || return 0
    wait "$GAME_PID"
    echo "note: X refused the game's connection; starting it again" >&2
  done
}

# Waits for the game to end; `seconds` (default 30) is what it should need when the machine
# is idle, and the limit allows four times that, at least E2E_PATIENCE.
e2e_wait_game() {
  local seconds="${1:-30}"
  local limit=$((seconds * 4 > E2E_PATIENCE ? seconds * 4 : E2E_PATIENCE))
  e2e_game_ended() { ! kill -0 "$GAME_PID" 2>/dev/null; }
  e2e_wait_until "$limit" e2e_game_ended || e2e_fail "the game did not end within $limit seconds"
  wait "$GAME_PID"
  GAME_STATUS=$?
  GAME_PID=""
}

e2e_run_game() {
  local seconds="$1"
  shift
  e2e_start_game "$@"
  e2e_wait_game "$seconds"
}

e2e_wait_window() {
  e2e_window_or_end() {
    GAME_WINDOW="$(xdotool search --name '^game$' 2>/dev/null | head -n1)"
    [ -n "$GAME_WINDOW" ] || ! kill -0 "$GAME_PID" 2>/dev/null
  }
  e2e_wait_until "$E2E_PATIENCE" e2e_window_or_end || e2e_fail "no game window appeared"
  [ -n "$GAME_WINDOW" ] || e2e_fail "the game ended before its window appeared"
  sleep 0.5  # let the first timer tick load the main script
}

# Asks the window to close as a window manager would (WM_DELETE_WINDOW); there is no
# window manager under Xvfb and xdotool only destroys windows outright.
e2e_close_window() {
  local tool="$SCRATCH/.close_window"
  if [ ! -x "$tool" ]; then
    cc -x c -o "$tool" - -lX11 <<'EOF' || e2e_fail "cannot build the window-closing helper"
#include <X11/Xlib.h>
#include <stdlib.h>
#include <string.h>
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  XEvent ev;
  memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = (Window)strtoul(argv[1], NULL, 0);
  ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, ev.xclient.window, False, NoEventMask, &ev);
  XCloseDisplay(d);
  return 0;
}
EOF
  fi
  "$tool" "$GAME_WINDOW" || e2e_fail "cannot send WM_DELETE_WINDOW"
}

# Holds a key for the given seconds in the game's window.
e2e_hold_key() {
  xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null
  xdotool keydown "$1"
  sleep "$2"
  xdotool keyup "$1"
}

assert_status_zero() {
  [ "$GAME_STATUS" = "0" ] || e2e_fail "exit status $GAME_STATUS, expected 0"
}

assert_status() {
  [ "$GAME_STATUS" = "$1" ] || e2e_fail "exit status $GAME_STATUS, expected $1"
}

# A run that ended on a fatal error exits with 1, any other run with 0.
assert_status_follows_log() {
  if grep -q "^### BUG ### Fatal error, code" "$SCRATCH/log.txt" 2>/dev/null; then
    assert_status 1
  else
    assert_status_zero
  fi
}

# The program's standard output and error (both go to one file) hold this line.
assert_output_line() {
  grep -qxF -- "$1" "$SCRATCH/.stdout" 2>/dev/null || e2e_fail "missing output line: $1"
}

assert_log_line() {
  grep -qxF -- "$1" "$SCRATCH/log.txt" 2>/dev/null || e2e_fail "missing log line: $1"
}

assert_no_log_line() {
  if grep -qxF -- "$1" "$SCRATCH/log.txt" 2>/dev/null; then e2e_fail "unexpected log line: $1"; fi
}

assert_log_matches() {
  grep -qE -- "$1" "$SCRATCH/log.txt" 2>/dev/null || e2e_fail "no log line matches: $1"
}

assert_no_log_match() {
  if grep -qE -- "$1" "$SCRATCH/log.txt" 2>/dev/null; then e2e_fail "a log line matches: $1"; fi
}

# The profile report of a finished run: twelve timers, the cost line and every instance
# count back at 0 after shutdown.
assert_report() {
  local name
  for name in FVV GET SET DRAW STEP REDRAW IDLE TRIGGER LUA "FLIP DISPLAY" LOADING "FINAL DRAW"; do
    assert_log_matches "^ *Timer $name took [0-9]+\.[0-9]{6} \(-?[0-9]+%\)$"
  done
  assert_log_matches '^Game ran at the cost of -?[0-9]+%\.$'
  for name in "LUA_STATE  " "LUA_THREAD " "OBJECT     " "VARSET     " "VARIABLE   " "VALUE      "; do
    assert_log_line "${name}count: 0"
  done
  assert_log_line "GAME singleton deleted."
}

assert_no_report() {
  assert_no_log_match '^ *Timer [A-Z ]+ took'
  assert_no_log_match 'Game ran at the cost'
}

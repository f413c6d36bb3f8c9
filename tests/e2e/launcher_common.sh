# Shared steps of the launcher's end-to-end tests (sourced, not run): a private X server,
# a scratch folder with the launcher, its configuration and a recorder as "./game", and
# a real pointer driven by xdotool. With LAUNCHER_PLATFORM=win32 the same steps drive the
# Windows build under Wine ($WINE, $WINEPREFIX): "launcher.exe" beside "game.exe".
set -euo pipefail

: "${BUILD_DIR:?BUILD_DIR must name the build folder}"
if [ "${LAUNCHER_PLATFORM:-}" = win32 ]; then
  : "${WINE:?WINE must name the Wine loader}" "${WINEPREFIX:?WINEPREFIX must name the prefix}"
  EXE=".exe"
  LAUNCHER_BIN="$BUILD_DIR/launcher/launcher.exe"
  RECORDER_BIN="$BUILD_DIR/tests/windows/game.exe"
  LAUNCHER_RUN=("$WINE" launcher.exe)
else
  EXE=""
  LAUNCHER_BIN="$BUILD_DIR/launcher/launcher"
  RECORDER_BIN="$BUILD_DIR/tests/launcher/launcher_recorder"
  LAUNCHER_RUN=(./launcher)
fi
# Sanitizer builds: memory errors and undefined behaviour still stop the launcher, but
# leak reports are off here. The OpenGL driver and SDL's D-Bus support leave blocks behind
# in libraries that are unloaded before the report, so they cannot be told apart by name;
# the launcher's own code is leak-checked by its unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
source "$(dirname "${BASH_SOURCE[0]}")/wait.sh"
WIN_W=635
WIN_H=400

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

XVFB_PID=""
LAUNCHER_PID=""
SCRATCH="$(mktemp -d /tmp/launcher_e2e.XXXXXX)"
cleanup() {
  if [ -n "$LAUNCHER_PID" ]; then
    kill "$LAUNCHER_PID" 2>/dev/null || true
    wait "$LAUNCHER_PID" 2>/dev/null || true
  fi
  # Wine's own processes end before their X server does.
  [ -n "$EXE" ] && "$(dirname "$WINE")/wineserver64" -k 2>/dev/null || true
  [ -n "$EXE" ] && "$(dirname "$WINE")/wineserver64" -w 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$SCRATCH"
}
trap cleanup EXIT

# Starts Xvfb on a free display (black root) and points DISPLAY at it.
start_x() {
  local fifo="$SCRATCH/display"
  mkfifo "$fifo"
  Xvfb -displayfd 4 -screen 0 1024x768x24 -br -nolisten tcp 4>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local number
  read -r -t "$E2E_PATIENCE" number <"$fifo" || fail "Xvfb did not start"
  export DISPLAY=":$number"
  x_answers() { xdotool getmouselocation >/dev/null 2>&1; }
  e2e_wait_until "$E2E_PATIENCE" x_answers || fail "Xvfb on $DISPLAY does not answer"
}

# Copies the launcher and the recorder (as ./game) into the scratch folder and writes
# launcher.cfg from stdin.
prepare_folder() {
  cp "$LAUNCHER_BIN" "$SCRATCH/launcher$EXE"
  cp "$RECORDER_BIN" "$SCRATCH/game$EXE"
  cat >"$SCRATCH/launcher.cfg"
  rm -f "$SCRATCH/recorded_args.txt"
}

# Runs the launcher in the scratch folder and waits for it to end.
run_launcher() {
  (cd "$SCRATCH" && exec "${LAUNCHER_RUN[@]}")
}

# Starts the launcher and waits for its window; sets WID, WX, WY.
start_launcher() {
  (cd "$SCRATCH" && exec "${LAUNCHER_RUN[@]}") &
  LAUNCHER_PID=$!
  WID=""
  launcher_window() {
    WID="$(xdotool search --onlyvisible --name '^launcher$' 2>/dev/null | head -1 || true)"
    [ -n "$WID" ]
  }
  e2e_wait_until "$E2E_PATIENCE" launcher_window || fail "the launcher's window did not appear"
  sleep 1  # the first frames
  window_position
}

window_position() {
  eval "$(xdotool getwindowgeometry --shell "$WID")"
  WX=$X
  WY=$Y
  [ "$WIDTH" = "$WIN_W" ] && [ "$HEIGHT" = "$WIN_H" ] || fail "window is ${WIDTH}x$HEIGHT"
}

# Moves the pointer to a point of the book (window coordinates).
point_at() {
  xdotool mousemove $((WX + $1)) $((WY + $2))
  sleep 0.1
}

# A click the launcher sees as a press in one frame and a release in a later one.
click_at() {
  point_at "$1" "$2"
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.15
}

# Waits for the launcher to end and fails unless it ended with status 0.
expect_launcher_exit() {
  launcher_ended() { ! kill -0 "$LAUNCHER_PID" 2>/dev/null; }
  e2e_wait_until "$E2E_PATIENCE" launcher_ended || fail "the launcher did not end"
  local status=0
  wait "$LAUNCHER_PID" || status=$?
  LAUNCHER_PID=""
  [ "$status" = 0 ] || fail "the launcher ended with status $status"
}

# Waits for the recorder's file.
wait_for_recording() {
  e2e_wait_until "$E2E_PATIENCE" test -f "$SCRATCH/recorded_args.txt" || fail "the game was not started"
}

# Colour of one screen pixel as "r,g,b".
screen_pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | tail -1 |
    sed -E 's/.*\(([0-9]+),([0-9]+),([0-9]+).*/\1,\2,\3/'
}

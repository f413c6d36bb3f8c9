#!/usr/bin/env bash
# Side by side: the same sprite scene in this engine and in LÖVE 11.4, both under one
# Xvfb with Mesa's rasteriser on one thread, FRAMES frames at N = 2,000 and 8,000 (or the
# sizes given), once with large sprites (frames of 32 x 32 pixels, where the rasteriser
# does most of the work) and once with small ones (8 x 8, where the per-sprite script
# path does). Prints each one's user CPU seconds for the whole run, its frames per second
# (start-up left out: the wall time of a one-frame run is taken off) and the ratio of
# user CPU, engine / LÖVE; under each row, the engine's listeners' mean cost a call from
# its own profile.
# With ROUNDS=K (1 by default) the whole table is run K times, the runs alternating, and
# a last table gives each row's median ratio: these machines are shared, and one round's
# ratio can be off by a fifth.
#   bench/peer/run.sh [BUILD_DIR] [N ...]        FRAMES=600, SIDES="32 8" by default
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build/release}" && pwd)"
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(2000 8000)
frames="${FRAMES:-600}"
rounds="${ROUNDS:-1}"
read -r -a sides <<<"${SIDES:-32 8}"
command -v love >/dev/null || { echo "needs LÖVE: apt-get install love" >&2; exit 1; }
[ -x "$build/game" ] || { echo "no game program in $build" >&2; exit 1; }

work="$(mktemp -d /tmp/peer_bench.XXXXXX)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The sheets: 8 x 8 frames of SIDE x SIDE pixels, a disc of its own colour in each.
make_sheet() {
  local side=$1 draw=() f x y
  for f in $(seq 0 63); do
    x=$((f % 8 * side + side / 2)) y=$((f / 8 * side + side / 2))
    draw+=(-fill "rgb($((f * 4)),$((255 - f * 4)),160)" -draw "circle $x,$y $x,$((y + side * 7 / 16))")
  done
  convert -size $((side * 8))x$((side * 8)) xc:none "${draw[@]}" "PNG32:$work/sheet$side.png"
}
for side in "${sides[@]}"; do make_sheet "$side"; done

# The engine's data folder: its fonts from the build's fixtures, the scene's scripts.
mkdir -p "$work/engine/data/gfx" "$work/engine/data/script"
cp "$build/fixtures/fixed_font.tga" "$build/fixtures/Ombrin.otf" "$work/engine/data/"
cp "$here"/engine_scene/script/*.lua "$work/engine/data/script/"
cp "$build/game" "$work/engine/game"
printf 'pcm.!default { type null }\n' >"$work/.asoundrc"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" LP_NUM_THREADS=1 HOME="$work"

# Runs a command; prints "user_seconds wall_seconds".
timed() {
  /usr/bin/time -f "%U %e" -o "$work/time" "$@" >"$work/out" 2>&1 || {
    echo "failed: $*" >&2
    tail -n 20 "$work/out" >&2
    exit 1
  }
  cat "$work/time"
}

printf '%-6s | %-6s | %-28s | %-28s | %s\n' sprite N "engine: user CPU s, fps" \
  "LÖVE 11.4: user CPU s, fps" "ratio (CPU)"
# Runs the engine, then LÖVE, on `n` sprites of `side` pixels for `f` frames; prints
# "eu ew lu lw".
run_pair() {
  local n="$1" f="$2" side="$3" eu ew lu lw
  printf 'N, FRAMES, SIDE = %d, %d, %d\n' "$n" "$f" "$side" >"$work/engine/data/script/scene.lua"
  cp "$work/sheet$side.png" "$work/engine/data/gfx/sheet.png"
  read -r eu ew < <(cd "$work/engine" && timed ./game no_datafile windowed no_sound)
  if grep -q "Fatal error" "$work/engine/log.txt"; then
    grep "BUG" "$work/engine/log.txt" >&2
    exit 1
  fi
  # The listeners' mean cost a call, from the engine's own profile.
  sed -nE 's/^ *Function (blob\.[a-z]+): .*, ([0-9.]+) us each.*/\1 \2 us/p' \
    "$work/engine/log.txt" | paste -sd, - | sed 's/,/, /g' >"$work/listeners"
  read -r lu lw < <(cd "$work" && timed love "$here/love_scene" "$n" "$f" "$work/sheet$side.png" "$side")
  echo "$eu $ew $lu $lw"
}

for round in $(seq 1 "$rounds"); do
  [ "$rounds" -gt 1 ] && echo "round $round of $rounds"
  for side in "${sides[@]}"; do
    for n in "${sizes[@]}"; do
      read -r _ ew1 _ lw1 < <(run_pair "$n" 1 "$side")
      read -r eu ew lu lw < <(run_pair "$n" "$frames" "$side")
      awk -v n="$n" -v f="$frames" -v side="${side}x$side" -v eu="$eu" -v ew="$ew" -v lu="$lu" \
        -v lw="$lw" -v ew1="$ew1" -v lw1="$lw1" 'BEGIN {
        printf "%-6s | %-6d | %8.2f s, %6.1f fps         | %8.2f s, %6.1f fps         | %.2f\n",
          side, n, eu, (f - 1) / (ew - ew1), lu, (f - 1) / (lw - lw1), eu / lu }'
      printf '%-6s   %-6s   engine listeners a call: %s\n' "" "" "$(cat "$work/listeners")"
      awk -v eu="$eu" -v lu="$lu" 'BEGIN { printf "%.4f\n", eu / lu }' >>"$work/ratios_${side}_$n"
    done
  done
done

if [ "$rounds" -gt 1 ]; then
  printf '\n%-6s | %-6s | %s\n' sprite N "median ratio (CPU) of $rounds rounds, and the range"
  for side in "${sides[@]}"; do
    for n in "${sizes[@]}"; do
      sort -n "$work/ratios_${side}_$n" | awk -v side="${side}x$side" -v n="$n" '
        { r[NR] = $1 }
        END {
          m = NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
          printf "%-6s | %-6d | %.2f (%.2f to %.2f)\n", side, n, m, r[1], r[NR]
        }'
    done
  done
fi

#!/usr/bin/env bash
# What the debugger costs the peer sprite scene, side by side in one run: the scene with
# no server, with a client attached and no breakpoints, and with one breakpoint in a
# script the scene never runs. Each is run ROUNDS times in turn; the median and the
# least user CPU seconds and their ratios to the run without a server are printed (on a
# shared machine the least is the steadier figure). Then the time from a
# breakpoint being hit to the client's "stopped" event, measured as continue -> stopped
# on a small headless game stopped in every frame (the frame's own work included).
#   bench/peer/debug_cost.sh [BUILD_DIR]    N=2000 FRAMES=600 SIDE=8 ROUNDS=5 by default
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build/release}" && pwd)"
n="${N:-2000}" frames="${FRAMES:-600}" side="${SIDE:-8}" rounds="${ROUNDS:-5}"
[ -x "$build/game" ] || { echo "no game program in $build" >&2; exit 1; }

work="$(mktemp -d /tmp/debug_bench.XXXXXX)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The scene of run.sh: a sheet of 8 x 8 discs, the engine's scene scripts.
draw=()
for f in $(seq 0 63); do
  x=$((f % 8 * side + side / 2)) y=$((f / 8 * side + side / 2))
  draw+=(-fill "rgb($((f * 4)),$((255 - f * 4)),160)" -draw "circle $x,$y $x,$((y + side * 7 / 16))")
done
game_dir="$work/engine"
mkdir -p "$game_dir/data/gfx" "$game_dir/data/script"
convert -size $((side * 8))x$((side * 8)) xc:none "${draw[@]}" "PNG32:$game_dir/data/gfx/sheet.png"
cp "$build/fixtures/fixed_font.tga" "$build/fixtures/Ombrin.otf" "$game_dir/data/"
cp "$here"/engine_scene/script/*.lua "$game_dir/data/script/"
cp "$build/game" "$game_dir/game"
printf 'N, FRAMES, SIDE = %d, %d, %d\n' "$n" "$frames" "$side" >"$game_dir/data/script/scene.lua"
printf 'pcm.!default { type null }\n' >"$work/.asoundrc"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" LP_NUM_THREADS=1 HOME="$work"

# One run of the scene; prints its user CPU seconds. `mode`: off, attached or unused.
run_scene() {
  local mode="$1" client=""
  rm -f "$game_dir/log.txt"
  local words=(no_datafile windowed no_sound)
  [ "$mode" = off ] || words+=(debug=0 debug_wait)
  (cd "$game_dir" && /usr/bin/time -f "%U" -o "$work/time" ./game "${words[@]}" >/dev/null 2>&1) &
  local game=$!
  if [ "$mode" != off ]; then
    python3 "$here/debug_attach.py" "$game_dir" "$([ "$mode" = unused ] && echo unused || echo none)" &
    client=$!
  fi
  wait "$game"
  [ -z "$client" ] || wait "$client"
  grep -q "Fatal error" "$game_dir/log.txt" && { grep BUG "$game_dir/log.txt" >&2; exit 1; }
  cat "$work/time"
}

declare -A seconds
for _ in $(seq 1 "$rounds"); do
  for mode in off attached unused; do seconds[$mode]+="$(run_scene "$mode") "; done
done
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
least() { tr ' ' '\n' <<<"$1" | grep . | sort -n | head -n1; }
off=$(median "${seconds[off]}")
off_least=$(least "${seconds[off]}")
printf 'peer scene, %d sprites of %dx%d, %d frames, median of %d (user CPU s)\n' "$n" "$side" \
  "$side" "$frames" "$rounds"
for mode in off attached unused; do
  m=$(median "${seconds[$mode]}")
  l=$(least "${seconds[$mode]}")
  awk -v mode="$mode" -v m="$m" -v off="$off" -v l="$l" -v ol="$off_least" -v all="${seconds[$mode]}" \
    'BEGIN { printf "  %-9s median %6.2f s (ratio %.3f), least %6.2f s (ratio %.3f)   (%s)\n",
             mode, m, m / off, l, l / ol, all }'
done

# Breakpoint to "stopped": a headless game of ten sprites stopped in its step function
# every frame, so that the frame's own work is small beside what is measured.
rm -f "$game_dir/log.txt"
printf 'N, FRAMES, SIDE = %d, %d, %d\n' 10 100000 "$side" >"$game_dir/data/script/scene.lua"
(cd "$game_dir" && exec ./game no_datafile headless debug=0 debug_wait >"$work/latency.out" 2>&1) &
game=$!
python3 "$here/debug_attach.py" "$game_dir" latency 100 >"$work/latency" || true
kill "$game" 2>/dev/null || true
status=0
wait "$game" || status=$?
[ -s "$work/latency" ] || { echo "the latency run failed ($status):" >&2; tail -n 20 "$work/latency.out" >&2; exit 1; }
read -r median_ms max_ms <"$work/latency"
printf 'breakpoint to stopped event (continue -> stopped, 100 rounds): median %s ms, max %s ms\n' \
  "$median_ms" "$max_ms"

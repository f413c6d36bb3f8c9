#!/usr/bin/env bash
# Start-up of the exported demo against the build tree's game: both run `game headless
# frames=1` (start, load the demo's archive and scripts, draw one frame, shut down) from a
# folder holding the program and drune.dat, one after the other RUNS times each, so a busy
# moment of the machine falls on both. Prints the median wall time of each in
# milliseconds and the ratio exported / build tree (above 1: the bundle starts slower),
# then the bundle's size packed and unpacked.
#   bench/export_start.sh [BUILD_DIR] [RUNS]     RUNS is 21 by default
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build/release}" && pwd)"
runs="${2:-21}"
[ -x "$build/tools/export" ] || { echo "no tools/export in $build" >&2; exit 1; }
[ -f "$build/demo/drune.dat" ] || { echo "no demo/drune.dat in $build (build the demo)" >&2; exit 1; }

work="$(mktemp -d /tmp/export_start.XXXXXX)"
trap 'rm -rf "$work"' EXIT
"$build/tools/export" "$build/demo/data" "$work/out" >/dev/null
mkdir "$work/bundle" "$work/tree"
tar -xzf "$work/out/demo.tar.gz" -C "$work/bundle"
cp "$build/game" "$build/demo/drune.dat" "$work/tree/"
printf 'pcm.!default { type null }\n' >"$work/.asoundrc"

# Milliseconds of one run, from its folder.
one_run() {
  local start end
  start=$(date +%s%N)
  (cd "$1" && HOME="$work" DISPLAY= exec ./game headless frames=1) >/dev/null 2>&1 ||
    { echo "the game in $1 failed" >&2; exit 1; }
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

median_ms() {
  sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'
}

one_run "$work/tree" >/dev/null  # the first run of all pays for a cold page cache
one_run "$work/bundle/demo" >/dev/null
: >"$work/tree.times"
: >"$work/bundle.times"
for _ in $(seq 1 "$runs"); do
  one_run "$work/tree" >>"$work/tree.times"
  one_run "$work/bundle/demo" >>"$work/bundle.times"
done
tree_ms="$(median_ms <"$work/tree.times")"
bundle_ms="$(median_ms <"$work/bundle.times")"
echo "start to the first frame and out, median of $runs runs each (game headless frames=1):"
printf '  build tree  %8s ms\n' "$tree_ms"
printf '  exported    %8s ms\n' "$bundle_ms"
awk -v a="$bundle_ms" -v b="$tree_ms" 'BEGIN { printf "  ratio exported / build tree: %.2f\n", a / b }'
packed=$(stat -c %s "$work/out/demo.tar.gz")
unpacked=$(du -sb "$work/bundle/demo" | cut -f1)
libs=$(du -sb "$work/bundle/demo/lib" | cut -f1)
echo "bundle: $(awk -v b="$packed" 'BEGIN { printf "%.1f", b / 1e6 }') MB packed (demo.tar.gz)," \
  "$(awk -v b="$unpacked" 'BEGIN { printf "%.1f", b / 1e6 }') MB unpacked," \
  "of which lib/ $(awk -v b="$libs" 'BEGIN { printf "%.1f", b / 1e6 }') MB in $(ls "$work/bundle/demo/lib" | wc -l) libraries"

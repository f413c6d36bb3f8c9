#!/usr/bin/env bash
# Runs one Windows test program under Wine in a scratch folder, with the recorder beside
# it as "game.exe"; the program's exit status is the test's.
set -euo pipefail
: "${WINEPREFIX:?}" "${WINE:?}"
SCRATCH="$(mktemp -d /tmp/wine_check.XXXXXX)"
trap 'rm -rf "$SCRATCH"' EXIT
cp "$1" "$SCRATCH/check.exe"
cp "$2" "$SCRATCH/game.exe"
cd "$SCRATCH"
WINESERVER="$(dirname "$WINE")/wineserver64"
# The X screen stays until every Wine process of the prefix has ended.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c \
  '"$0" check.exe; status=$?; "$1" -w; exit $status' "$WINE" "$WINESERVER"

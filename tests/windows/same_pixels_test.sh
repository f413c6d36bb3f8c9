#!/usr/bin/env bash
# The Windows launcher decodes and composes exactly the pixels the Linux one does: the
# digests of the Windows program under Wine equal those of the native build's program.
set -euo pipefail
: "${WINEPREFIX:?}" "${WINE:?}" "${NATIVE_BUILD_DIR:?}"
NATIVE="$NATIVE_BUILD_DIR/tests/launcher/launcher_pixel_digest"
[ -x "$NATIVE" ] || { echo "FAIL: build the native launcher first ($NATIVE is missing)"; exit 1; }
WINESERVER="$(dirname "$WINE")/wineserver64"
native="$("$NATIVE")"
windows="$("$WINE" "$1" | tr -d '\r')"
"$WINESERVER" -w
if [ "$native" != "$windows" ]; then
  diff <(echo "$native") <(echo "$windows") || true
  echo "FAIL: the Windows build decodes other pixels"
  exit 1
fi
echo "$windows"
echo "PASS"

#!/usr/bin/env bash
# Makes the Wine prefix the Windows tests share ("create"; the first start of Wine takes
# half a minute) or ends its server and removes it ("remove").
set -euo pipefail
: "${WINEPREFIX:?}" "${WINE:?}"
WINESERVER="$(dirname "$WINE")/wineserver64"
[ -x "$WINESERVER" ] || WINESERVER="$(dirname "$WINE")/wineserver"

case "${1:-}" in
  create)
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    # Without a display Wine's set-up would try to reach one; give it a screen of its own.
    xvfb-run -a -s "-screen 0 1024x768x24" "$WINE" wineboot --init
    "$WINESERVER" -w
    [ -f "$WINEPREFIX/system.reg" ] || { echo "FAIL: no Wine prefix was made"; exit 1; }
    ;;
  remove)
    [ -d "$WINEPREFIX" ] && "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
    ;;
  *)
    echo "usage: wine_prefix.sh create|remove" >&2
    exit 2
    ;;
esac

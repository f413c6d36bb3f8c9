#!/usr/bin/env bash
# The debugger with a window: a script stopped at a breakpoint leaves the last frame on
# the screen under a "paused" banner, and the window still answers: closing it while the
# script is stopped ends the game and tells the client.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_start_xvfb
e2e_data_folder
e2e_main_lua 'local frames = 0
function main() end
function step()
  frames = frames + 1
  if frames == 10 then
    log("frame ten") --@stop
  end
end
function redraw()
  set_color(0, 0, 255, 255)
  draw_filled_rectangle(0, 0, 800, 600)
end'

pixel() {  # file x y -> "r g b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

e2e_start_game no_datafile windowed no_sound debug=0 debug_wait
python3 - "$SCRATCH" >"$SCRATCH/.client" 2>&1 <<'PY' &
import os, sys
sys.path.insert(0, os.environ["E2E_DIR"])
from dap_client import DapClient, port_from_log
scratch = sys.argv[1]
main = os.path.join(scratch, "data", "script", "Main.lua")
line = [n for n, l in enumerate(open(main), 1) if "--@stop" in l][0]
dap = DapClient(port_from_log(os.path.join(scratch, "log.txt")))
dap.request("initialize", {})
dap.request("setBreakpoints", {"source": {"path": main}, "breakpoints": [{"line": line}]})
dap.request("configurationDone")
dap.wait_event("stopped")
open(os.path.join(scratch, ".stopped"), "w").close()
dap.wait_event("terminated")
print("terminated")
PY
client_pid=$!
e2e_stopped() { [ -f "$SCRATCH/.stopped" ]; }
e2e_wait_until "$E2E_PATIENCE" e2e_stopped || e2e_fail "the game did not stop at the breakpoint"
e2e_wait_window
shot="$SCRATCH/paused.png"
e2e_banner_shown() {
  import -window "$GAME_WINDOW" "$shot" 2>/dev/null && [ "$(pixel "$shot" 5 3 | cut -d" " -f1-2)" = "150 20" ]
}
e2e_wait_until "$E2E_PATIENCE" e2e_banner_shown || e2e_fail "no paused banner: $(pixel "$shot" 5 3)"
[ "$(pixel "$shot" 400 400)" = "0 0 255" ] || e2e_fail "the last frame is gone: $(pixel "$shot" 400 400)"
assert_no_log_line "frame ten"

e2e_close_window
e2e_wait_game 60
wait "$client_pid" || { cat "$SCRATCH/.client" >&2; e2e_fail "the client did not hear the game end"; }
assert_status_zero
assert_report

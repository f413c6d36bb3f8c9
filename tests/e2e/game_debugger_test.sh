#!/usr/bin/env bash
# The debugger: a client (tests/e2e/debugger_session.py) drives a headless game through a
# whole session; then a client that sends garbage, or vanishes while the game is
# stopped, leaves the game running to its end.
source "${E2E_DIR}/lib.sh"
unset DISPLAY
e2e_setup
e2e_data_folder
cp "${E2E_DIR}/debugger/Main.lua" "${E2E_DIR}/debugger/thing.lua" "$SCRATCH/data/script/"

start_debugged() {  # words...
  rm -f "$SCRATCH/log.txt"
  e2e_start_game no_datafile headless debug=0 "$@"
}

# --- A whole session.
start_debugged debug_wait
python3 "${E2E_DIR}/debugger_session.py" "$SCRATCH" || e2e_fail "the debugging session failed"
e2e_wait_game 60
assert_status_zero
assert_log_matches '^Debugger: listening on 127\.0\.0\.1:[0-9]+$'
assert_log_line "Debugger: client connected"
assert_report

# --- Bad clients: the game runs on to its end each time.
start_debugged debug_wait
python3 - "$SCRATCH" <<'PY' || e2e_fail "the bad-client session failed"
import os, sys
sys.path.insert(0, os.environ["E2E_DIR"])
from dap_client import DapClient, port_from_log
port = port_from_log(os.path.join(sys.argv[1], "log.txt"))
# Out of order: a request before initialize gets an error response.
dap = DapClient(port)
answer = dap.request("threads", expect_success=False)
assert not answer["success"], answer
# Not JSON: the connection is closed.
dap.send_raw(b"Content-Length: 5\r\n\r\nhello")
assert dap.closed()
# Oversized: closed without the game reading the body.
dap = DapClient(port)
dap.send_raw(b"Content-Length: 99999999999\r\n\r\n")
assert dap.closed()
# A client that stops the game at a breakpoint and vanishes.
dap = DapClient(port)
dap.request("initialize", {})
main = os.path.join(sys.argv[1], "data", "script", "Main.lua")
line = [n for n, l in enumerate(open(main), 1) if "--@worker_call" in l][0]
dap.request("setBreakpoints", {"source": {"path": main}, "breakpoints": [{"line": line}]})
dap.request("configurationDone")
dap.wait_event("stopped")
dap.close()
PY
e2e_wait_game 60
assert_status_zero
assert_log_line "Debugger: client left: unreadable message (a message longer than the 1048576 bytes allowed)"
assert_log_line "Debugger: client left: a message that is not a JSON object"
# The one that vanished while stopped is dropped as well: its breakpoints go with it.
assert_log_line "Debugger: client left"
assert_report

# --- Without the option words there is no server.
rm -f "$SCRATCH/log.txt"
e2e_run_game 60 no_datafile headless
assert_status_zero
assert_no_log_match '^Debugger:'

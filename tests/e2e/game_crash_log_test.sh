#!/usr/bin/env bash
# A game killed in the middle of a run (a crash inside a library looks the same to the
# log) leaves "log.txt" holding what was written before: the flagged line at once, the
# ordinary lines of every finished frame.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_start_xvfb
e2e_data_folder
e2e_main_lua '
function start() end
function main()
  instance_create("Nobody")
  local frame = 0
  while true do
    frame = frame + 1
    log("frame line " .. frame)
    coroutine.yield()
  end
end
function step() end
function redraw() end'

log_holds() { grep -qxF "$1" "$SCRATCH/log.txt" 2>/dev/null; }

for signal in KILL SEGV; do
  rm -f "$SCRATCH/log.txt"
  e2e_start_game no_datafile windowed
  e2e_wait_until "$E2E_PATIENCE" log_holds "frame line 5" ||
    e2e_fail "ordinary lines did not reach the log while the game ran"
  kill -s "$signal" "$GAME_PID"
  wait "$GAME_PID" 2>/dev/null
  GAME_PID=""
  assert_log_line "### BUG ### Object prototype for Nobody missing!"
  assert_log_line "frame line 1"
  assert_log_line "frame line 5"
done
echo "PASS"

#!/usr/bin/env bash
# Script failures the engine must survive, and those that stop the game with code 1 and
# the report: a failing listener, metadata or redraw, an error in the first resume of a
# coroutine, a syntax error in Main.lua (main never runs), and a reload meeting a syntax
# error (its code is copied to the global "error_code").
source "${E2E_DIR}/lib.sh"
unset DISPLAY  # headless runs: scripts and log only, no display
e2e_setup
e2e_data_folder
printf 'bad = {}\nfunction bad.metadata(id) error("metadata failed") end\n' >"$SCRATCH/data/script/bad.lua"
printf 'broken = {}\nfunction broken.metadata(id) end\n' >"$SCRATCH/data/script/broken.lua"

run_case() {  # name, Main.lua text, expected log regex
  rm -f "$SCRATCH/log.txt"
  e2e_main_lua "function redraw() end function step() end $2"
  e2e_run_game 30 headless no_datafile
  assert_status_follows_log
  assert_log_matches "$3"
  assert_report
}

FATAL='^### BUG ### Fatal error, code 1\. Shutting down\.$'

run_case listener '
function main()
  register_object("Bad", "broken.lua") register_script("broken")
  local id = instance_create("Bad")
  register_event(id, "boom", "missing")
  trigger_all("boom")
end' "^### BUG ### error running function .broken\.missing' \(Main\): "
assert_log_matches "$FATAL"

run_case metadata '
function main() register_object("Bad", "bad.lua") register_script("bad") instance_create("Bad") end' \
  "^### BUG ### error running function .bad\.metadata' \(Main\): .*metadata failed"
assert_log_matches "$FATAL"

run_case redraw 'function main() end function redraw() error("no picture") end' \
  "^### BUG ### error running function .redraw' \(Main\): .*no picture"

run_case redraw_yield 'function main() end function redraw() coroutine.yield() end' \
  "^### BUG ### error running function .redraw' \(Main\): attempt to yield"

run_case first_resume 'function main() error("at once") end' \
  "^### BUG ### error running function .main' \(Main\): .*at once"

run_case later_resume '
n = 0
function main() coroutine.yield() error("later") end
function step() n = n + 1 if n == 5 then log("survived") game_exit() end end' \
  "^### BUG ### Lua step error: .*later"
assert_log_line "survived"
assert_no_log_match "Fatal error"

run_case call_failure '
function oops() error("inside call") end
function main() call("Main", "oops", 0) log("call survived") game_exit() end' \
  "^### BUG ### error running function .oops': .*inside call"
assert_log_line "call survived"

run_case syntax 'function main() log("main ran") end function (' \
  "^### BUG ### LUA_STATE: Syntax error loading data/script/Main\.lua!"
assert_no_log_line "main ran"
assert_log_matches "$FATAL"

printf 'broken = {\n' >"$SCRATCH/data/script/broken.lua"
run_case reload '
function main()
  printf = nil
  register_object("Broken", "broken.lua")
  reload_scripts()
  log("error_code is " .. get("error_code"))
end' "^Reloading all scripts:$"
assert_log_line "error_code is 1"
assert_log_matches "$FATAL"

# A fatal code set in the frame that game_exit ends: the line still says it.
run_case fatal_then_exit '
function main() image_dimentions("no such image") game_exit() end' \
  "^### BUG ### Attemting to find dimentions of image: .no such image.\. Not found!$"
assert_log_matches "$FATAL"

#!/usr/bin/env bash
# The mistakes a new game author makes first, each logged with the file and line and a
# traceback naming the function: a typo in redraw, a wrong argument kind, a failure after
# a coroutine yielded, and a run-time error in a script file's top-level code (logged,
# not fatal). The value a script function raises stays its fixed message.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_start_xvfb
e2e_data_folder

run_case() {  # Main.lua text
  rm -f "$SCRATCH/log.txt"
  e2e_main_lua "$1"
  e2e_run_game 30 windowed no_datafile
  assert_status_follows_log
  assert_report
}

TAB=$'\t'

# A typo in a function name inside redraw (line 5).
run_case '-- Main.lua
function main() end
function step() end
function redraw()
  draw_imgae(1, 2, 3)
end'
assert_log_matches "^### BUG ### error running function .redraw' \(Main\): data/script/Main\.lua:5: attempt to call global 'draw_imgae'"
assert_log_matches "^### BUG ### in .redraw', stack traceback:$"
assert_log_matches "^${TAB}data/script/Main\.lua:5: in function"

# A wrong argument kind in the first resume of main (line 3): the message is the fixed
# one, the traceback gives the place, and a script catching it sees exactly that text.
run_case '-- Main.lua
function main()
  local ok, msg = pcall(set, {}, "x", 1) log("caught: " .. msg)
  set({}, "x", 1)
end
function step() end
function redraw() end'
assert_log_line "caught: incorrect arguments"
assert_log_line "### BUG ### error running function \`main' (Main): incorrect arguments"
assert_log_matches "^### BUG ### in .main', stack traceback:$"
assert_log_matches "^${TAB}\[C\]: in function 'set'"
assert_log_matches "^${TAB}data/script/Main\.lua:4: in function"

# A failure after the coroutine yielded (line 4): the game goes on without it.
run_case '-- Main.lua
function main()
  coroutine.yield()
  get("x", "y", 3)
end
n = 0
function step() n = n + 1 if n == 5 then log("went on") game_exit() end end
function redraw() end'
assert_log_line "### BUG ### Lua step error: incorrect arguments"
assert_log_matches "^### BUG ### in .main', stack traceback:$"
assert_log_matches "^${TAB}data/script/Main\.lua:4: in function"
assert_log_line "went on"
assert_no_log_match "Fatal error"

# A run-time error in the top-level code of a prototype's script (line 4): logged with
# its file, not fatal; what ran before it stays defined.
printf 'hero = {}\nfunction hero.metadata(id) end\nlocal spot = nil\nhero.x = spot.x\n' \
  >"$SCRATCH/data/script/hero.lua"
run_case '-- Main.lua
function main()
  register_object("Hero", "hero.lua") register_script("hero")
  if hero.metadata then log("hero defined") end
  game_exit()
end
function step() end
function redraw() end'
assert_log_line "### BUG ### LUA_STATE: Run-time error loading data/script/hero.lua!"
assert_log_matches "^### BUG ### Error message: data/script/hero\.lua:4: attempt to index local 'spot'"
assert_log_matches "^### BUG ### in .data/script/hero\.lua', stack traceback:$"
assert_log_matches "^${TAB}data/script/hero\.lua:4: in main chunk"
assert_log_line "data/script/hero.lua loaded."
assert_log_line "hero defined"
assert_no_log_match "Fatal error"

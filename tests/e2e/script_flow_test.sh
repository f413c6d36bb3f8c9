#!/usr/bin/env bash
# The real game runs scripts through its loop: listeners in registration order whatever
# the name case, draw listeners deepest first and only for the current room, prototypes
# with metadata and CREATE, coroutines resumed once per frame, call from a coroutine,
# game over purging every coroutine before "start", and game_exit ending with the report.
source "${E2E_DIR}/lib.sh"
unset DISPLAY  # headless runs: scripts and log only, no display
e2e_setup
e2e_data_folder

cat >"$SCRATCH/data/script/thing.lua" <<'LUA'
thing = {}
function thing.metadata(id)
  log("metadata " .. get(id, "object_index"))
  register_event(id, "CREATE", "created")
end
function thing.created(id) log("created") end
function thing.click(id, t) log("click " .. get(id, "label") .. " " .. tostring(t and t.n)) end
function thing.draw(id) log("draw " .. get(id, "label")) end
LUA

e2e_main_lua '
frames = 0
draws = 0
function main()
  register_object("Thing", "thing.lua")
  register_script("thing")
  local ids = {}
  for i, entry in ipairs({ {"far", 10, 2}, {"near", 0, 2}, {"middle", 5, 2}, {"away", 1, 3} }) do
    local id = instance_create("Thing")
    set(id, "label", entry[1]) set(id, "depth", entry[2]) set(id, "room", entry[3])
    register_event(id, "DRAW", "draw")
    ids[entry[1]] = id
  end
  set("room_id", 2)
  register_event(ids.middle, "Poke", "click")
  register_event(ids.far, "POKE", "click")
  trigger_all("poke", { n = 3 })
  trigger("poke", ids.far)
  for i = 1, 3 do log("main resumed " .. i) coroutine.yield() end
  call("Main", "child", 0)
  log("main done")
end
function child()
  log("child first") coroutine.yield() log("child second")
  game_over()
  coroutine.yield()
  log("child after game over")
end
function start() log("start ran") coroutine.yield() log("start again") game_exit() end
function step() frames = frames + 1 end
function redraw() draws = draws + 1 end'

e2e_run_game 30 headless no_datafile
assert_status_zero
assert_log_line "Registred a new object prototype: Thing (thing.lua), ns=thing"
assert_log_line "data/script/thing.lua loaded."
[ "$(grep -cx created "$SCRATCH/log.txt")" = 4 ] || e2e_fail "CREATE listeners did not run once per instance"
assert_log_matches "^metadata [0-9]+$"
assert_log_line "Registred a new event: Poke"
assert_no_log_line "Registred a new event: POKE"
# Listener order, then the targeted trigger without a table.
grep -E '^click ' "$SCRATCH/log.txt" | head -3 >"$SCRATCH/clicks"
printf 'click middle 3\nclick far 3\nclick far nil\n' | diff - "$SCRATCH/clicks" >/dev/null ||
  e2e_fail "listener order: $(cat "$SCRATCH/clicks")"
# The first frame draws deepest first and skips the object of room 3.
grep -E '^draw ' "$SCRATCH/log.txt" | head -3 >"$SCRATCH/draws"
printf 'draw far\ndraw middle\ndraw near\n' | diff - "$SCRATCH/draws" >/dev/null ||
  e2e_fail "draw order: $(cat "$SCRATCH/draws")"
assert_no_log_line "draw away"
for i in 1 2 3; do assert_log_line "main resumed $i"; done
assert_log_line "child first"
assert_log_line "child second"
assert_log_line "main done"
assert_log_line "start ran"
assert_log_line "start again"
assert_no_log_line "child after game over"
assert_no_log_match "BUG"
assert_report

#!/usr/bin/env bash
# The real game saves in the middle of a scripted scene, changes everything, loads from
# inside a listener at the end of that frame ("loaded" runs, the scene's coroutine does
# not come back, ids stay and none is reused), then a second run loads the same save.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_start_xvfb
e2e_data_folder

cat >"$SCRATCH/data/script/thing.lua" <<'LUA'
thing = {}
function thing.metadata(id) end
function thing.restore(id) log("load asked " .. tostring(load_game("slot"))) end
LUA
cat >"$SCRATCH/data/script/node.lua" <<'LUA'
node = { metadata = function(id) end }
LUA

PROTOTYPES='
function prototypes()
  register_object("Thing", "thing.lua") register_script("thing")
  register_object("Node", "node.lua") register_script("node")
end
function report(who)
  log(who .. " steps " .. get(hero, "steps") .. " chapter " .. progress.chapter ..
      " cycle " .. tostring(progress.seen.me == progress))
  log(who .. " room " .. get("room_id") .. " bag " .. ds_list_size(bag) .. " " ..
      ds_list_find_value(bag, 0) .. " yard " .. tostring(is_valid(yard)) ..
      " exits " .. #node_exits(hall) .. " extra " .. tostring(extra))
end'

e2e_main_lua "$PROTOTYPES"'
function main()
  prototypes()
  hero = instance_create("Thing")
  hall = node_create("hall", 100, 200, 0)
  yard = node_create("yard", 300, 200, 0)
  node_connect(hall, yard) node_insert(hall, hero)
  set(hall, "room", 1) set(yard, "room", 1) set("room_id", 1)
  bag = ds_list_create() ds_list_add(bag, "lamp")
  register_event(hero, "RESTORE", "restore")
  progress = { chapter = 2, seen = {} }
  progress.seen.me = progress
  for i = 1, 3 do set(hero, "steps", i) coroutine.yield() end
  log("saved " .. tostring(save_game("slot")))
  set(hero, "steps", 99) progress.chapter = 9 instance_destroy(yard)
  ds_list_insert(bag, 0, "rope") set("room_id", 4)
  extra = instance_create("Thing")
  log("extra id " .. extra)
  trigger_all("RESTORE")
  log("same frame steps " .. get(hero, "steps"))
  coroutine.yield()
  log("main after the load")
end
function loaded()
  report("loaded")
  log("new id " .. instance_create("Thing"))
  coroutine.yield()
  game_exit()
end
function start() log("start ran") end
function step() end
function redraw() end'

e2e_run_game 60 windowed no_datafile
assert_status_zero
assert_log_line "saved true"
assert_log_line "load asked true"
assert_log_line "same frame steps 99"
assert_log_line "Game loaded from saves/slot.sav."
assert_log_line "loaded steps 3 chapter 2 cycle true"
assert_log_line "loaded room 1 bag 1 lamp yard true exits 1 extra nil"
assert_no_log_line "main after the load"
assert_no_log_line "start ran"
assert_no_log_match "BUG"
extra=$(sed -n 's/^extra id //p' "$SCRATCH/log.txt")
new=$(sed -n 's/^new id //p' "$SCRATCH/log.txt")
[ -n "$extra" ] && [ -n "$new" ] && [ "$new" -gt "$extra" ] ||
  e2e_fail "an id was handed out again after the load (extra $extra, new $new)"
[ -f "$SCRATCH/saves/slot.sav" ] || e2e_fail "no saves/slot.sav beside log.txt"
assert_report

# A new run of the game loads the save its scripts did not make in this run.
e2e_main_lua "$PROTOTYPES"'
function main()
  prototypes()
  log("exists " .. tostring(save_exists("slot")) .. " " .. tostring(save_exists("other")))
  log("load asked " .. tostring(load_game("slot")))
end
function loaded() report("second run") game_exit() end
function step() end
function redraw() end'

e2e_run_game 60 windowed no_datafile
assert_status_zero
assert_log_line "exists true false"
assert_log_line "second run steps 3 chapter 2 cycle true"
assert_log_line "second run room 1 bag 1 lamp yard true exits 1 extra nil"
assert_no_log_match "BUG"
assert_report

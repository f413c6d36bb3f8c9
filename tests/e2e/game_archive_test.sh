#!/usr/bin/env bash
# The game runs from the packed archive alone, and the archive, not a "data" folder that
# happens to sit in the working folder, is what it reads; "no_datafile" reads the folder.
source "${E2E_DIR}/lib.sh"
unset DISPLAY  # headless runs: scripts and log only, no display
e2e_setup
PACK="${BUILD_DIR}/tools/pack_data"
[ -x "$PACK" ] || e2e_fail "pack_data is missing at $PACK"

# Pack a data tree whose script names where it came from, then hide the tree.
e2e_data_folder
e2e_main_lua '
function main()
  local f = load_file("script/extra.txt", "extra")
  log("from the archive, extra is " .. tostring(f ~= 0))
  game_exit()
end
function step() end
function redraw() end'
printf 'ten bytes!' >"$SCRATCH/data/script/extra.txt"
"$PACK" "$SCRATCH" "$SCRATCH/drune.dat" >/dev/null 2>"$SCRATCH/pack.err" || e2e_fail "packing failed"
[ ! -s "$SCRATCH/pack.err" ] || e2e_fail "pack_data warned about a complete tree: $(cat "$SCRATCH/pack.err")"
# A tree without the main script still packs, with a warning that names it.
mkdir -p "$SCRATCH/incomplete/data"
cp "$SCRATCH/data/fixed_font.tga" "$SCRATCH/data/Ombrin.otf" "$SCRATCH/incomplete/data/"
"$PACK" "$SCRATCH/incomplete" "$SCRATCH/incomplete.dat" >/dev/null 2>"$SCRATCH/pack.err" ||
  e2e_fail "an incomplete tree was not packed"
[ "$(cat "$SCRATCH/pack.err")" = "pack_data: warning: no data/script/Main.lua; the game cannot start without it" ] ||
  e2e_fail "pack_data's warning: $(cat "$SCRATCH/pack.err")"
mv "$SCRATCH/data" "$SCRATCH/packed_data"

e2e_run_game 30 headless
assert_status_zero
assert_log_line "data/script/Main.lua loaded."
assert_log_line "from the archive, extra is true"
assert_no_log_match "BUG"
assert_report

# A different data folder beside the archive is not read without "no_datafile".
mv "$SCRATCH/packed_data" "$SCRATCH/data"
e2e_main_lua 'function main() log("from the folder") game_exit() end
function step() end
function redraw() end'
rm -f "$SCRATCH/log.txt"
e2e_run_game 30 headless
assert_log_line "from the archive, extra is true"
assert_no_log_line "from the folder"

rm -f "$SCRATCH/log.txt"
e2e_run_game 30 headless no_datafile
assert_log_line "from the folder"
assert_no_log_match "BUG"
echo "PASS"

#!/usr/bin/env bash
# pack_data leaves hidden files and folders and editor leftovers out of the archive, naming
# each on standard output, and packs the same archive as from a tree without them. It
# compiles every script first: one that does not compile is shown as file:line: message
# and nothing is packed, unless --force asks to pack anyway.
source "${E2E_DIR}/lib.sh"
unset DISPLAY
PACK="${BUILD_DIR}/tools/pack_data"
[ -x "$PACK" ] || { echo "FAIL: pack_data is missing at $PACK" >&2; exit 1; }
e2e_setup
e2e_data_folder
e2e_main_lua 'function main() game_exit() end
function step() end
function redraw() end'
mkdir -p "$SCRATCH/data/script/rooms"
printf 'rooms = {}\n' >"$SCRATCH/data/script/rooms/hall.lua"
mkdir -p "$SCRATCH/clean"
cp -r "$SCRATCH/data" "$SCRATCH/clean/"

"$PACK" --help | grep -q -- "--force" || e2e_fail "pack_data --help does not describe --force"
"$PACK" --forse "$SCRATCH" "$SCRATCH/drune.dat" >/dev/null 2>&1
[ $? = 2 ] || e2e_fail "an unknown option was not wrong usage"

# --- Leftovers of git and of editors, some of them scripts that would not compile.
mkdir -p "$SCRATCH/data/.git/objects/ab" "$SCRATCH/data/gfx/.cache"
printf '[core]\n' >"$SCRATCH/data/.git/config"
printf 'x' >"$SCRATCH/data/.git/objects/ab/cdef"
printf 'x' >"$SCRATCH/data/gfx/.cache/thumb.png"
printf 'function main( -- half written\n' >"$SCRATCH/data/script/Main.lua~"
printf 'junk' >"$SCRATCH/data/script/.Main.lua.swp"
printf 'junk' >"$SCRATCH/data/script/.hall.lua.swo"
printf 'junk' >"$SCRATCH/data/script/rooms/hall.lua.swo"
printf 'function (' >"$SCRATCH/data/script/#Main.lua#"
printf 'function (' >"$SCRATCH/data/script/.#Main.lua"

"$PACK" "$SCRATCH/clean" "$SCRATCH/clean.dat" >/dev/null 2>&1 || e2e_fail "the clean tree was not packed"
"$PACK" "$SCRATCH" "$SCRATCH/drune.dat" >"$SCRATCH/.stdout" 2>"$SCRATCH/pack.err" ||
  e2e_fail "the tree with leftovers was not packed: $(cat "$SCRATCH/pack.err")"
[ ! -s "$SCRATCH/pack.err" ] || e2e_fail "pack_data complained: $(cat "$SCRATCH/pack.err")"
for line in "pack_data: skipped data/.git/ (hidden)" \
            "pack_data: skipped data/gfx/.cache/ (hidden)" \
            "pack_data: skipped data/script/#Main.lua# (editor leftover)" \
            "pack_data: skipped data/script/.#Main.lua (hidden)" \
            "pack_data: skipped data/script/.Main.lua.swp (hidden)" \
            "pack_data: skipped data/script/.hall.lua.swo (hidden)" \
            "pack_data: skipped data/script/Main.lua~ (editor leftover)" \
            "pack_data: skipped data/script/rooms/hall.lua.swo (editor leftover)" \
            "pack_data: wrote $SCRATCH/drune.dat with 4 entries"; do
  assert_output_line "$line"
done
[ "$(grep -c "skipped" "$SCRATCH/.stdout")" = 8 ] || e2e_fail "pack_data skipped more than the leftovers"
grep -q "objects" "$SCRATCH/.stdout" && e2e_fail "pack_data went into the skipped folder .git"
cmp -s "$SCRATCH/clean.dat" "$SCRATCH/drune.dat" ||
  e2e_fail "the archive differs from the one packed without the leftovers"

# The game plays from it.
rm -rf "$SCRATCH/data"
e2e_run_game 30 headless
assert_status_zero
assert_log_line "data/script/Main.lua loaded."
assert_no_log_match "BUG"
cp -r "$SCRATCH/clean/data" "$SCRATCH/"

# --- Scripts that do not compile, one below a folder of script/.
printf 'function open()\n  local door =\nend\n' >"$SCRATCH/data/script/broken.lua"
printf 'rooms = {}\nfunction rooms.enter(\n' >"$SCRATCH/data/script/rooms/hall.lua"
cp "$SCRATCH/clean.dat" "$SCRATCH/drune.dat"
"$PACK" "$SCRATCH" "$SCRATCH/drune.dat" >"$SCRATCH/.stdout" 2>"$SCRATCH/pack.err"
status=$?
[ $status = 1 ] || e2e_fail "a broken script gave exit status $status, expected 1"
expected="data/script/broken.lua:3: unexpected symbol near 'end'
data/script/rooms/hall.lua:3: <name> or '...' expected near <eof>
pack_data: 2 scripts do not compile; nothing packed (--force packs anyway)"
[ "$(cat "$SCRATCH/pack.err")" = "$expected" ] || e2e_fail "pack_data said: $(cat "$SCRATCH/pack.err")"
cmp -s "$SCRATCH/clean.dat" "$SCRATCH/drune.dat" || e2e_fail "the earlier archive was touched"

"$PACK" --force "$SCRATCH" "$SCRATCH/drune.dat" >"$SCRATCH/.stdout" 2>"$SCRATCH/pack.err" ||
  e2e_fail "--force did not pack: $(cat "$SCRATCH/pack.err")"
assert_output_line "pack_data: wrote $SCRATCH/drune.dat with 5 entries"
expected="data/script/broken.lua:3: unexpected symbol near 'end'
data/script/rooms/hall.lua:3: <name> or '...' expected near <eof>
pack_data: warning: packed with 2 scripts that do not compile"
[ "$(cat "$SCRATCH/pack.err")" = "$expected" ] || e2e_fail "pack_data --force said: $(cat "$SCRATCH/pack.err")"
cmp -s "$SCRATCH/clean.dat" "$SCRATCH/drune.dat" && e2e_fail "--force wrote the old archive"
echo "PASS"

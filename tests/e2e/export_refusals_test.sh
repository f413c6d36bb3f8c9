#!/usr/bin/env bash
# export refuses, with a message and exit status 1 and without writing anything, a data
# folder the game could not start from: no script/Main.lua, or scripts that do not compile
# (each shown as file:line: message). It does not replace a folder that is not an earlier
# export. A game of a few files exports under its folder's name or --name, without the
# leftovers pack_data skips, with the launcher's configuration of the engine's options.
source "${E2E_DIR}/lib.sh"
unset DISPLAY
EXPORT="${BUILD_DIR}/tools/export"
PACK="${BUILD_DIR}/tools/pack_data"
[ -x "$EXPORT" ] || { echo "FAIL: export is missing at $EXPORT" >&2; exit 1; }
e2e_setup

"$EXPORT" --help >"$SCRATCH/.stdout" 2>&1 || e2e_fail "export --help failed"
grep -q "^Usage: export <data_folder> <out_folder> \[--name NAME\]" "$SCRATCH/.stdout" ||
  e2e_fail "export --help shows no usage"
"$EXPORT" >/dev/null 2>&1
[ $? = 2 ] || e2e_fail "export without arguments did not exit with 2"
"$EXPORT" a b --colour >/dev/null 2>&1
[ $? = 2 ] || e2e_fail "export with an unknown option did not exit with 2"

# Runs export and expects it to refuse with these lines on standard error.
refused() {  # expected standard error, export's arguments...
  local expected="$1"
  shift
  "$EXPORT" "$@" >"$SCRATCH/.stdout" 2>"$SCRATCH/export.err"
  local status=$?
  [ $status = 1 ] || e2e_fail "export $* gave exit status $status, expected 1"
  [ "$(cat "$SCRATCH/export.err")" = "$expected" ] ||
    e2e_fail "export $* said: $(cat "$SCRATCH/export.err")"
}

# --- No main script: a game that would not start.
e2e_data_folder
mkdir -p "$SCRATCH/mygame"
mv "$SCRATCH/data" "$SCRATCH/mygame/data"
printf 'rooms = {}\n' >"$SCRATCH/mygame/data/script/rooms.lua"
refused "export: the game cannot start without $SCRATCH/mygame/data/script/Main.lua; nothing exported" \
  "$SCRATCH/mygame/data" "$SCRATCH/out"
[ ! -e "$SCRATCH/out" ] || e2e_fail "export wrote into the output folder"

# --- Scripts that do not compile, at the top and below a folder of script/.
printf 'function main()\n  log("hi"\nend\nfunction step() end\nfunction redraw() end\n' \
  >"$SCRATCH/mygame/data/script/Main.lua"
mkdir -p "$SCRATCH/mygame/data/script/rooms"
printf 'hall = {}\nfunction hall.enter(id)\n  if id then\nend\n' >"$SCRATCH/mygame/data/script/rooms/hall.lua"
refused "data/script/Main.lua:3: ')' expected (to close '(' at line 2) near 'end'
data/script/rooms/hall.lua:5: 'end' expected (to close 'function' at line 2) near <eof>
export: 2 scripts do not compile; nothing exported" "$SCRATCH/mygame/data" "$SCRATCH/out"
[ ! -e "$SCRATCH/out" ] || e2e_fail "export wrote into the output folder"

# --- A folder of that name that export did not make is left alone.
printf 'function main() log("hi") game_exit() end\nfunction step() end\nfunction redraw() end\n' \
  >"$SCRATCH/mygame/data/script/Main.lua"
printf 'hall = {}\nfunction hall.enter(id) end\n' >"$SCRATCH/mygame/data/script/rooms/hall.lua"
mkdir -p "$SCRATCH/out/mygame"
printf 'mine\n' >"$SCRATCH/out/mygame/notes.txt"
refused "export: '$SCRATCH/out/mygame' exists and is not an exported game; move it or choose another --name" \
  "$SCRATCH/mygame/data" "$SCRATCH/out"
[ "$(cat "$SCRATCH/out/mygame/notes.txt")" = mine ] || e2e_fail "export touched a folder not its own"
refused "export: the data folder is inside '$SCRATCH/mygame', which the export would replace; choose another output folder" \
  "$SCRATCH/mygame/data" "$SCRATCH"
refused "export: the output folder is inside the data folder, which would pack it" \
  "$SCRATCH/mygame/data" "$SCRATCH/mygame/data/dist"
refused "export: '.hidden' cannot name the game's folder; give one with --name" \
  "$SCRATCH/mygame/data" "$SCRATCH/out" --name .hidden

# --- The game exports, without its leftovers.
"$PACK" "$SCRATCH/mygame" "$SCRATCH/clean.dat" >/dev/null || e2e_fail "pack_data failed"
mkdir -p "$SCRATCH/mygame/data/.git"
printf '[core]\n' >"$SCRATCH/mygame/data/.git/config"
printf 'function (\n' >"$SCRATCH/mygame/data/script/Main.lua~"
"$EXPORT" "$SCRATCH/mygame/data/" "$SCRATCH/out" --name hall_game >"$SCRATCH/.stdout" 2>"$SCRATCH/export.err" ||
  e2e_fail "export failed: $(cat "$SCRATCH/export.err")"
[ ! -s "$SCRATCH/export.err" ] || e2e_fail "export complained: $(cat "$SCRATCH/export.err")"
assert_output_line "export: skipped data/.git/ (hidden)"
assert_output_line "export: skipped data/script/Main.lua~ (editor leftover)"
assert_output_line "export: launcher.cfg with the engine's option words"
BUNDLE="$SCRATCH/out/hall_game"
[ -f "$SCRATCH/out/hall_game.tar.gz" ] || e2e_fail "no hall_game.tar.gz"
cmp -s "$BUNDLE/drune.dat" "$SCRATCH/clean.dat" || e2e_fail "drune.dat differs from pack_data's"
grep -qx "exe: ./game" "$BUNDLE/launcher.cfg" || e2e_fail "launcher.cfg does not start ./game"
for word in low_fps no_sound windowed safe_gfx low_res ignore_ratio; do
  grep -q "^$word " "$BUNDLE/launcher.cfg" || e2e_fail "launcher.cfg has no row for $word"
done
[ "$(head -n1 "$BUNDLE/README.txt")" = hall_game ] || e2e_fail "README.txt does not name the game"
ls "$SCRATCH/out" | grep -q '\.part-' && e2e_fail "export left a part-made file behind"

# The name comes from the data folder's parent; a configuration beside the data folder is
# shipped with its program set to ./game. An earlier export is replaced.
printf 'exe: ../build/game\r\nlang: 0\r\nvar: A B C D\r\nwindowed W W W W 1\r\n' >"$SCRATCH/mygame/launcher.cfg"
rm -r "$SCRATCH/out/mygame"
"$EXPORT" "$SCRATCH/mygame/data" "$SCRATCH/out" >"$SCRATCH/.stdout" 2>"$SCRATCH/export.err" ||
  e2e_fail "export failed: $(cat "$SCRATCH/export.err")"
printf 'mine\n' >"$SCRATCH/out/mygame/notes.txt"
"$EXPORT" "$SCRATCH/mygame/data" "$SCRATCH/out" >"$SCRATCH/.stdout" 2>"$SCRATCH/export.err" ||
  e2e_fail "export did not replace its earlier export: $(cat "$SCRATCH/export.err")"
[ -f "$SCRATCH/out/mygame/game" ] && [ -f "$SCRATCH/out/mygame.tar.gz" ] || e2e_fail "no mygame bundle"
[ ! -e "$SCRATCH/out/mygame/notes.txt" ] || e2e_fail "the earlier folder was not replaced"
assert_output_line "export: launcher.cfg from $SCRATCH/mygame/launcher.cfg"
[ "$(cat "$SCRATCH/out/mygame/launcher.cfg")" = \
  "$(printf 'exe: ./game\r\nlang: 0\r\nvar: A B C D\r\nwindowed W W W W 1\r')" ] ||
  e2e_fail "launcher.cfg was not shipped as written: $(cat -A "$SCRATCH/out/mygame/launcher.cfg")"
echo "PASS"

#!/usr/bin/env bash
# A new language needs no code: a fixture adds a Finnish PO file and its line in the
# demo's list of languages, and the demo, headless, cycles English -> Estonian -> Finnish
# -> a language whose PO file is damaged -> English with its L key. Each shows its own
# title (read back through tr, and seen in the screenshots); the damaged file is refused
# with its name and line, and the game goes on in English.
source "${E2E_DIR}/lib.sh"
unset DISPLAY

DEMO_DIR="${DEMO_DIR:-${BUILD_DIR}/demo}"
[ -d "$DEMO_DIR/data/lang" ] || { echo "FAIL: $DEMO_DIR/data/lang is missing (build the demo)" >&2; exit 1; }

e2e_setup
cp -r "$DEMO_DIR/data" "$SCRATCH/data"
cat >"$SCRATCH/data/lang/fi.po" <<'PO'
msgid ""
msgstr ""
"Language: fi\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

msgid "The Keeper's Night"
msgstr "Majakanvartijan yö"

msgid "Language: English"
msgstr "Kieli: suomi"

msgid "Begin"
msgstr "Aloita"
PO
printf 'msgid "Begin"\nmsgstr "Start"\nmsgstr "again"\n' >"$SCRATCH/data/lang/xx.po"
sed -i 's/^}$/  {code = "fi", word = "finnish"},\n  {code = "xx", word = "damaged"},\n}/' \
  "$SCRATCH/data/lang/languages.lua"

{
  echo "40 screenshot english.png"
  frame=50
  for shot in estonian finnish damaged english_again; do
    echo "$frame key_down l"
    echo "$((frame + 1)) key_up l"
    echo "$((frame + 10)) screenshot $shot.png"
    frame=$((frame + 30))
  done
} >"$SCRATCH/languages.input"

(cd "$SCRATCH" && exec ./game headless no_datafile input=languages.input frames=200) \
  >"$SCRATCH/.stdout" 2>&1
GAME_STATUS=$?
assert_status_zero
for line in "demo: language estonian" "demo: the title reads Majakavahi öö" \
            "Translations read: data/lang/fi.po, 3 entries" \
            "demo: language finnish" "demo: the title reads Majakanvartijan yö" \
            "### BUG ### Translations refused: data/lang/xx.po:3: a second msgstr; the game goes on untranslated" \
            "demo: language damaged" "demo: language english"; do
  assert_log_line "$line"
done
[ "$(grep -cxF "demo: the title reads The Keeper's Night" "$SCRATCH/log.txt")" = 2 ] ||
  e2e_fail "the damaged language and English did not both read the English title"
for shot in english estonian finnish damaged english_again; do
  [ -s "$SCRATCH/$shot.png" ] || e2e_fail "no screenshot $shot.png"
done
for pair in "english estonian" "estonian finnish" "english finnish"; do
  set -- $pair
  cmp -s "$SCRATCH/$1.png" "$SCRATCH/$2.png" && e2e_fail "$1.png and $2.png show the same title"
done
cmp -s "$SCRATCH/english.png" "$SCRATCH/english_again.png" ||
  e2e_fail "English after the round looks different from English before it"
echo "PASS"

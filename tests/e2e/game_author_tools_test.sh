#!/usr/bin/env bash
# The author's tools on a running game: the log is readable while the game runs (flagged
# lines at once, also on standard error); with "develop" a changed script or image in
# the data folder is picked up, a syntax error in it is survived, F10 shows the overlay;
# F11 writes the 800 x 600 picture as a numbered PNG in every mode. Keys still reach the
# scripts. Without "develop" nothing is reloaded.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_start_xvfb
e2e_data_folder
mkdir -p "$SCRATCH/data/gfx"
convert -size 100x100 xc:'#ff0000' "$SCRATCH/data/gfx/dot.png"

hero_lua() {  # the text hero.says() answers; written beside and moved over, as editors do
  cat >"$SCRATCH/data/hero.tmp" <<LUA
hero = hero or {}
hero_loads = (hero_loads or 0) + 1
function hero.metadata(id) end
function hero.key(id, t) log("key " .. t.key) end
function hero.says() return "$1/" .. hero_loads end
LUA
  mv "$SCRATCH/data/hero.tmp" "$SCRATCH/data/script/hero.lua"
}
hero_lua one
e2e_main_lua '
function main()
  register_object("Hero", "hero.lua")
  register_script("hero")
  register_event(instance_create("Hero"), "KEYBOARD_KEY_PRESSED", "key")
  load_gfx("dot.png", "dot")
  instance_create("Nobody")
  log("ready")
end
function step()
  local says = hero.says()
  if says ~= said then log("hero says " .. says) said = says end
end
function redraw() draw_image_scaled("dot", 0, 0, 1) end'

# A whole log line, waited for up to four times `seconds` (at least E2E_PATIENCE): the
# machine may be busy, and a line that comes ends the wait at once.
wait_log() {  # fixed text of a whole line, seconds
  local limit=$(($2 * 4 > E2E_PATIENCE ? $2 * 4 : E2E_PATIENCE))
  log_has_line() {
    grep -qxF -- "$1" "$SCRATCH/log.txt" 2>/dev/null && return 0
    kill -0 "$GAME_PID" 2>/dev/null || e2e_fail "the game ended while waiting for: $1"
    return 1
  }
  e2e_wait_until "$limit" log_has_line "$1" || e2e_fail "no log line within $limit seconds: $1"
}

press() {
  xdotool windowfocus --sync "$GAME_WINDOW" 2>/dev/null
  xdotool key "$1"
}

# The PNG's size and the colour at a point, as "800x600 srgba(255,0,0,1)".
shot_pixel() {
  identify -format '%wx%h ' "$SCRATCH/screenshots/$1" 2>/dev/null
  convert "$SCRATCH/screenshots/$1" -format "%[pixel:p{$2,$3}]" info: 2>/dev/null
}

assert_shot() {  # file, x, y, expected "WxH colour"
  local got
  got="$(shot_pixel "$1" "$2" "$3")"
  [ "$got" = "$4" ] || e2e_fail "$1 at $2,$3: $got, expected $4"
}

# --- develop: live reload, overlay, screenshots in a window
e2e_start_game no_datafile windowed develop
e2e_wait_window
wait_log "ready" 30
wait_log "### BUG ### Object prototype for Nobody missing!" 5  # while the game runs
grep -qxF "### BUG ### Object prototype for Nobody missing!" "$SCRATCH/.stdout" ||
  e2e_fail "the flagged line did not reach standard error"
assert_log_matches "^Live reload: watching .*/data$"
wait_log "hero says one/1" 10

press F11
wait_log "Screenshot saved: screenshots/shot-0001.png (800 x 600)" 10
wait_log "key F11" 5
assert_shot shot-0001.png 50 50 "800x600 srgba(255,0,0,1)"
assert_shot shot-0001.png 400 400 "800x600 srgba(0,0,0,1)"

hero_lua two
wait_log "Live reload: script data/script/hero.lua" 10
wait_log "hero says two/2" 10  # new code, old globals

printf 'function hero.says( return "three" end\n' >"$SCRATCH/data/script/hero.lua"
reload_failed() { grep -q "Live reload of data/script/hero.lua failed" "$SCRATCH/log.txt"; }
e2e_wait_until "$E2E_PATIENCE" reload_failed
assert_log_matches "^### BUG ### Live reload of data/script/hero.lua failed, the old code stays: data/script/hero.lua:1: "
hero_lua four
wait_log "hero says four/3" 10  # the failed reload changed nothing

convert -size 100x100 xc:'#00ff00' "$SCRATCH/data/gfx/dot.png"
wait_log "Live reload: image data/gfx/dot.png" 10
press F11
wait_log "Screenshot saved: screenshots/shot-0002.png (800 x 600)" 10
assert_shot shot-0002.png 50 50 "800x600 srgba(0,255,0,1)"

# The window's top-left pixel: bright green from the picture, dimmed under the panel.
window_green() {
  import -window root "$SCRATCH/window.png" || e2e_fail "cannot take a picture of the screen"
  convert "$SCRATCH/window.png" -format "%[fx:int(255*p{$((X + 1)),$((Y + 1))}.g)]" info:
}
eval "$(xdotool getwindowgeometry --shell "$GAME_WINDOW")"
[ "$(window_green)" -gt 200 ] || e2e_fail "the picture is not in the window"
press F10
wait_log "key F10" 5
overlay_shown() { [ "$(window_green)" -lt 128 ]; }
e2e_wait_until "$E2E_PATIENCE" overlay_shown
[ "$(window_green)" -lt 128 ] || e2e_fail "no overlay panel over the picture"
press F11
wait_log "Screenshot saved: screenshots/shot-0003.png (800 x 600)" 10
assert_shot shot-0003.png 1 1 "800x600 srgba(0,255,0,1)"  # the overlay is not in the picture

e2e_close_window
e2e_wait_game 30
assert_status_zero
assert_report

# --- without develop, full screen with a screen buffer: no reload, screenshots still
rm -rf "$SCRATCH/log.txt" "$SCRATCH/screenshots"
hero_lua five
e2e_start_game no_datafile
e2e_wait_window
wait_log "hero says five/1" 30
hero_lua six
press F11
wait_log "Screenshot saved: screenshots/shot-0001.png (800 x 600)" 10
assert_shot shot-0001.png 50 50 "800x600 srgba(0,255,0,1)"
assert_shot shot-0001.png 799 599 "800x600 srgba(0,0,0,1)"
press F10
wait_log "key F10" 5
e2e_close_window
e2e_wait_game 30
assert_status_zero
assert_no_log_match "Live reload"
assert_no_log_line "hero says six/2"
assert_report
echo "PASS"

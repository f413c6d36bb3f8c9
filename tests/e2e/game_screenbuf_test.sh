#!/usr/bin/env bash
# Full screen on a wide monitor draws the 800 x 600 screen buffer scaled to the monitor's
# height, centred between black bars: on 1280 x 720 it covers 960 x 720 from x = 160.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_start_xvfb 1280x720
e2e_data_folder
e2e_main_lua '
n = 0
function main() end
function step()
  n = n + 1
  if n == 20 then print("drawn") end  -- printed lines reach the test at once
  if n == 600 then game_exit() end
end
function redraw()
  set_color(255, 255, 255, 255)
  draw_filled_rectangle(0, 0, 800, 600)
end'
e2e_start_game no_datafile
e2e_wait_window
e2e_wait_until "$E2E_PATIENCE" grep -qx "drawn" "$SCRATCH/.stdout" || e2e_fail "the game never drew"
import -window root "$SCRATCH/shot.png" || e2e_fail "cannot take a screenshot"
pixel() { convert "$SCRATCH/shot.png" -format "%[fx:int(255*p{$1,$2}.r)]" info:; }
[ "$(pixel 80 360)" -lt 20 ] || e2e_fail "left bar is not black: $(pixel 80 360)"
[ "$(pixel 1200 360)" -lt 20 ] || e2e_fail "right bar is not black: $(pixel 1200 360)"
for spot in "170 10" "640 360" "1110 710"; do
  # shellcheck disable=SC2086
  [ "$(pixel $spot)" -gt 230 ] || e2e_fail "picture missing at $spot: $(pixel $spot)"
done
e2e_wait_game 60
assert_status_zero
assert_log_line "Created a new display: 1280 x 720"
assert_log_line "Creating screenbuf: 800 x 600"
assert_report
echo "PASS"

#!/usr/bin/env bash
# Interleaved sprites from two sheets, images, shapes, text and a lighting draw reach the
# screen in the order the script drew them, whatever the renderer holds back: read back
# at chosen points in a window, in low resolution and letterboxed on a wide full screen.
source "${E2E_DIR}/lib.sh"
e2e_setup
e2e_data_folder
mkdir -p "$SCRATCH/data/gfx"
gfx="$SCRATCH/data/gfx"
convert -size 32x32 xc:'#ff0000' -size 32x32 xc:'#ffff00' +append "PNG32:$gfx/sheet_a.png"
convert -size 32x32 xc:'#00ff00' -size 32x32 xc:'#ff00ff' +append "PNG32:$gfx/sheet_b.png"
convert -size 200x200 xc:'#0000ff' "PNG32:$gfx/blue.png"
convert -size 100x100 xc:'#404040' "PNG32:$gfx/grey.png"
e2e_main_lua '
n = 0
function main()
  for _, c in ipairs({"tint_r", "tint_g", "tint_b", "tint_a"}) do set(c, 1.0) end
  load_gfx("sheet_a.png", "sheet_a")
  load_gfx("sheet_b.png", "sheet_b")
  load_gfx("blue.png", "blue")
  load_gfx("grey.png", "grey")
  register_sprite("a", "g", "sheet_a", 0, 0, 32, 32, 2)
  register_sprite("b", "g", "sheet_b", 0, 0, 32, 32, 2)
end
function step()
  n = n + 1
  if n == 30 then print("drawn") end  -- printed lines reach the test at once
  if n == 400 then game_exit() end
end
local function sprite(name, frame, x, y) draw_sprite(name, "g", frame, x, y, 2, 1) end
function redraw()
  -- sprites of two sheets overlapping in turn over an image
  draw_image("blue", 0, 0)
  sprite("a", 0, 100, 100)
  sprite("b", 0, 132, 132)
  sprite("a", 1, 164, 164)
  -- shapes over and under sprites
  sprite("a", 0, 470, 190)
  set_color(255, 255, 255, 255)
  draw_filled_rectangle(300, 0, 500, 200)
  sprite("b", 1, 400, 100)
  set_color(0, 255, 255, 255)
  draw_filled_rectangle(410, 40, 440, 140)
  -- a lighting draw darkens, the next picture is drawn normally again
  set_color(255, 255, 255, 255)
  draw_filled_rectangle(0, 300, 200, 500)
  set("draw_lighting", true)
  draw_image("grey", 50, 350)
  set("draw_lighting", false)
  sprite("a", 0, 150, 450)
  -- text between two pictures: the second one hides the left half of it
  draw_image("blue", 300, 300)
  set_color(255, 255, 255, 255)
  draw_text("WWWWWWWWWWWWWWWW", 310, 340)
  draw_image("grey", 300, 300)
end'

# logical x y | expected r g b
POINTS='116 84 0 255 0
80 50 255 0 0
148 116 255 255 0
180 180 0 0 255
470 160 255 255 255
390 70 255 0 255
425 70 0 255 255
330 150 255 255 255
80 400 191 191 191
160 420 255 0 0
180 330 255 255 255'

# mode words | Xvfb screen | buffer left, top, pixels per logical pixel
while IFS='|' read -r words screen left top scale; do
  e2e_start_xvfb "$screen"
  rm -f "$SCRATCH/log.txt" "$SCRATCH/shot.png"
  # shellcheck disable=SC2086
  e2e_start_game no_datafile $words
  e2e_wait_window
  for i in $(seq 1 300); do
    grep -qx "drawn" "$SCRATCH/.stdout" 2>/dev/null && break
    sleep 0.1
  done
  grep -qx "drawn" "$SCRATCH/.stdout" || e2e_fail "[$words] the scene was never drawn"
  import -window root "$SCRATCH/shot.png" || e2e_fail "[$words] cannot take a screenshot"
  at() { awk -v v="$1" -v o="$2" -v s="$scale" 'BEGIN { printf "%d", o + v * s }'; }
  while read -r x y r g b; do
    sx=$(at "$x" "$left")
    sy=$(at "$y" "$top")
    got="$(convert "$SCRATCH/shot.png" -format "%[fx:int(255*p{$sx,$sy}.r)] %[fx:int(255*p{$sx,$sy}.g)] %[fx:int(255*p{$sx,$sy}.b)]" info:)"
    read -r gr gg gb <<<"$got"
    for pair in "$r $gr" "$g $gg" "$b $gb"; do
      # shellcheck disable=SC2086
      set -- $pair
      d=$(($1 - $2))
      [ "${d#-}" -le 40 ] || e2e_fail "[$words] at $x,$y expected $r $g $b, got $got"
    done
  done <<<"$POINTS"
  # Text shows on the blue right of the second grey picture, not under it.
  box() {
    convert "$SCRATCH/shot.png" -crop "$(at "$3" 0)x$(at "$4" 0)+$(at "$1" "$left")+$(at "$2" "$top")" \
      -format "%[fx:int(255*maxima.r)]" info:
  }
  [ "$(box 402 330 90 60)" -gt 200 ] || e2e_fail "[$words] the text is missing beside the picture"
  [ "$(box 302 302 96 96)" -lt 160 ] || e2e_fail "[$words] the text shows through the picture"
  e2e_wait_game 90
  assert_status_zero
  assert_report
done <<'CASES'
windowed|800x600|0|0|1
low_res windowed|800x600|0|0|0.5
|1280x720|160|0|1.2
CASES
echo "PASS"

-- The peer scene for this engine: N sprites, each an instance whose "STEP" listener
-- advances its frame with get/set and whose "DRAW" listener draws it; the game ends
-- after FRAMES frames. N, FRAMES and SIDE (the frames' side in pixels: 32, or 8 for the
-- small-sprite scene) come from data/script/scene.lua, which the runner writes.
N, FRAMES, SIDE = 2000, 600, 32
local frame = 0

function main()
  load_file("script/scene.lua", "scene")
  register_script("scene")
  for _, c in ipairs({"tint_r", "tint_g", "tint_b", "tint_a"}) do set(c, 1.0) end
  load_gfx("sheet.png", "sheet")
  for row = 0, 7 do
    register_sprite("blob", "spin", "sheet", 0, row * SIDE, SIDE, SIDE, 8)
  end
  register_object("Blob", "blob.lua")
  register_script("blob")
  math.randomseed(7)
  for i = 1, N do
    local id = instance_create("Blob")
    set(id, "x", math.random(16, 784))
    set(id, "y", math.random(32, 600))
    set(id, "frame", math.random(0, 63))
    set(id, "depth", math.random())
  end
end

function step()
  frame = frame + 1
  if frame == FRAMES then game_exit() end
end

function redraw() end

-- The peer scene for LÖVE 11.4: N sprites of 8 x 8 frames of SIDE pixels from one sheet,
-- each advanced one frame per update and drawn sorted by depth (as the engine orders
-- "DRAW" listeners), FRAMES frames at no more than 60 a second.
-- Usage: love love_scene N FRAMES SHEET [SIDE]
local N, FRAMES, SIDE = 2000, 600, 32
local sheet, quads, sprites = nil, {}, {}

function love.load(args)
  N = tonumber(args[1]) or N
  FRAMES = tonumber(args[2]) or FRAMES
  SIDE = tonumber(args[4]) or SIDE
  local file = assert(io.open(args[3] or "sheet.png", "rb"))  -- outside the game folder
  local bytes = file:read("*a")
  file:close()
  sheet = love.graphics.newImage(love.image.newImageData(love.filesystem.newFileData(bytes, "sheet.png")))
  for f = 0, 63 do
    quads[f] = love.graphics.newQuad(f % 8 * SIDE, math.floor(f / 8) * SIDE, SIDE, SIDE,
                                     sheet:getDimensions())
  end
  math.randomseed(7)
  for i = 1, N do
    sprites[i] = {x = math.random(16, 784), y = math.random(32, 600), frame = math.random(0, 63),
                  depth = math.random()}
  end
end

local function by_depth(a, b) return a.depth > b.depth end

function love.run()
  love.load(love.arg.parseGameArguments(arg))
  love.timer.step()
  local next_frame = love.timer.getTime()
  local frame = 0
  return function()
    love.event.pump()
    for name in love.event.poll() do
      if name == "quit" then return 0 end
    end
    for _, s in ipairs(sprites) do s.frame = (s.frame + 1) % 64 end
    table.sort(sprites, by_depth)
    love.graphics.origin()
    love.graphics.clear(0, 0, 0, 0)
    for _, s in ipairs(sprites) do
      love.graphics.draw(sheet, quads[s.frame], s.x, s.y, 0, 1, 1, SIDE / 2, SIDE)
    end
    love.graphics.present()
    frame = frame + 1
    if frame >= FRAMES then return 0 end
    next_frame = next_frame + 1 / 60
    local wait = next_frame - love.timer.getTime()
    if wait > 0 then love.timer.sleep(wait) else next_frame = love.timer.getTime() end
  end
end

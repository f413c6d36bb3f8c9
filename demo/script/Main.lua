-- The demo's first scene: a study at night with a door, a brass key on the rug and a
-- wanderer pacing the floor. main() loads the pictures, step() moves the wanderer once a
-- frame and redraw() paints the room, the wanderer, the pointer and a caption.

local FLOOR_Y = 560       -- where the wanderer's feet touch the floor
local LEFT_END, RIGHT_END = 120, 680
local WALK_SPEED = 2      -- pixels per frame
local FRAMES_PER_STEP = 8 -- frames each walking picture stays

local wanderer = { x = 200, dir = 1, frame = 0, tick = 0 }
local clock = 0

function main()
  log("Demo: loading the study")
  load_gfx("room.png", "room")
  load_gfx("door_closed.png", "door")
  load_gfx("key.png", "key")
  load_gfx("cursor.png", "cursor")
  load_gfx("hero.png", "hero")
  register_sprite("wanderer", "stand", "hero", 0, 0, 64, 128, 1)
  register_sprite("wanderer", "walk_right", "hero", 64, 0, 64, 128, 4)
  register_sprite("wanderer", "walk_left", "hero", 64, 0, 64, 128, 4, true)
  set("font_align", "center")
  log("Demo: the study is ready")
end

local function turn_at_the_walls()
  if wanderer.x >= RIGHT_END then wanderer.dir = -1 end
  if wanderer.x <= LEFT_END then wanderer.dir = 1 end
end

function step()
  clock = clock + 1
  wanderer.x = wanderer.x + WALK_SPEED * wanderer.dir
  turn_at_the_walls()
  wanderer.tick = wanderer.tick + 1
  if wanderer.tick >= FRAMES_PER_STEP then
    wanderer.tick = 0
    wanderer.frame = (wanderer.frame + 1) % 4
  end
end

local function draw_caption()
  set_color(0, 0, 0, 160)
  draw_filled_rectangle(0, 0, 800, 36)
  set_color(240, 230, 200)
  draw_text("The study - press Escape for three seconds to leave", 400, 8)
end

function redraw()
  draw_image("room", 0, 0)
  draw_image("door", 560, 150)
  draw_image("key", 368, 500 + math.sin(clock / 20) * 4)
  local group = wanderer.dir > 0 and "walk_right" or "walk_left"
  draw_sprite("wanderer", group, wanderer.frame, wanderer.x, FLOOR_Y, 1, 1)
  draw_caption()
  local mouse_x, mouse_y = get("mouse_x") or 0, get("mouse_y") or 0
  draw_image("cursor", mouse_x, mouse_y)
end

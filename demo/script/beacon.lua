-- The prototype "Beacon": the great fire basket on the lighthouse gallery, the goal of the
-- game. The lit lantern from the bag sets it burning, and the game ends.

beacon = {}

function beacon.metadata(id)
  set(id, "picture", "")
  set(id, "lit", false)
  set(id, "burning", 0) -- frames since it was lit
  register_event(id, "DRAW", "draw")
  register_event(id, "USE", "use")
end

local function draw_fire(id, spot)
  local x, y, zoom, alpha = node.view(spot)
  local burning = get(id, "burning") + 1
  set(id, "burning", burning)
  local frames = sprite_count("flame", "burn")
  local frame = math.floor(burning / 5) % frames
  local grow = math.min(1, burning / 40) -- the fire catches over a moment
  -- the coal sits 48 pixels above the middle of the picture
  draw_sprite("flame", "burn", frame, x, y - 48 * zoom, zoom * (0.4 + 0.9 * grow), alpha)
end

function beacon.draw(id)
  local spot = get(id, "node")
  if not is_valid(spot) then
    return
  end
  set(id, "depth", get(spot, "depth") + 0.5)
  item.draw_on_node(get(id, "picture"), spot, "center", 1.0)
  if get(id, "lit") then
    draw_fire(id, spot)
  end
end

function beacon.use(id, args)
  if get(id, "lit") then
    return
  end
  local lantern = game.held("lantern")
  if not lantern then
    game.say("beacon_cold")
  elseif not get(lantern, "lit") then
    game.say("lantern_empty")
  else
    set(id, "lit", true)
    game.sound("fire", 1.0)
    game.say("beacon_lit")
    note("demo: beacon lit")
    call("Main", "game.finale", 0)
  end
end

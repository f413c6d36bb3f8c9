-- The prototype "Hero": the keeper's apprentice, the player's character. The hero rests in
-- the contents of a node; a click sets "goto" on that node, and the engine then starts
-- to_node, which walks the hero along the room's paths frame by frame (hero.walk).

hero = {}

hero.SPEED = 270          -- room pixels per second
hero.STEP_SECONDS = 0.1   -- how long each walking picture stays

function hero.metadata(id)
  set(id, "position", "default")
  set(id, "walking", false)
  set(id, "facing", 1)
  set(id, "frame", 0)
  set(id, "tick", 0)
  set(id, "from", 0)
  set(id, "to", 0)
  set(id, "t", 0.0)
  set(id, "destination", 0)
  set(id, "action", 0)
  set(id, "fade", 0)
  register_event(id, "DRAW", "draw")
  register_event(id, "CREATE", "created")
end

function hero.created(id)
  note(string.format("demo: the hero is %d", id))
end

-- Puts the hero on a node at once, as when entering a room.
function hero.place(id, spot)
  local old = get(id, "node")
  if old and is_valid(old) then
    node_remove(old, id)
  end
  node_insert(spot, id)
  set(id, "old_node", spot)
  set(id, "room", get(spot, "room"))
  set(id, "walking", false)
  set(id, "from", spot)
  set(id, "to", spot)
  set(id, "t", 0.0)
  set(id, "depth", get(spot, "z"))
end

-- Sends the hero towards a walkable node. Resting, it sets "goto" on the node it stands on
-- and the engine starts the walk; walking, the walk takes the new destination at its next
-- node.
function hero.send(id, target)
  if not target or not get(target, "walk") then
    return
  end
  set(id, "destination", target)
  if get(id, "walking") then
    return
  end
  local here = get(id, "node")
  if here == target then
    game.arrived(id, here)
    return
  end
  set(here, "goto", get(target, "name"))
end

-- The shortest way over walkable nodes from one node to another: the list of nodes after
-- `from`, or nil when there is none.
function hero.route(from, goal)
  local previous = {[from] = from}
  local queue = {from}
  local head = 1
  while head <= #queue and previous[goal] == nil do
    local current = queue[head]
    head = head + 1
    for _, exit in ipairs(node_exits(current) or {}) do
      if previous[exit] == nil and get(exit, "walk") then
        previous[exit] = current
        queue[#queue + 1] = exit
      end
    end
  end
  if previous[goal] == nil then
    return nil
  end
  local path = {}
  local current = goal
  while current ~= from do
    table.insert(path, 1, current)
    current = previous[current]
  end
  return path
end

local function animate(id)
  local tick = get(id, "tick") + 1
  if tick >= frames(hero.STEP_SECONDS) then
    tick = 0
    local frame = (get(id, "frame") + 1) % sprite_count("hero", "walk")
    set(id, "frame", frame)
    if frame % 2 == 1 then
      game.sound("step", 0.5)
    end
  end
  set(id, "tick", tick)
end

-- Walks one edge of the room graph, one frame at a time.
local function stride(id, from, to)
  local dx = get(to, "startx") - get(from, "startx")
  local dy = get(to, "starty") - get(from, "starty")
  local count = math.max(1, math.ceil(math.sqrt(dx * dx + dy * dy) / hero.SPEED * get("max_fps")))
  if math.abs(dx) > 4 then
    set(id, "facing", dx > 0 and 1 or -1)
  end
  set(id, "from", from)
  set(id, "to", to)
  for i = 1, count do
    set(id, "t", i / count)
    animate(id)
    coroutine.yield()
  end
end

-- The walk itself, run as the coroutine to_node: from the node the hero rests on to
-- `target`, re-routing when a click picks a new destination on the way.
function hero.walk(id, target)
  local here = get(id, "node")
  set(here, "goto", "") -- the engine starts the walk again while "goto" stays set
  node_remove(here, id)
  set(id, "walking", true)
  local goal = target
  while here ~= goal do
    local path = hero.route(here, goal)
    if path == nil then
      break
    end
    stride(id, here, path[1])
    set(id, "old_node", here)
    here = path[1]
    goal = get(id, "destination")
  end
  node_insert(here, id)
  set(id, "from", here)
  set(id, "to", here)
  set(id, "walking", false)
  set(id, "frame", 0)
  game.arrived(id, here)
end

-- Where the hero is on the screen: position, depth, distance into the room, zoom and fade,
-- in between the two nodes of the edge it walks.
local function whereabouts(id)
  local from, to, t = get(id, "from"), get(id, "to"), get(id, "t")
  if not (is_valid(from) and is_valid(to)) then
    return nil
  end
  local function mix(var)
    return get(from, var) + (get(to, var) - get(from, var)) * t
  end
  return mix("x"), mix("y"), mix("depth"), mix("z"), mix("eyez"), get(to, "fade") / 255
end

function hero.draw(id)
  local x, y, depth, z, zoom, alpha = whereabouts(id)
  if x == nil then
    return
  end
  set(id, "depth", depth - 0.1) -- in front of what lies on the same node
  local current_room = room.of(get("room_id"))
  local room_scale = current_room and get(current_room, "hero_scale") or 1
  local scale = zoom * room_scale * (1.1 - z / 200)
  set(id, "scale", scale)
  local shadow_w = sprite_width("hero", "stand", 0) * sprite_scale("hero") * scale * 0.7
  local shadow_scale = shadow_w / 96
  draw_image_scaled_alpha("shadow", x - shadow_w / 2, y - 12 * shadow_scale, shadow_scale, alpha)
  local group = get(id, "walking") and "walk" or "stand"
  if get(id, "facing") < 0 then
    group = group .. "_left"
  end
  local frame = get(id, "walking") and get(id, "frame") or 0
  draw_sprite("hero", group, frame, x, y, scale, alpha)
end

-- The top of the hero's head on the screen, for speech.
function hero.head(id)
  local x, y = whereabouts(id)
  if x == nil then
    return 400, 300
  end
  local height = sprite_height("hero", "stand", 0) * sprite_scale("hero") * (get(id, "scale") or 1)
  return x, y - height * 0.92
end

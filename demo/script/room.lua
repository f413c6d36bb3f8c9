-- The prototype "Room": one room of the game, built from a layout below. A room draws its
-- background through the camera, keeps the list of its nodes in "node_list" (the form
-- dump_room writes for room authors) and logs when the hero enters it.

room = {}

-- Node fields: name, x, y, z, then the node's own values (node.lua lists them).
-- Things stand on nodes: a prototype, the node, then the thing's own values.
room.layouts = {
  [1] = {
    name = "study",
    picture = "study",
    hero_scale = 1.0,
    nodes = {
      {"s_left", 170, 482, 59, walk = true},
      {"s_mid", 300, 472, 64, walk = true},
      {"s_key", 400, 532, 34, walk = true, radius = 40, label = "label_key", look = "look_key"},
      {"s_desk", 470, 474, 63, walk = true},
      {"s_front", 600, 556, 22, walk = true},
      {"s_door_step", 630, 470, 65, walk = true},
      {"s_doorway", 630, 444, 78, walk = true, radius = 20, exit_to = 2, entry = "g_door_step"},
      {"s_shelf", 115, 240, 90, radius = 110, label = "label_shelf", look = "look_shelf", stand = "s_left"},
      {"s_window", 315, 160, 95, radius = 90, label = "label_window", look = "look_window", stand = "s_mid"},
      {"s_candle", 491, 380, 88, radius = 50, label = "label_candle", look = "look_candle", stand = "s_desk"},
      {"s_door", 630, 294, 90, radius = 100, label = "label_door", look = "look_door", stand = "s_door_step"},
    },
    edges = {
      {"s_left", "s_mid"}, {"s_mid", "s_key"}, {"s_mid", "s_desk"}, {"s_key", "s_desk"},
      {"s_key", "s_front"}, {"s_desk", "s_door_step"}, {"s_front", "s_door_step"},
      {"s_door_step", "s_doorway"},
      {"s_shelf", "s_left"}, {"s_window", "s_mid"}, {"s_candle", "s_desk"}, {"s_door", "s_door_step"},
    },
    things = {
      {"Item", "s_key", kind = "key", picture = "key", label = "label_key", look = "look_key"},
      {"Item", "s_candle", kind = "candle", picture = "candle", anchor = "bottom",
       label = "label_candle", look = "look_candle", scale = 0.8},
      {"Door", "s_door", closed = "door_closed", open = "door_open", locked = true, needs = "key",
       step = "s_door_step", way = "s_doorway"},
    },
  },
  [2] = {
    name = "garden",
    picture = "garden",
    hero_scale = 0.78,
    nodes = {
      {"g_door_step", 140, 474, 63, walk = true},
      {"g_doorway", 120, 444, 78, walk = true, radius = 20, exit_to = 1, entry = "s_door_step"},
      {"g_well_front", 300, 500, 50, walk = true},
      {"g_front", 420, 560, 20, walk = true},
      {"g_post", 470, 500, 50, walk = true},
      {"g_gate_step", 662, 472, 64, walk = true},
      {"g_gateway", 665, 446, 77, walk = true, radius = 20, exit_to = 3, entry = "t_stairs_step"},
      {"g_backdoor", 120, 330, 90, radius = 80, label = "label_backdoor", look = "look_backdoor",
       stand = "g_door_step"},
      {"g_well", 300, 380, 85, radius = 60, label = "label_well", look = "look_well", stand = "g_well_front"},
      {"g_lantern", 478, 296, 80, radius = 50, label = "label_lantern", look = "look_lantern", stand = "g_post"},
      {"g_gate", 665, 350, 90, radius = 80, label = "label_gate", look = "look_gate", stand = "g_gate_step"},
      {"g_moon", 420, 90, 300, radius = 40, label = "label_moon", look = "look_moon"},
    },
    edges = {
      {"g_doorway", "g_door_step"}, {"g_door_step", "g_well_front"}, {"g_well_front", "g_front"},
      {"g_well_front", "g_post"}, {"g_front", "g_post"}, {"g_post", "g_gate_step"},
      {"g_gate_step", "g_gateway"},
      {"g_backdoor", "g_door_step"}, {"g_well", "g_well_front"}, {"g_lantern", "g_post"},
      {"g_gate", "g_gate_step"},
    },
    things = {
      {"Item", "g_lantern", kind = "lantern", picture = "lantern",
       label = "label_lantern", look = "look_lantern"},
      {"Door", "g_backdoor", locked = false, step = "g_door_step", way = "g_doorway"},
      {"Door", "g_gate", locked = false, step = "g_gate_step", way = "g_gateway"},
    },
  },
  [3] = {
    name = "gallery",
    picture = "tower",
    hero_scale = 1.0,
    nodes = {
      {"t_hatch", 120, 516, 42, walk = true, radius = 20, exit_to = 2, entry = "g_gate_step"},
      {"t_stairs_step", 250, 520, 40, walk = true},
      {"t_rail", 330, 470, 65, walk = true},
      {"t_mid", 400, 560, 20, walk = true},
      {"t_beacon_step", 450, 500, 50, walk = true},
      {"t_stairs", 120, 505, 45, radius = 70, label = "label_stairs", look = "look_stairs",
       stand = "t_stairs_step"},
      {"t_beacon", 560, 350, 75, radius = 110, label = "label_beacon", look = "look_beacon",
       stand = "t_beacon_step"},
      {"t_sea", 180, 320, 200, radius = 70, label = "label_sea", look = "look_sea", stand = "t_rail"},
    },
    edges = {
      {"t_hatch", "t_stairs_step"}, {"t_stairs_step", "t_rail"}, {"t_stairs_step", "t_mid"},
      {"t_rail", "t_beacon_step"}, {"t_mid", "t_beacon_step"},
      {"t_stairs", "t_stairs_step"}, {"t_beacon", "t_beacon_step"}, {"t_sea", "t_rail"},
    },
    things = {
      {"Door", "t_stairs", locked = false, step = "t_stairs_step", way = "t_hatch"},
      {"Beacon", "t_beacon", picture = "beacon"},
    },
  },
}

function room.metadata(id)
  set(id, "depth", 1000000) -- the background lies behind everything
  register_event(id, "DRAW", "draw")
  register_event(id, "ROOM_ENTERED", "entered")
  register_event(id, "DESTROY", "destroyed")
end

local function make_node(number, fields)
  local n = node_create(fields[1], fields[2], fields[3], fields[4])
  set(n, "room", number)
  for key, value in pairs(fields) do
    if type(key) == "string" then
      set(n, key, value)
    end
  end
  return n
end

local function place_thing(number, fields)
  local thing = instance_create(fields[1])
  local spot = find_node("name", fields[2])
  for key, value in pairs(fields) do
    if type(key) == "string" then
      set(thing, key, value)
    end
  end
  set(thing, "room", number)
  set(thing, "depth", get(spot, "z") + 0.5)
  node_insert(spot, thing)
  if fields[1] == "Door" then
    door.close(thing)
  end
  return thing
end

-- Makes room `number` with its nodes, paths and things; returns the room's id.
function room.build(number)
  local layout = room.layouts[number]
  local id = instance_create("Room")
  set(id, "room", number)
  set(id, "room_number", number)
  set(id, "picture", layout.picture)
  set(id, "hero_scale", layout.hero_scale)
  local node_list = ds_list_create()
  set(id, "node_list", node_list)
  -- a hidden node on the room's corner tells where the camera puts the background
  local corner = make_node(number, {layout.name .. "_corner", 0, 0, 0, hidden = true})
  set(id, "corner", corner)
  for _, fields in ipairs(layout.nodes) do
    ds_list_add(node_list, make_node(number, fields))
  end
  for _, edge in ipairs(layout.edges) do
    node_connect(edge[1], edge[2])
  end
  for _, fields in ipairs(layout.things) do
    place_thing(number, fields)
  end
  return id
end

-- The room object of a room number, or nil.
function room.of(number)
  return instance_find("room_number", number)
end

function room.draw(id)
  local corner = get(id, "corner")
  if not is_valid(corner) then
    return
  end
  local x, y, zoom, alpha = node.view(corner)
  draw_image_scaled_alpha(get(id, "picture"), x, y, zoom, alpha)
end

function room.entered(id, args)
  if args.room == get(id, "room") then
    note(string.format("demo: entered room %d", args.room))
  end
end

-- Nodes go with the game; the list of them would outlive its room.
function room.destroyed(id)
  local node_list = get(id, "node_list")
  if node_list and is_valid(node_list) then
    ds_list_destroy(node_list)
  end
end

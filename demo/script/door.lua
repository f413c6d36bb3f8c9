-- The prototype "Door": a way out of a room. The hero walks to the door's "step" node; a
-- locked door wants the item of kind "needs" from the bag and is then open for good. Going
-- through means walking on to the "way" node, whose arrival changes the room. A door with
-- no pictures is an opening painted in the room's background.

door = {}

function door.metadata(id)
  set(id, "closed", "")
  set(id, "open", "")
  set(id, "locked", false)
  set(id, "needs", "")
  set(id, "step", "")
  set(id, "way", "")
  register_event(id, "DRAW", "draw")
  register_event(id, "USE", "use")
end

-- A locked door cuts the path from its step to the way through it.
function door.close(id)
  if get(id, "locked") then
    node_disconnect(get(id, "step"), get(id, "way"))
  end
end

function door.draw(id)
  local picture = get(id, "open")
  if get(id, "locked") then
    picture = get(id, "closed")
  end
  local spot = get(id, "node")
  if picture == "" or not is_valid(spot) then
    return
  end
  set(id, "depth", get(spot, "depth") + 0.5)
  item.draw_on_node(picture, spot, "center", 1.0)
end

local function unlock(id, key)
  game.use_up(key)
  set(id, "locked", false)
  node_connect(get(id, "step"), get(id, "way"))
  game.sound("unlock", 0.9)
  game.sound("door", 0.6)
  game.say("unlocked")
  note("demo: door opened")
end

function door.use(id, args)
  if not get(id, "locked") then
    hero.send(get("id_Drune"), find_node("name", get(id, "way")))
    return
  end
  local key = game.held(get(id, "needs"))
  if key then
    unlock(id, key)
  else
    game.sound("locked", 0.8)
    game.say("locked")
    note("demo: the door is locked")
  end
end

-- The prototype "Node": a spot of a room. node_create makes every node from it, so its
-- metadata gives each node the defaults the rest of the game reads before the room
-- script sets the node's own values.

node = {}

-- Called for every new node, before node_create gives it a name and a position.
function node.metadata(id)
  set(id, "walk", false)    -- the hero can stand here
  set(id, "radius", 50)     -- how near the pointer must be to point at it
  set(id, "label", "")      -- text key of the name shown under the pointer
  set(id, "look", "")       -- text key of what the hero says when looking at it
  set(id, "stand", "")      -- the node the hero walks to before using this one
  set(id, "exit_to", 0)     -- a room the hero leaves for when arriving here
  set(id, "entry", "")      -- the node the hero stands on in that room
  set(id, "goto", "")
  set(id, "hidden", false)
end

-- The node the pointer rests on, or nil: the selected node of the current room when the
-- pointer is within its radius.
function node.pointed()
  local selected = get("selected")
  if selected == nil or selected == 0 or not is_valid(selected) then
    return nil
  end
  if get(selected, "room") ~= get("room_id") or get(selected, "hidden") then
    return nil
  end
  local distance = get(selected, "mouse_distance") or 1e9
  if distance > get(selected, "radius") then
    return nil
  end
  return selected
end

-- Screen position, zoom and fade (0 to 1) of a node.
function node.view(id)
  return get(id, "x") or 0, get(id, "y") or 0, get(id, "eyez") or 1, (get(id, "fade") or 0) / 255
end

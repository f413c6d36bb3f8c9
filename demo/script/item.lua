-- The prototype "Item": a thing lying on a node that the hero picks up by walking to it.
-- Once taken it leaves its node and the room, and the bag at the top of the screen shows it.

item = {}

function item.metadata(id)
  set(id, "kind", "")
  set(id, "picture", "")
  set(id, "anchor", "center") -- "center" or "bottom": which point of the picture sits on the node
  set(id, "scale", 1.0)
  set(id, "held", false)
  register_event(id, "DRAW", "draw")
  register_event(id, "USE", "use")
end

-- Size of a picture in screen units; the low-resolution mode halves the bitmaps.
function item.picture_size(name)
  local w, h = image_dimentions(name)
  if get("low_res") then
    return w * 2, h * 2
  end
  return w, h
end

-- Draws a picture standing on a node, scaled by the camera and faded with the room.
function item.draw_on_node(picture, spot, anchor, scale)
  local x, y, zoom, alpha = node.view(spot)
  local w, h = item.picture_size(picture)
  local s = zoom * scale
  local top = y - h * s / 2
  if anchor == "bottom" then
    top = y - h * s
  end
  draw_image_scaled_alpha(picture, x - w * s / 2, top, s, alpha)
end

function item.draw(id)
  local spot = get(id, "node")
  if get(id, "held") or not is_valid(spot) then
    return
  end
  set(id, "depth", get(spot, "depth") + 0.5)
  item.draw_on_node(get(id, "picture"), spot, get(id, "anchor"), get(id, "scale"))
end

-- The hero reached the item: it goes into the bag.
function item.use(id, args)
  if get(id, "held") then
    return
  end
  local spot = get(id, "node")
  node_remove(spot, id)
  set(spot, "label", "") -- nothing left there to point at
  set(spot, "look", "")
  set(id, "held", true)
  set(id, "room", -1) -- no longer drawn in any room
  game.take(id)
end

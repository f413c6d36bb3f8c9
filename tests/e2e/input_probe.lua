-- Main.lua of the input tests: logs every input the scripts see, with the number of
-- frames stepped before it arrived, as "probe: ..." lines; "q" ends the game. Each
-- frame's picture holds a red square at x = the frame number, to tell frames apart.
frame = 0
local mouse = ""

probe = {}
function probe.metadata(id) end
function probe.key(id, t)
  log("probe: " .. frame .. " key down " .. t.key)
  if t.key == "q" then game_exit() end
end
function probe.up(id, t) log("probe: " .. frame .. " key up " .. t.key) end
function probe.press(id, t)
  log("probe: " .. frame .. " press " .. t.button .. " at " .. get("mouse_x") .. "," .. get("mouse_y"))
end
function probe.release(id, t) log("probe: " .. frame .. " release " .. t.button) end

function main()
  register_object("Probe", "probe.lua")
  local id = instance_create("Probe")
  register_event(id, "KEYBOARD_KEY_PRESSED", "key")
  register_event(id, "KEYBOARD_KEY_RELEASED", "up")
  register_event(id, "MOUSE_BUTTON_PRESSED", "press")
  register_event(id, "MOUSE_BUTTON_RELEASED", "release")
  log("probe: random " .. math.random(1000000))
  print("ready")
end

function step()
  local now = get("mouse_x") .. "," .. get("mouse_y") .. "," .. get("mouse_z")
  if now ~= mouse then log("probe: " .. frame .. " mouse " .. now) mouse = now end
  frame = frame + 1
  log("frame " .. frame)
  if frame % 60 == 0 then log("fps " .. get("fps")) end
end

function redraw()
  set_color(255, 0, 0)
  draw_filled_rectangle(frame, 0, frame + 10, 10)
  draw_text("frame " .. frame, 400, 300)
end

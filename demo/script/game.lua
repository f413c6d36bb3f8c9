-- The prototype "Game": the one controller object of a game. It takes the keyboard and the
-- mouse, keeps the mode ("title", "play", "transition", "ending"), the bag (the list
-- INVENTORY) and the queue of things said (the list MESSAGES), and moves between the title,
-- the rooms and the closing screen.

game = {}

game.MENU = {"menu_start", "menu_language", "menu_quit"}
game.MENU_X, game.MENU_Y, game.MENU_GAP = 330, 290, 50
game.SAY_SECONDS = 3.3  -- how long a line of speech stays
game.SAY_READ = 0.35    -- seconds before a new line may push it away
game.FADE_SECONDS = 0.27 -- a room fading out
game.SAVE = "quick"       -- the one save slot: saves/quick.sav

function game.metadata(id)
  set(id, "mode", "title")
  set(id, "music", true)
  set(id, "show_hotspots", false)
  set(id, "say_timer", 0)
  set(id, "clock", 0)
  register_event(id, "MOUSE_BUTTON_PRESSED", "on_click")
  register_event(id, "KEYBOARD_KEY_PRESSED", "on_key")
  register_event(id, "KEYBOARD_KEY_RELEASED", "on_key_up")
  register_event(id, "STEP", "on_step")
end

function game.mode()
  return get(GAME, "mode")
end

function game.sound(name, gain)
  if sound_exists(name) then
    sound_play(name, gain, 0, 1)
  end
end

-- Queues a text key for the hero to say. What has been read for a moment already gives way
-- to it, and the oldest goes when too many wait.
function game.say(key)
  if not ds_list_empty(MESSAGES) and get(GAME, "say_timer") > frames(game.SAY_READ) then
    ds_list_delete(MESSAGES, 0)
    set(GAME, "say_timer", 0)
  end
  ds_list_add(MESSAGES, key)
  if ds_list_size(MESSAGES) > 3 then
    ds_list_delete(MESSAGES, 0)
  end
end

-- The bag -----------------------------------------------------------------------------

-- The item of a kind if it is in the bag, else nil.
function game.held(kind)
  local it = instance_find("kind", kind)
  if it and ds_list_find_index(INVENTORY, it) >= 0 then
    return it
  end
  return nil
end

function game.use_up(it)
  ds_list_delete(INVENTORY, ds_list_find_index(INVENTORY, it))
  note("demo: used the " .. get(it, "kind"))
  instance_destroy(it)
end

local function light_lantern(lantern)
  set(lantern, "lit", true)
  set(lantern, "picture", "lantern_lit")
  game.say("lantern_lit")
  note("demo: lit the lantern")
end

-- A picked-up item goes into the bag, newest first; a candle and the lantern make a light.
function game.take(it)
  local kind = get(it, "kind")
  game.sound("pickup", 0.8)
  note("demo: picked up " .. kind)
  local lantern, candle = game.held("lantern"), game.held("candle")
  if kind == "candle" and lantern then
    instance_destroy(it)
    light_lantern(lantern)
  elseif kind == "lantern" and candle then
    -- the lit lantern takes the candle's place in the bag
    ds_list_replace(INVENTORY, ds_list_find_index(INVENTORY, candle), it)
    instance_destroy(candle)
    light_lantern(it)
  elseif ds_list_empty(INVENTORY) then
    ds_list_add(INVENTORY, it) -- a list takes insertions only before an element it has
    game.say("took_" .. kind)
  else
    ds_list_insert(INVENTORY, 0, it)
    game.say("took_" .. kind)
  end
end

-- Moving about ------------------------------------------------------------------------

-- The hero has arrived on a node: leave the room there, or do what the click asked.
function game.arrived(hero_id, spot)
  local action = get(hero_id, "action")
  set(hero_id, "action", 0)
  if get(spot, "exit_to") > 0 then
    call("Main", "game.change_room", get(spot, "exit_to"), get(spot, "entry"), 0)
    return
  end
  if action ~= 0 and is_valid(action) then
    game.interact(action)
  end
end

-- Uses whatever stands on a node, or looks at the node when nothing does.
function game.interact(spot)
  local used = false
  for _, thing in ipairs(node_contents(spot) or {}) do
    if thing ~= HERO then
      trigger("USE", thing, {node = spot})
      used = true
    end
  end
  if not used and get(spot, "look") ~= "" then
    game.say(get(spot, "look"))
  end
end

-- A click on a node: walk to it (or to where one stands to use it) and use it.
function game.go(spot)
  local target = spot
  if get(spot, "stand") ~= "" then
    target = find_node("name", get(spot, "stand"))
  end
  if not get(target, "walk") then
    game.interact(spot) -- out of reach, like the moon: only looked at
    return
  end
  set(HERO, "action", spot)
  hero.send(HERO, target)
end

-- Run as a coroutine (through call): fade the room out, move the hero, fade the new in.
function game.change_room(number, entry)
  set(GAME, "mode", "transition")
  set("room_transition", true)
  game.sound("door", 0.5)
  for _ = 1, frames(game.FADE_SECONDS) do
    coroutine.yield()
  end
  set("room_id", number)
  set("selected", 0) -- the old room's node must not stay selected
  if number > 0 then
    hero.place(HERO, find_node("name", entry))
  end
  set("room_transition", false)
  set(GAME, "mode", "play")
  trigger_all("ROOM_ENTERED", {room = number})
end

-- Run as a coroutine: the beacon burns, the ship answers, and the closing screen comes.
function game.finale()
  set(GAME, "mode", "transition")
  set(GAME, "music", false)
  sound_stop("music")
  for _ = 1, frames(1.5) do
    coroutine.yield()
  end
  game.sound("horn", 0.9)
  for _ = 1, frames(1.5) do
    coroutine.yield()
  end
  set("room_transition", true)
  for _ = 1, frames(game.FADE_SECONDS) do
    coroutine.yield()
  end
  set("room_id", 0)
  set("room_transition", false)
  set(GAME, "mode", "ending")
  set(GAME, "ending_clock", get(GAME, "clock"))
  note("demo: the end")
end

function game.begin()
  note("demo: begin")
  game.sound("click", 0.8)
  call("Main", "game.change_room", 1, "s_left", 0)
end

-- Saving keeps the game as it stands between two walks: a walk or a room change lives in a
-- coroutine, which a save does not hold, so those moments are not saved.
function game.save()
  if game.mode() ~= "play" or get(HERO, "walking") then
    note("demo: cannot save now")
  elseif save_game(game.SAVE) then
    note("demo: game saved")
  else
    note("demo: saving failed")
  end
end

-- The load itself happens at the end of this frame; loaded() in Main.lua follows.
function game.load()
  if not save_exists(game.SAVE) then
    note("demo: no saved game")
  elseif not load_game(game.SAVE) then
    note("demo: the saved game cannot be loaded")
  end
end

function game.quit()
  note("demo: quit")
  sound_stop_all()
  game_exit()
end

-- Input -------------------------------------------------------------------------------

-- The menu line under the pointer on the title, or nil.
function game.menu_item_at(mx, my)
  for i, key in ipairs(game.MENU) do
    local w, h = text_dimentions(game.menu_text(key), "Ombrin")
    local y = game.MENU_Y + (i - 1) * game.MENU_GAP
    if math.abs(mx - game.MENU_X) <= w / 2 + 12 and my >= y - 6 and my <= y + h + 6 then
      return key
    end
  end
  return nil
end

function game.menu_text(key)
  return text_for(key)
end

local function title_click()
  local choice = game.menu_item_at(get("mouse_x"), get("mouse_y"))
  if choice == "menu_start" then
    game.begin()
  elseif choice == "menu_language" then
    game.toggle_language()
  elseif choice == "menu_quit" then
    game.quit()
  end
end

function game.toggle_language()
  local code = next_language()
  set_language(code)
  game.sound("click", 0.6)
  note("demo: language " .. language_word(code))
  note("demo: the title reads " .. text_for("title"))
end

function game.on_click(id, args)
  local mode = game.mode()
  if mode == "title" then
    if args.button == "left" then
      title_click()
    end
  elseif mode == "ending" then
    if get(id, "clock") - get(id, "ending_clock") > frames(0.35) then -- not by a stray click
      note("demo: back to the title")
      game_over()
    end
  elseif mode == "play" then
    local spot = node.pointed()
    if spot == nil then
      return
    end
    if args.button == "right" then
      if get(spot, "look") ~= "" then
        game.say(get(spot, "look"))
      end
      return
    end
    game.sound("click", 0.5)
    game.go(spot)
  end
end

function game.on_key(id, args)
  local key = args.key -- Allegro's names on X11: "q", "space", "Return", "F5"
  if key == "F5" then
    note("demo: room dump follows")
    dump_room()
  elseif key == "F9" then
    reload_scripts()
    note("demo: scripts reloaded")
  elseif key == "F2" then
    game.save()
  elseif key == "F3" then
    game.load()
  elseif key == "q" then
    game.quit()
  elseif key == "l" then
    game.toggle_language()
  elseif key == "space" then
    set(id, "show_hotspots", true)
  elseif (key == "Return" or key == "KP_Enter") and game.mode() == "title" then
    game.begin()
  end
end

function game.on_key_up(id, args)
  if args.key == "space" then
    set(id, "show_hotspots", false)
  end
end

-- Every frame: the clock and the queue of things said.
function game.on_step(id)
  set(id, "clock", get(id, "clock") + 1)
  if ds_list_empty(MESSAGES) then
    set(id, "say_timer", 0)
    return
  end
  local timer = get(id, "say_timer") + 1
  if timer > frames(game.SAY_SECONDS) then
    ds_list_delete(MESSAGES, 0)
    timer = 0
  end
  set(id, "say_timer", timer)
end

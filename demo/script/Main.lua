-- "The Keeper's Night", the demo game. main() loads the pictures, sounds, sprites, texts and
-- the prototypes once; start() builds a fresh game and runs again after every game over;
-- step() keeps the music going; redraw() paints the title, the closing screen and the
-- pointer, the bag and the speech over the rooms; to_node() is the hero's walk; loaded()
-- follows the load of a saved game (F2 saves, F3 loads).

GAME = 0       -- the controller object (game.lua)
HERO = 0       -- the player's character (hero.lua), also the global "id_Drune"
INVENTORY = 0  -- list of the items in the bag, newest first
MESSAGES = 0   -- list of text keys the hero is saying, oldest first

-- A milestone of the game: into the log, and at once onto the console (print flushes it,
-- while the log is written out only as the game ends).
function note(text)
  log(text)
  print(text)
end

-- The language the texts are shown in: "en", or the code of one of `languages`
-- (lang/languages.lua). Kept in a local, not in a saved global: loading a game keeps the
-- player's language.
local language = "en"

-- The language an option word on the command line asks for ("estonian"), else English.
function first_language()
  for _, l in ipairs(languages) do
    if get(l.word) then
      return l.code
    end
  end
  return "en"
end

function set_language(code)
  language = code
  if code == "en" then
    load_translations() -- the texts as written
  else
    load_translations("lang/" .. code .. ".po")
  end
end

-- The language after the current one, English first: what the L key and the menu pick.
function next_language()
  local order = {"en"}
  for _, l in ipairs(languages) do
    order[#order + 1] = l.code
  end
  for i, code in ipairs(order) do
    if code == language then
      return order[i % #order + 1]
    end
  end
  return "en"
end

-- A language's name for the log: its option word, or its code.
function language_word(code)
  for _, l in ipairs(languages) do
    if l.code == code then
      return l.word or code
    end
  end
  return "english"
end

-- How many frames make `seconds`: the game runs at 60 or, with low_fps, 30 frames a second.
function frames(seconds)
  return math.max(1, math.floor(seconds * get("max_fps") + 0.5))
end

local PICTURES = {"title", "ending", "study", "garden", "tower", "door_closed", "door_open",
                  "key", "candle", "lantern", "lantern_lit", "beacon", "flame", "hero",
                  "shadow", "cursor"}
local SOUNDS = {"click", "pickup", "door", "step", "locked", "unlock", "fire", "horn"}
local PROTOTYPES = {{"Node", "node.lua"}, {"Room", "room.lua"}, {"Hero", "hero.lua"},
                    {"Item", "item.lua"}, {"Door", "door.lua"}, {"Beacon", "beacon.lua"},
                    {"Game", "game.lua"}}

local function load_sprites()
  -- hero.png holds 128 x 256 frames: standing, then four walking
  register_sprite("hero", "stand", "hero", 0, 0, 128, 256, 1, false, 0.9)
  register_sprite("hero", "walk", "hero", 128, 0, 128, 256, 4)
  register_sprite("hero", "stand_left", "hero", 0, 0, 128, 256, 1, true)
  register_sprite("hero", "walk_left", "hero", 128, 0, 128, 256, 4, true)
  register_sprite("flame", "burn", "flame", 0, 0, 96, 128, 3)
end

local function load_prototypes()
  for _, prototype in ipairs(PROTOTYPES) do
    register_object(prototype[1], prototype[2])
    register_script((prototype[2]:gsub("%.lua$", "")))
  end
end

function main()
  note("demo: loading")
  set("eye_z", 100) -- the camera starts at 1:1
  set("tint_r", 1.0)
  set("tint_g", 1.0)
  set("tint_b", 1.0)
  set("tint_a", 1.0)
  set("speed", 120 / get("max_fps")) -- rooms fade in and out in a fifth of a second
  for _, name in ipairs(PICTURES) do
    load_gfx(name .. ".png", name)
  end
  for _, name in ipairs(SOUNDS) do
    load_sfx("sfx/" .. name .. ".wav", name)
  end
  load_sfx("sfx/music.ogg", "music")
  load_sprites()
  load_file("script/texts.lua", "texts")
  register_script("texts")
  load_file("lang/languages.lua", "languages")
  register_script("languages")
  set("text_utf8", true) -- the texts and their translations are UTF-8
  set_language(first_language())
  load_prototypes()
  start()
  if get("skipintro") then
    game.begin()
  end
end

-- A new game: also what the engine runs after game_over, which has destroyed every
-- instance and node but kept the lists.
function start()
  sound_stop_all()
  if INVENTORY ~= 0 and is_valid(INVENTORY) then
    ds_list_destroy(INVENTORY)
  end
  INVENTORY = ds_list_create()
  if MESSAGES == 0 or not is_valid(MESSAGES) then
    MESSAGES = ds_list_create()
  end
  ds_list_clear(MESSAGES)
  set("room_id", 0)
  set("selected", 0)
  set("room_transition", false)
  set("eye_x", 400)
  set("eye_y", 300)
  set("eye_z", 100)
  GAME = instance_create("Game")
  for number = 1, #room.layouts do
    room.build(number)
  end
  HERO = instance_create("Hero")
  set("id_Drune", HERO)
  init_all()
  note("demo: title")
end

-- Started by the engine at the end of the frame in which a saved game was loaded: the
-- objects, lists and globals are the save's; walks and room changes in progress ended.
function loaded()
  note(string.format("demo: game loaded in room %d", get("room_id")))
end

-- Every frame: the music loop plays once per start, so it is started again when it ends.
function step()
  if get(GAME, "music") and sound_exists("music") and sound_is_playing("music") == false then
    sound_play_loop("music", 0.45, 0, 1)
  end
end

-- Started by the engine when the hero rests on a node whose "goto" names another node.
function to_node(hero_id, target)
  hero.walk(hero_id, target)
end

-- Drawing on top of the rooms --------------------------------------------------------------

-- How far the screen has faded in, 0 to 1: every node fades alike, so any node tells.
local function screen_fade()
  local corner = find_node("name", "study_corner")
  if corner == nil then
    return 1
  end
  return get(corner, "fade") / 255
end

local function text(key_or_text, x, y, align)
  set("font_align", align or "left")
  draw_text(key_or_text, x, y, "Ombrin")
end

local function shadowed_text(str, x, y, align, r, g, b, a)
  set_color(0, 0, 0, math.floor(a * 0.8))
  text(str, x + 2, y + 2, align)
  set_color(r, g, b, a)
  text(str, x, y, align)
end

local function draw_title()
  local fade = screen_fade()
  draw_image_alpha("title", 0, 0, fade)
  local a = math.floor(255 * fade)
  set_color(10, 14, 36, math.floor(150 * fade))
  draw_filled_rectangle(60, 150, 600, 460)
  set_color(217, 176, 64, a)
  draw_line(90, 205, 570, 205, 2)
  shadowed_text(text_for("title"), game.MENU_X, 166, "center", 255, 226, 150, a)
  shadowed_text(text_for("subtitle"), game.MENU_X, 222, "center", 200, 210, 235, a)
  local hovered = game.menu_item_at(get("mouse_x"), get("mouse_y"))
  for i, key in ipairs(game.MENU) do
    local y = game.MENU_Y + (i - 1) * game.MENU_GAP
    local label = game.menu_text(key)
    if key == hovered then
      local w, h = text_dimentions(label, "Ombrin")
      set_color(255, 226, 150, a)
      draw_line(game.MENU_X - w / 2, y + h + 2, game.MENU_X + w / 2, y + h + 2, 2)
      shadowed_text(label, game.MENU_X, y, "center", 255, 240, 190, a)
    else
      shadowed_text(label, game.MENU_X, y, "center", 190, 200, 225, a)
    end
  end
  set_color(0, 0, 0, math.floor(170 * fade))
  draw_filled_rectangle(0, 566, 800, 600)
  set_color(170, 180, 210, a)
  text(text_for("hint"), 400, 572, "center")
end

local function draw_ending()
  local fade = screen_fade()
  draw_image_alpha("ending", 0, 0, fade)
  local a = math.floor(255 * fade)
  set_color(10, 14, 36, math.floor(150 * fade))
  draw_filled_rectangle(40, 200, 520, 370)
  shadowed_text(text_for("ending_1"), 280, 216, "center", 255, 240, 190, a)
  shadowed_text(text_for("ending_2"), 280, 248, "center", 255, 240, 190, a)
  shadowed_text(text_for("ending_3"), 280, 292, "center", 255, 226, 150, a)
  shadowed_text(text_for("ending_4"), 280, 330, "center", 170, 180, 210, a)
end

-- The bag along the top: its items as small pictures, and the room's name on the right.
local function draw_bag()
  set_color(12, 10, 24, 190)
  draw_filled_rectangle(0, 0, 800, 50)
  set_color(217, 176, 64, 200)
  draw_line(0, 50, 800, 50, 2)
  set_color(230, 220, 190)
  text(text_for("bag"), 14, 12)
  local x = 14 + text_dimentions(text_for("bag"), "Ombrin") + 14
  if ds_list_empty(INVENTORY) then
    set_color(150, 150, 170)
    text(text_for("bag_empty"), x, 12)
  end
  for i = 0, ds_list_size(INVENTORY) - 1 do
    local it = ds_list_find_value(INVENTORY, i)
    local picture = get(it, "picture")
    local w, h = item.picture_size(picture)
    local s = 40 / math.max(w, h)
    set_color(60, 50, 80, 200)
    draw_filled_rectangle(x - 2, 3, x + 42, 47)
    draw_image_scaled(picture, x + (40 - w * s) / 2, 5 + (40 - h * s) / 2, s)
    x = x + 50
  end
  set_color(200, 210, 235)
  text(text_for("room_" .. get("room_id")), 786, 12, "right")
end

-- A ring and a name on a node that can be clicked.
local function mark_node(spot, strong)
  local x, y = get(spot, "x"), get(spot, "y")
  set_color(255, 226, 150)
  local pulse = math.sin(get(GAME, "clock") / 8) * 2
  draw_circle(x, y, 12 + pulse, 2, strong and 230 or 120)
  if get(spot, "label") ~= "" then
    shadowed_text(text_for(get(spot, "label")), x, y + 16, "center", 255, 240, 190, strong and 255 or 180)
  end
end

local function draw_hotspots()
  local spot = node.pointed()
  if get(GAME, "show_hotspots") then
    local current = room.of(get("room_id"))
    local node_list = get(current, "node_list")
    for i = 0, ds_list_size(node_list) - 1 do
      local n = ds_list_find_value(node_list, i)
      if n ~= spot and (get(n, "label") ~= "" or get(n, "walk")) then
        mark_node(n, false)
      end
    end
  end
  if spot then
    mark_node(spot, true)
  end
end

-- What the hero says, in a bubble over the head; the engine cuts it into lines.
local function draw_speech()
  if ds_list_empty(MESSAGES) then
    return
  end
  local said = text_for(ds_list_find_value(MESSAGES, 0))
  local lines, line_h = text_lines(said, 360, "Ombrin")
  local width = 0
  for _, line in ipairs(lines) do
    width = math.max(width, (text_dimentions(line, "Ombrin")))
  end
  local x, y = hero.head(HERO)
  local height = #lines * line_h
  local left = math.max(8, math.min(792 - width - 20, x - width / 2 - 10))
  local top = math.max(58, y - height - 24)
  set_color(250, 244, 226, 235)
  draw_filled_rectangle(left, top, left + width + 20, top + height + 12)
  set_color(60, 40, 30, 255)
  draw_line(left, top, left + width + 20, top, 2)
  draw_line(left, top + height + 12, left + width + 20, top + height + 12, 2)
  draw_text_box(said, left + 10, top + 6, 360, "left", "Ombrin")
end

local function draw_pointer()
  draw_image("cursor", get("mouse_x"), get("mouse_y"))
end

function redraw()
  local mode = get(GAME, "mode")
  if mode == "title" or (mode == "transition" and get("room_id") == 0 and HERO ~= 0 and
                         get(HERO, "room") == nil) then
    draw_title()
  elseif mode == "ending" then
    draw_ending()
  elseif get("room_id") > 0 then
    draw_hotspots()
    draw_bag()
    draw_speech()
  end
  draw_pointer()
end

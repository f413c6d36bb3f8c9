-- Every text the player reads, in English, the language the demo is written in. The
-- translations come from PO files under data/lang/ (lang/et.po, ...), made and kept up to
-- date with gettext's tools: N_ marks each text for xgettext (see
-- docs/text-and-languages.md). Loaded as a plain file and compiled with register_script.

local function N_(text) -- a text to translate; looked up where it is shown
  return text
end

texts = {
  title = N_("The Keeper's Night"),
  subtitle = N_("A ship is out in the dark, and the beacon has gone out."),
  menu_start = N_("Begin"),
  menu_language = N_("Language: English"),
  menu_quit = N_("Quit"),
  hint = N_("Left click: walk and use   Right click: look   Space: show hotspots   L: language   Q: quit"),
  room_1 = N_("The study"),
  room_2 = N_("The garden"),
  room_3 = N_("The lantern gallery"),
  bag = N_("Bag:"),
  bag_empty = N_("empty"),
  label_shelf = N_("Bookshelf"),
  label_window = N_("Window"),
  label_key = N_("Brass key"),
  label_candle = N_("Candle"),
  label_door = N_("Door"),
  label_backdoor = N_("Back door"),
  label_well = N_("Well"),
  label_lantern = N_("Lantern"),
  label_gate = N_("Tower gate"),
  label_moon = N_("Moon"),
  label_stairs = N_("Stairs down"),
  label_beacon = N_("Beacon"),
  label_sea = N_("The sea"),
  look_shelf = N_("Logbooks of forty winters. The last line: keep the light burning."),
  look_window = N_("Out there a ship is fighting the waves."),
  look_key = N_("A brass key, warm from the candlelight."),
  look_candle = N_("A good candle, still burning."),
  look_door = N_("The door to the garden."),
  look_backdoor = N_("Back into the warm study."),
  look_well = N_("Deep and dark. Something splashes far below."),
  look_lantern = N_("A storm lantern with no candle in it."),
  look_gate = N_("The way up to the light."),
  look_moon = N_("Not bright enough for a ship in a storm."),
  look_stairs = N_("The stairs lead back down to the garden."),
  look_beacon = N_("The great beacon, cold and dark."),
  look_sea = N_("A ship's light, tossing on the waves."),
  took_key = N_("Got the brass key."),
  took_candle = N_("I'll take the candle along."),
  took_lantern = N_("An empty lantern. It needs a light."),
  lantern_lit = N_("The candle goes into the lantern. It shines!"),
  locked = N_("Locked. There must be a key somewhere."),
  unlocked = N_("The key turns with a clack. The door is open!"),
  beacon_cold = N_("The beacon is cold. I need a flame."),
  lantern_empty = N_("My lantern is empty. A candle would help."),
  beacon_lit = N_("The beacon roars to life!"),
  ending_1 = N_("The ship turns toward the light"),
  ending_2 = N_("and finds the harbour."),
  ending_3 = N_("Thank you for playing!"),
  ending_4 = N_("Click to return to the title."),
}

-- The text of a key in the language chosen (load_translations), as it is to be shown.
function text_for(key)
  local english = texts[key]
  if english == nil then
    return key
  end
  return tr(english)
end

-- Every text the player reads, in English and in Estonian. Estonian letters are written
-- with the text escapes: {a ä, {o ö, {u ü, {6 õ, and {A {O {U {& for the capitals.
-- Loaded as a plain file and compiled with register_script, so it is not a prototype.

texts = {
  title = {"The Keeper's Night", "Majakavahi {o{o"},
  subtitle = {"A ship is out in the dark, and the beacon has gone out.",
              "Laev on pimedal merel ja majakatuli on kustunud."},
  menu_start = {"Begin", "Alusta"},
  menu_language = {"Language: English", "Keel: eesti"},
  menu_quit = {"Quit", "V{alju"},
  hint = {"Left click: walk and use   Right click: look   Space: show hotspots   L: language   Q: quit",
          "Vasak klahv: k{ai ja kasuta   Parem: vaata   T{uhik: n{aita kohti   L: keel   Q: v{alju"},
  room_1 = {"The study", "T{o{otuba"},
  room_2 = {"The garden", "Aed"},
  room_3 = {"The lantern gallery", "Laterna r{6du"},
  bag = {"Bag:", "Kott:"},
  bag_empty = {"empty", "t{uhi"},

  label_shelf = {"Bookshelf", "Raamaturiiul"},
  label_window = {"Window", "Aken"},
  label_key = {"Brass key", "Messingv{6ti"},
  label_candle = {"Candle", "K{u{unal"},
  label_door = {"Door", "Uks"},
  label_backdoor = {"Back door", "Tagauks"},
  label_well = {"Well", "Kaev"},
  label_lantern = {"Lantern", "Latern"},
  label_gate = {"Tower gate", "Torni v{arav"},
  label_moon = {"Moon", "Kuu"},
  label_stairs = {"Stairs down", "Trepp alla"},
  label_beacon = {"Beacon", "Majakatuli"},
  label_sea = {"The sea", "Meri"},

  look_shelf = {"Logbooks of forty winters. The last line: keep the light burning.",
                "Neljak{umne talve logiraamatud. Viimane rida: hoia tuli p{6lemas."},
  look_window = {"Out there a ship is fighting the waves.", "Seal v{aljas v{6itleb laev lainetega."},
  look_key = {"A brass key, warm from the candlelight.", "Messingv{6ti, k{u{unlavalgusest soe."},
  look_candle = {"A good candle, still burning.", "Hea k{u{unal, p{6leb veel."},
  look_door = {"The door to the garden.", "Uks aeda."},
  look_backdoor = {"Back into the warm study.", "Tagasi sooja t{o{otuppa."},
  look_well = {"Deep and dark. Something splashes far below.",
               "S{ugav ja pime. Kaugel all midagi sulpsatab."},
  look_lantern = {"A storm lantern with no candle in it.", "Tormilatern, milles pole k{u{unalt."},
  look_gate = {"The way up to the light.", "Tee {ules tule juurde."},
  look_moon = {"Not bright enough for a ship in a storm.", "Tormis laevale pole sellest abi."},
  look_stairs = {"The stairs lead back down to the garden.", "Trepp viib tagasi aeda."},
  look_beacon = {"The great beacon, cold and dark.", "Suur majakatuli, k{ulm ja pime."},
  look_sea = {"A ship's light, tossing on the waves.", "Laeva tuli h{upleb lainetel."},

  took_key = {"Got the brass key.", "Sain messingv{6tme."},
  took_candle = {"I'll take the candle along.", "V{6tan k{u{unla kaasa."},
  took_lantern = {"An empty lantern. It needs a light.", "T{uhi latern. Sellesse on valgust vaja."},
  lantern_lit = {"The candle goes into the lantern. It shines!",
                 "K{u{unal l{aheb laternasse. N{u{ud see s{arab!"},
  locked = {"Locked. There must be a key somewhere.", "Lukus. Kuskil peab olema v{6ti."},
  unlocked = {"The key turns with a clack. The door is open!",
              "V{6ti keerab kl{6psuga. Uks on lahti!"},
  beacon_cold = {"The beacon is cold. I need a flame.", "Majakatuli on k{ulm. Mul on leeki vaja."},
  lantern_empty = {"My lantern is empty. A candle would help.", "Mu latern on t{uhi. K{u{unal aitaks."},
  beacon_lit = {"The beacon roars to life!", "Majakatuli l{o{ob leegitsema!"},
  ending_1 = {"The ship turns toward the light", "Laev p{o{orab valguse poole"},
  ending_2 = {"and finds the harbour.", "ja leiab sadama."},
  ending_3 = {"Thank you for playing!", "T{aname m{angimast!"},
  ending_4 = {"Click to return to the title.", "Kl{6psa, et naasta algusesse."},
}

-- The text of a key in the language the global "estonian" picks.
function tr(key)
  local pair = texts[key]
  if pair == nil then
    return key
  end
  if get("estonian") then
    return pair[2]
  end
  return pair[1]
end

-- The languages the demo offers besides English, the language it is written in. Each is a
-- PO file, data/lang/<code>.po; `word` is the option word that starts the game in it (the
-- launcher gives "estonian"). A new language is its PO file and one line here.
languages = {
  {code = "et", word = "estonian"},
}

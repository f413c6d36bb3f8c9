// Command line of the game and the change count that decides whether to save.
#include "command_line.h"

std::string buildArgumentText(const std::vector<Toption>& rows, int language) {
  std::string text;
  for (const Toption& row : rows) {
    // Only rows whose on is exactly 1 add a word, each after a blank, so the text starts with a
    // blank; for example, row "a" chosen, row "b" not, language 0 gives " a estonian".
    if (row.on == 1) text += " " + row.cmdStr;
  }
  if (language == 0) text += " estonian";
  return text;
}

int countChanges(const std::vector<Toption>& rows, int language, int languageOnLoad) {
  int changes = 0;
  for (const Toption& row : rows) {
    if (row.on != row.onLoadValue) ++changes;
  }
  if (language != languageOnLoad) ++changes;
  return changes;
}

std::vector<std::string> commandArguments(const std::string& program,
                                          const std::string& argumentText) {
  std::vector<std::string> args{program};
  for (const std::string& word : splitFields(argumentText)) {
    // The leading blank from buildArgumentText makes splitFields return an empty first field,
    // which is dropped here; " a estonian" gives {program, "a", "estonian"}.
    if (!word.empty()) args.push_back(word);
  }
  return args;
}

// The configuration file of the book (reading, writing) and the start of the game.
#include <cstdio>
#include <string>
#include <vector>

#include "book.h"
#include "command_line.h"
#include "platform/process.h"
#include "platform/replace_file.h"

namespace {
const std::string kExePrefix = "exe: ";
const std::string kLangPrefix = "lang: ";
const std::string kVarPrefix = "var: ";

bool beginsWith(const std::string& line, const std::string& prefix) {
  return line.compare(0, prefix.size(), prefix) == 0;
}

// Lines of single bytes: LF or NUL ends a line, CR is dropped.
std::vector<std::string> readLines(std::FILE* file) {
  std::vector<std::string> lines(1);
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\n' || c == '\0') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += char(c);
    }
  }
  return lines;
}
}  // namespace

void Tbook::applyConfigLine(const std::string& line) {
  if (line.size() < 3 || line[0] == '#') return;
  std::vector<std::string> f = splitFields(line);
  if (f.size() < 2) return;
  if (beginsWith(line, kExePrefix)) {
    EXENAME = f[1];
  } else if (beginsWith(line, kLangPrefix)) {
    int language = readInt(f[1]);
    LANG = language < 0 ? 0 : language > 1 ? 1 : language;
    LANGonLoad = LANG;
  } else if (beginsWith(line, kVarPrefix)) {
    if (f.size() < 5) return;
    mainMenu[0][0] = underscoresToBlanks(f[1]);
    mainMenu[1][0] = underscoresToBlanks(f[2]);
    mainMenu[0][1] = underscoresToBlanks(f[3]);
    mainMenu[1][1] = underscoresToBlanks(f[4]);
  } else if (f.size() >= 6) {
    TextMeasure measure = [this](const std::string& text) { return painter_->textWidth(text); };
    optionList.push_back(Toption::Create(f[0], f[1], f[2], f[3], f[4], readInt(f[5]), measure));
  }
}

bool Tbook::loadCnf(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::vector<std::string> lines = readLines(file);
  std::fclose(file);
  for (const std::string& line : lines) applyConfigLine(line);
  return true;
}

bool Tbook::saveCnf(const std::string& path) const {
  std::string text = kExePrefix + EXENAME + "\r\n";
  text += kLangPrefix + std::to_string(LANG) + "\r\n";
  text += "var:";
  for (const std::string* menuText :
       {&mainMenu[0][0], &mainMenu[1][0], &mainMenu[0][1], &mainMenu[1][1]}) {
    text += " " + blanksToUnderscores(*menuText);
  }
  text += "\r\n";
  for (const Toption& row : optionList) {
    text += row.cmdStr + " " + row.nameStrLoadValue[0] + " " + row.nameStrLoadValue[1] + " " +
            row.tipLoadValue[0] + " " + row.tipLoadValue[1] + " " + std::to_string(row.on) + "\r\n";
  }
  // Written beside the old file and then put in its place, so a failed write never
  // leaves a cut-off configuration behind.
  std::string temporary = path + ".new";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  written = std::fclose(file) == 0 && written;
  if (!written || !replaceFile(temporary, path)) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

void Tbook::start() {
  std::string arguments = buildArgumentText(optionList, LANG);
  if (countChanges(optionList, LANG, LANGonLoad) > 0 && saveCnf(cfgPath_)) {
    // What is saved is the new reference: a second try does not write the file again.
    for (Toption& row : optionList) row.onLoadValue = row.on;
    LANGonLoad = LANG;
  }
  startError = startDetached(commandArguments(EXENAME, arguments));
  if (startError.empty()) ended = 1;  // otherwise the book stays open and says why
}

// Option rows and the field rules of the configuration file.
#include "option.h"

#include <cstdint>

Toption Toption::Create(const std::string& cmd, const std::string& name0, const std::string& name1,
                        const std::string& tip0, const std::string& tip1, int on,
                        const TextMeasure& measure) {
  Toption row;
  row.cmdStr = cmd;
  row.nameStrLoadValue = {name0, name1};
  // The shown names have underscores turned into blanks, while nameStrLoadValue keeps the text
  // exactly as read.
  row.nameStr = {underscoresToBlanks(name0), underscoresToBlanks(name1)};
  row.tipLoadValue = {tip0, tip1};
  row.onLoadValue = on;
  // Any non-zero column becomes 1, while onLoadValue keeps the raw number.
  row.on = on != 0 ? 1 : 0;
  row.tip[0] = wrapText(tip0, kTipWidth, measure);
  row.tip[1] = wrapText(tip1, kTipWidth, measure);
  return row;
}

static std::vector<std::string> splitAt(const std::string& text, char separator) {
  // Starting with one empty part means empty text gives one empty field and n separators give n +
  // 1 parts; " a" gives {"", "a"}.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

std::vector<std::string> splitFields(const std::string& line) {
  return splitAt(line, ' ');
}

static std::string replaced(std::string text, char from, char to) {
  for (char& c : text) {
    if (c == from) c = to;
  }
  return text;
}

std::string underscoresToBlanks(std::string text) {
  return replaced(std::move(text), '_', ' ');
}
std::string blanksToUnderscores(std::string text) {
  return replaced(std::move(text), ' ', '_');
}

static int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // 99 is at least every base, so any non-digit fails the digit >= base check in readInt.
  return 99;
}

int readInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // The sign has to come before the base prefix; "-$1F" reads as -31.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  } else if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // A text with only blanks, a sign or a prefix has no digits and reads as 0.
  if (i == text.size()) return 0;  // no digits at all
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    int digit = digitValue(text[i]);
    if (digit >= base) return 0;
    magnitude = magnitude * base + digit;
    // The limit is INT32_MAX + 1 so that "-2147483648" can still be read; the positive value is
    // then refused by the check on value, and int64 keeps magnitude * base from overflowing.
    if (magnitude > int64_t(INT32_MAX) + 1) return 0;  // beyond 32 bits
  }
  int64_t value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX) return 0;
  return int(value);
}

std::vector<std::string> wrapText(const std::string& text, int maxWidth,
                                  const TextMeasure& measure) {
  std::vector<std::string> words = splitAt(text, '_');
  std::vector<std::string> lines;
  // words[0] always exists because splitAt returns at least one part.
  std::string line = words[0];
  for (size_t i = 1; i < words.size(); ++i) {
    std::string longer = line + " " + words[i];
    // The width includes the joining blank; when the next word would push the line past maxWidth,
    // the line is closed and that word starts the next one.
    if (measure(longer) > maxWidth) {
      lines.push_back(line);
      line = words[i];
    } else {
      line = longer;
    }
  }
  lines.push_back(line);
  return lines;
}

// Quoting by the rules of CommandLineToArgvW and the Microsoft C runtime: 2n backslashes
// and a quote give n backslashes and end or start a quoted part, 2n + 1 backslashes and a
// quote give n backslashes and a literal quote, other backslashes are literal.
#include "platform/win32/quote_arguments.h"

#include <cctype>

std::string quoteArgument(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string::npos) return word;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : word) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are escaped along with it; others stay as they are.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    quoted += c;
    backslashes = 0;
  }
  quoted.append(2 * backslashes, '\\');  // the closing quote must stay a quote
  quoted += '"';
  return quoted;
}

bool windowsCommandLine(const std::vector<std::string>& args, std::string& line) {
  line.clear();
  if (args.empty() || args[0].find('"') != std::string::npos) return false;
  const std::string& program = args[0];
  bool plain = !program.empty() && program.find_first_of(" \t") == std::string::npos;
  line = plain ? program : "\"" + program + "\"";
  for (size_t i = 1; i < args.size(); ++i) line += " " + quoteArgument(args[i]);
  return true;
}

bool isBatchFile(const std::string& program) {
  size_t start = program.find_last_of("/\\");
  std::string name = program.substr(start == std::string::npos ? 0 : start + 1);
  size_t stream = name.find(':');
  if (stream != std::string::npos) name.resize(stream);
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  if (name.size() < 4) return false;
  std::string extension = name.substr(name.size() - 4);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".bat" || extension == ".cmd";
}

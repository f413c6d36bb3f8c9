// The Windows process start, run under Wine: words with blanks, quotes, backslashes and
// tabs reach the started program whole, a program in a folder with a blank starts, and a
// missing program or a quote in its name gives a reason instead of a start.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"

namespace {
int failures = 0;

void check(bool ok, const std::string& what) {
  if (ok) return;
  std::printf("FAIL: %s\n", what.c_str());
  ++failures;
}

// What the recorder wrote, once it is there (up to 20 s), and then removed.
std::string recording() {
  for (int i = 0; i < 400; ++i) {
    std::ifstream in("recorded_args.txt", std::ios::binary);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      in.close();
      DeleteFileA("recorded_args.txt");
      return text.str();
    }
    Sleep(50);
  }
  return "(nothing recorded)";
}

std::string lines(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += word + "\n";
  return text;
}

void startsWithTheseWords(const std::vector<std::string>& args) {
  std::string failure = startDetached(args);
  check(failure.empty(), "start of " + args[0] + ": " + failure);
  if (!failure.empty()) return;
  std::string got = recording();
  check(got == lines(args), "recorded:\n" + got + "expected:\n" + lines(args));
}
}  // namespace

int main() {
  startsWithTheseWords({"./game", "plain", "two words", "", "say \"hi\"", "a\\\"b", "tab\there",
                        "trailing\\", "folder with blank\\", "\\\\server\\share"});
  CreateDirectoryA("my game", nullptr);
  check(CopyFileA("game.exe", "my game\\game.exe", FALSE) != 0, "copy into a folder with a blank");
  startsWithTheseWords({"my game/game.exe", "x"});

  std::string missing = startDetached({"./no_such_game", "x"});
  check(missing.find("no_such_game") != std::string::npos, "missing program: '" + missing + "'");
  check(!startDetached({"./ga\"me"}).empty(), "a quote in the program's name was accepted");
  check(!startDetached({""}).empty(), "an empty program name was accepted");

  // A batch file runs under cmd.exe, which would take "&" as a new command: refused
  // before anything starts, so no word of the options ever reaches cmd.exe.
  FILE* bat = std::fopen("run.bat", "w");
  check(bat != nullptr, "write run.bat");
  if (bat) {
    std::fputs("@echo %* > args.txt\r\n", bat);
    std::fclose(bat);
  }
  for (const char* program : {"./run.bat", "RUN.BAT", "./run.bat. ", "run.cmd"}) {
    std::string why = startDetached({program, "&echo>pwned.txt"});
    check(why.find("batch file") != std::string::npos, std::string(program) + ": '" + why + "'");
  }
  check(GetFileAttributesA("pwned.txt") == INVALID_FILE_ATTRIBUTES, "a word ran as a command");
  check(GetFileAttributesA("args.txt") == INVALID_FILE_ATTRIBUTES, "the batch file ran");
  std::printf(failures == 0 ? "PASS\n" : "%d failures\n", failures);
  return failures == 0 ? 0 : 1;
}

// Start of the game with CreateProcessW: the program file is named on its own (no search
// along PATH, no shell, no batch file), the arguments travel as one command line quoted
// by the Windows rules, and the launcher's handles are not inherited.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/win32/quote_arguments.h"

namespace {
// UTF-8 when the bytes are UTF-8, else the system's code page (old Latin-1 files).
std::wstring wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  for (UINT codePage : {UINT(CP_UTF8), UINT(CP_ACP)}) {
    DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    int length = MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), nullptr, 0);
    if (length <= 0) continue;
    std::wstring result(size_t(length), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), &result[0], length);
    return result;
  }
  return std::wstring();
}

// The program file as Windows itself would complete it: ".exe" when the name has no
// extension.
std::string programFile(const std::string& program) {
  size_t name = program.find_last_of("/\\");
  name = name == std::string::npos ? 0 : name + 1;
  bool hasExtension = program.find('.', name) != std::string::npos;
  return hasExtension ? program : program + ".exe";
}

std::string systemMessage(DWORD code) {
  char* text = nullptr;
  DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length > 0 && text ? std::string(text, length) : "";
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(code) : message;
}
}  // namespace

std::string startDetached(const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty()) return "no program is named";
  if (isBatchFile(args[0])) {
    return "cannot start " + args[0] + ": a batch file would let the option words run as "
           "commands; name the game's program (.exe) instead";
  }
  std::string line;
  if (!windowsCommandLine(args, line)) return "a program name cannot hold a quote";
  std::wstring program = wide(programFile(args[0]));
  std::wstring commandLine = wide(line);
  commandLine.push_back(L'\0');  // CreateProcessW may write into it

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWDEFAULT;
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &started)) {
    return "cannot start " + args[0] + ": " + systemMessage(GetLastError());
  }
  CloseHandle(started.hThread);  // nothing waits for the game
  CloseHandle(started.hProcess);
  return "";
}

// Detached start by a double fork: the middle process starts the program and ends at
// once, so the program is adopted by the system and the caller only reaps the middle one.
#include "platform/process.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

// Only async-signal-safe calls after fork(): the caller may have other threads.
[[noreturn]] static void runProgram(char* const* argv) {
  if (fork() != 0) _exit(0);  // the middle process leaves at once
  setsid();                   // the program gets a session of its own
  close_range(3, ~0U, 0);     // the window's connections stay with the launcher
  execv(argv[0], argv);       // path as given, relative to the working directory
  _exit(127);
}

std::string startDetached(const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty()) return "no program is named";
  std::vector<char*> argv;
  for (const std::string& word : args) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  pid_t middle = fork();
  if (middle < 0) return "cannot start a process";
  if (middle == 0) runProgram(argv.data());
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  return "";
}

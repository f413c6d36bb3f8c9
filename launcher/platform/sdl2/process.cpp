// Detached start by a double fork: the middle process starts the program and ends at
// once, so the program is adopted by the system and the caller only reaps the middle one.
// A close-on-exec pipe tells the caller whether execv worked: a successful exec closes
// it unread, a failed one writes its errno into it.
#include "platform/process.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kReportFd = 3;  // where the pipe's writing end sits in the new process

// Only async-signal-safe calls after fork(): the caller may have other threads.
[[noreturn]] void runProgram(char* const* argv, int report) {
  if (fork() != 0) _exit(0);  // the middle process leaves at once
  setsid();                   // the program gets a session of its own
  if (report != kReportFd && dup3(report, kReportFd, O_CLOEXEC) < 0) _exit(127);
  close_range(kReportFd + 1, ~0U, 0);  // the window's connections stay with the launcher
  execv(argv[0], argv);                // path as given, relative to the working directory
  int error = errno;
  ssize_t ignored = write(kReportFd, &error, sizeof error);
  (void)ignored;
  _exit(127);
}

// The errno the new process wrote before failing, or 0 when the pipe closed unwritten.
int readExecError(int fd) {
  int error = 0;
  ssize_t got;
  while ((got = read(fd, &error, sizeof error)) < 0 && errno == EINTR) {
  }
  return got == static_cast<ssize_t>(sizeof error) ? error : 0;
}

}  // namespace

std::string startDetached(const std::vector<std::string>& args) {
  if (args.empty() || args[0].empty()) return "no program is named";
  std::vector<char*> argv;
  for (const std::string& word : args) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return "cannot start a process";
  pid_t middle = fork();
  if (middle < 0) {
    close(report[0]);
    close(report[1]);
    return "cannot start a process";
  }
  if (middle == 0) runProgram(argv.data(), report[1]);
  close(report[1]);  // only the new process holds the writing end now
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int error = readExecError(report[0]);
  close(report[0]);
  return error == 0 ? "" : "cannot start " + args[0] + ": " + std::strerror(error);
}

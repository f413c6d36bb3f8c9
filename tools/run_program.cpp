// posix_spawnp with two pipes, read together with poll so that neither fills and blocks.
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace {

// Closes each open end and sets it to -1, so a pair may be passed again or be only partly made.
void close_pair(int fds[2]) {
  for (int i = 0; i < 2; ++i) {
    if (fds[i] >= 0) close(fds[i]);
    fds[i] = -1;
  }
}

// Joins the arguments with single spaces and no quoting, so {"ldd", "a b"} reads "ldd a b"; it is
// used only for the failure message.
std::string command_text(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

}  // namespace

bool run_program(const std::vector<std::string>& args, PROGRAM_RUN* run, std::string* error,
                 const std::vector<std::string>& unset) {
  *run = PROGRAM_RUN();
  if (args.empty()) {
    if (error) *error = "no program to run";
    return false;
  }
  int out_pipe[2] = {-1, -1};
  int err_pipe[2] = {-1, -1};
  // O_CLOEXEC closes these descriptors in the child at exec. The dup2 copies on descriptors 1 and
  // 2 do not carry the flag, so the child keeps only those two. If the first pipe2 fails the
  // second is not tried, and close_pair skips the -1 ends.
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
    if (error) *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    close_pair(out_pipe);
    close_pair(err_pipe);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  std::vector<char*> argv;
  // posix_spawnp takes char* const*, and the strings are not modified; args must outlive the call.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> env;
  // A variable is dropped only when its entry starts with a name from unset followed directly by
  // '='. So "LD_PRELOAD" drops "LD_PRELOAD=x" but keeps "LD_PRELOAD_X=y".
  for (char** entry = environ; *entry; ++entry) {
    bool kept = true;
    for (const std::string& name : unset)
      kept = kept && !(std::strncmp(*entry, name.c_str(), name.size()) == 0 &&
                       (*entry)[name.size()] == '=');
    if (kept) env.push_back(*entry);
  }
  env.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes its write ends; otherwise the reads below would never see end of file while
  // the parent itself still held a writer.
  close(out_pipe[1]);
  close(err_pipe[1]);
  out_pipe[1] = err_pipe[1] = -1;
  if (spawned != 0) {
    if (error) *error = "cannot run " + args[0] + ": " + std::strerror(spawned);
    close_pair(out_pipe);
    close_pair(err_pipe);
    return false;
  }

  // Both streams are polled together, so a child that fills its standard error pipe is drained
  // while standard output is still open, and neither side waits on the other.
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&run->output, &run->errors};
  int open_count = 2;
  char chunk[65536];
  while (open_count > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        sinks[i]->append(chunk, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;  // poll ignores negative descriptors
        --open_count;
      }
    }
  }
  for (pollfd& fd : fds)
    if (fd.fd >= 0) close(fd.fd);

  int wait_status = 0;
  // The child is reaped only after both pipes are closed, and EINTR retries the wait.
  while (waitpid(pid, &wait_status, 0) < 0) {
    if (errno != EINTR) {
      if (error) *error = "cannot wait for " + args[0] + ": " + std::strerror(errno);
      return false;
    }
  }
  // A child ended by a signal gives status -1, which run_program_ok reports as "killed".
  run->status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  return true;
}

bool run_program_ok(const std::vector<std::string>& args, std::string* output, std::string* error,
                    const std::vector<std::string>& unset) {
  PROGRAM_RUN run;
  if (!run_program(args, &run, error, unset)) return false;
  if (output) *output = run.output;
  if (run.status == 0) return true;
  // Trailing newlines are trimmed from the child's standard error, giving a message such as "ldd
  // prog failed (status 1): " followed by that text.
  if (error) {
    std::string said = run.errors;
    while (!said.empty() && said.back() == '\n') said.pop_back();
    *error = command_text(args) + " failed (" +
             (run.status < 0 ? std::string("killed") : "status " + std::to_string(run.status)) +
             ")" + (said.empty() ? "" : ": " + said);
  }
  return false;
}

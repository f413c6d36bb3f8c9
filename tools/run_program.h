// Runs another program from an argument list, without a shell, and collects what it wrote.
#pragma once

#include <string>
#include <vector>

struct PROGRAM_RUN {
  int status = -1;     // exit status; -1 when it could not start or did not exit normally
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Starts args[0] (looked up on PATH) in this environment less the variables named in
// unset, waits for it and fills *run. False, with the reason in *error, only when the
// program could not be started; a program that fails is a true return with a non-zero
// run->status.
bool run_program(const std::vector<std::string>& args, PROGRAM_RUN* run, std::string* error,
                 const std::vector<std::string>& unset = {});

// run_program that also requires exit status 0; *error then holds the command and its
// standard error.
bool run_program_ok(const std::vector<std::string>& args, std::string* output, std::string* error,
                    const std::vector<std::string>& unset = {});

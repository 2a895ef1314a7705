// Runs a program with arguments and a standard input, and collects what it did.
#ifndef RFLEVEL_TESTS_RUN_PROCESS_H_
#define RFLEVEL_TESTS_RUN_PROCESS_H_

#include <string>
#include <vector>

struct ProcessResult {
  int status = -1;  // exit status, or 128 + signal number (on Windows the exit code)
  std::string out;
  std::string err;
};

// `stdout_path`, when not empty, is opened for writing as the program's standard output
// (e.g. /dev/full) instead of a pipe. Windows has no such device: there any `stdout_path`
// gives a pipe whose reading end is closed, so that writes fail as they do on /dev/full.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "", const std::string& stdout_path = "");

#endif  // RFLEVEL_TESTS_RUN_PROCESS_H_

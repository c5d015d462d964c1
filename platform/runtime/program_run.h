#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace rt {

// Where a program file is found by PATH lookup, as a shell would find it; nothing
// when it is not there. A name with a "/" is taken as it stands.
std::optional<std::string> find_program(const std::string& name);

struct ProgramOutput {
  int exit_status = -1;  // -1 when it did not end by itself (killed, timed out)
  std::string out;       // what it wrote on standard output
};

// Runs `program` (a path) with `args` (argv[1..]) and waits for it, with standard
// input and error on /dev/null. No shell is involved. A program still running
// after `timeout` is killed. `error_number` tells why it could not start.
std::optional<ProgramOutput> run_capturing(const std::string& program,
                                           const std::vector<std::string>& args,
                                           std::chrono::milliseconds timeout,
                                           int* error_number = nullptr);

// Starts `program` (a path) with `args` and returns as soon as it runs, without
// waiting for it: it gets a session of its own, standard streams on /dev/null and
// none of this process's other descriptors, and is never left as a zombie here.
// 0 when started, otherwise the error number of the failed step.
int start_detached(const std::string& program, const std::vector<std::string>& args);

}  // namespace rt

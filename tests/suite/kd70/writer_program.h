/*
 * Starts a child process and talks to it over two pipes, one for each direction. The constructor
 * spawns the child and wraps the parent's pipe ends as streams, Ask trades one command line for
 * one answer line, and the destructor ends the conversation and reaps the child.
 */
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

extern char** environ;

namespace kd70_test {

// Another program on the same database (row_writer), spoken to line by line
// through its standard input and output.
class WriterProgram {
 public:
  explicit WriterProgram(const std::string& setting) {
    int to_child[2];
    int from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    // The child must not keep the write end of its own input, or it would never see end of file
    // there.
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::string program = ZORVA_TEST_ROW_WRITER;
    std::string argument = setting;
    char* argv[] = {program.data(), argument.data(), nullptr};
    if (::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) {
      ADD_FAILURE() << "cannot start " << program;
      // Keeps the destructor from waiting on a child that never started.
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    in_ = ::fdopen(to_child[1], "w");
    out_ = ::fdopen(from_child[0], "r");
  }

  ~WriterProgram() {
    if (in_ != nullptr) {
      // Closed before the wait: a child that reads until end of input would otherwise never exit,
      // and waitpid would block.
      std::fclose(in_);
    }
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (out_ != nullptr) {
      std::fclose(out_);
    }
  }

  // Sends one command and gives its answer line.
  std::string Ask(const std::string& command) {
    std::fputs((command + "\n").c_str(), in_);
    // A stream on a pipe is buffered, so without the flush the command could stay here while the
    // read below waits for its answer.
    std::fflush(in_);
    std::string answer;
    // End of file also ends the loop, so a child that has exited gives an empty or partial answer.
    // The newline is not kept.
    for (int c = std::fgetc(out_); c != EOF && c != '\n'; c = std::fgetc(out_)) {
      answer += static_cast<char>(c);
    }
    return answer;
  }

 private:
  pid_t pid_ = -1;
  std::FILE* in_ = nullptr;
  std::FILE* out_ = nullptr;
};

}  // namespace kd70_test

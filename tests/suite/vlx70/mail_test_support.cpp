/*
 * Runs the outside programs that mail tests lean on: an SMTP server on loopback, openssl for a
 * certificate and a Python script that decodes a stored message. LoopbackSmtp picks a port, spawns
 * the server and polls until it accepts a connection; messages() then polls the maildir for files,
 * and decode_message() turns one of them into JSON. Failed runs come back as values, such as
 * ready() being false or a short list, so callers have to check them. The maildir has to outlive
 * the server that writes to it.
 */
#include "mail_test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <thread>

extern char** environ;

namespace vlx_test {
namespace {

const char* kPython = "/usr/bin/python3";

bool can_connect(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// Tries the condition before looking at the clock, so it runs at least once even with a zero
// timeout, then about every 10 ms.
template <typename Condition>
bool wait_until(Condition condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Collects standard output and drops the exit status, so an empty result can mean a failed command
// as well as one that printed nothing.
std::string run_and_capture(const std::vector<std::string>& argv) {
  std::string command;
  for (const auto& arg : argv) {
    command += "'" + arg + "' ";
  }
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    return out;
  }
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    out.append(buffer, n);
  }
  ::pclose(pipe);
  return out;
}

}  // namespace

TempDir::TempDir() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("vlx70-test-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

int unused_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0, which asks the kernel to pick a free one at bind; getsockname then tells
  // which it was.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

LoopbackSmtp::LoopbackSmtp(const std::filesystem::path& maildir,
                           const std::vector<std::string>& options)
    : maildir_(maildir) {
  port_ = unused_port();
  const std::string listen = "127.0.0.1:" + std::to_string(port_);
  const std::string handler = "refusing_mailbox.RefusingMailbox";
  std::vector<std::string> args = {kPython, "-m", "aiosmtpd", "-n", "-l", listen};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"-c", handler, maildir.string()});
  // These pointers lead into the strings of args, so args must not change between here and the
  // spawn.
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  // The handler module sits beside the test sources.
  std::vector<std::string> env_storage = {"PYTHONPATH=" VLX_TEST_SOURCE_DIR,
                                          "PYTHONDONTWRITEBYTECODE=1"};
  // This is the child's whole environment; nothing of the test process's own, such as PATH, is
  // passed on.
  std::vector<char*> envp;
  for (auto& entry : env_storage) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  if (::posix_spawn(&pid_, kPython, nullptr, nullptr, argv.data(), envp.data()) != 0) {
    // Keeps the destructor from signalling a process that never started; ready_ stays false.
    pid_ = -1;
    return;
  }
  // The server needs time to load before it listens. After 20 seconds ready_ is false, yet the
  // process is still ended by the destructor.
  ready_ = wait_until([this] { return can_connect(port_); }, std::chrono::seconds(20));
}

LoopbackSmtp::~LoopbackSmtp() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // Waiting reaps the child, so it no longer writes to the maildir once the destructor returns.
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
}

std::vector<std::filesystem::path> LoopbackSmtp::messages(std::size_t count,
                                                          std::chrono::milliseconds timeout) const {
  std::vector<std::filesystem::path> found;
  wait_until(
      [&] {
        // Without this, a file seen on two tries would count as two messages.
        found.clear();
        std::error_code ec;
        // A missing "new" folder sets ec and yields no entries, so the wait simply goes on.
        for (const auto& entry : std::filesystem::directory_iterator(maildir_ / "new", ec)) {
          found.push_back(entry.path());
        }
        return found.size() >= count;
      },
      timeout);
  return found;
}

bool make_certificate(const std::filesystem::path& folder) {
  const std::string cert = (folder / "cert.pem").string();
  const std::string key = (folder / "key.pem").string();
  pid_t pid = -1;
  // The key gets no passphrase (-nodes), so a server can load it unattended.
  std::vector<std::string> args = {"/usr/bin/openssl",
                                   "req",
                                   "-x509",
                                   "-newkey",
                                   "rsa:2048",
                                   "-nodes",
                                   "-keyout",
                                   key,
                                   "-out",
                                   cert,
                                   "-days",
                                   "2",
                                   "-subj",
                                   "/CN=127.0.0.1",
                                   "-addext",
                                   "subjectAltName=IP:127.0.0.1"};
  std::vector<char*> argv;
  for (auto& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Sends openssl's progress output on descriptor 2 away from the test log.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    return false;
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::exists(cert);
}

nlohmann::json decode_message(const std::filesystem::path& file) {
  const std::string out =
      run_and_capture({kPython, VLX_TEST_SOURCE_DIR "/decode_message.py", file.string()});
  // With exceptions off, output that is not JSON gives a discarded value instead of a throw.
  return nlohmann::json::parse(out, nullptr, false);
}

std::vector<std::filesystem::path> files_with_extension(const std::filesystem::path& folder,
                                                        std::string_view extension) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    // The extension is compared with its dot and by case: ".eml" matches "a.eml" but not "a.EML".
    if (entry.path().extension() == extension) {
      out.push_back(entry.path());
    }
  }
  return out;
}

}  // namespace vlx_test

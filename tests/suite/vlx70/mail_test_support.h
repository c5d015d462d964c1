#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vlx_test {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A port on the loopback interface that nothing listens on.
int unused_port();

// A real SMTP server on the loopback interface that stores what it accepts as a
// maildir, refusing recipients named "rechazado...".
class LoopbackSmtp {
 public:
  // `options` are further server options, e.g. a certificate for STARTTLS.
  explicit LoopbackSmtp(const std::filesystem::path& maildir,
                        const std::vector<std::string>& options = {});
  ~LoopbackSmtp();
  LoopbackSmtp(const LoopbackSmtp&) = delete;
  LoopbackSmtp& operator=(const LoopbackSmtp&) = delete;

  bool ready() const { return ready_; }
  int port() const { return port_; }
  // The messages stored so far, waiting up to `timeout` for at least `count`.
  std::vector<std::filesystem::path> messages(std::size_t count,
                                              std::chrono::milliseconds timeout) const;

 private:
  std::filesystem::path maildir_;
  int port_ = 0;
  pid_t pid_ = -1;
  bool ready_ = false;
};

// A self-signed certificate for 127.0.0.1 and its key, made in `folder`
// ("cert.pem", "key.pem"); false when they could not be made.
bool make_certificate(const std::filesystem::path& folder);

// The message decoded by an independent parser.
nlohmann::json decode_message(const std::filesystem::path& file);

std::vector<std::filesystem::path> files_with_extension(const std::filesystem::path& folder,
                                                        std::string_view extension);

}  // namespace vlx_test

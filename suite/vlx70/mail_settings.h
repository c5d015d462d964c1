#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vlx {

// A password kept out of every text the service shows or writes: it has no
// conversion to text and is wiped when it goes.
class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string value) : value_(std::move(value)) {}
  Secret(const Secret&) = default;
  Secret& operator=(const Secret&) = default;
  ~Secret();

  bool empty() const { return value_.empty(); }
  // Only for handing to the transport.
  const std::string& reveal() const { return value_; }

 private:
  std::string value_;
};

enum class SmtpSecurity { kNone, kStartTls, kImplicitTls };

// How one company's mail leaves: through a server when `host` is set, otherwise
// into the outbox folder.
struct MailSettings {
  std::string host;
  int port = 25;
  SmtpSecurity security = SmtpSecurity::kNone;
  std::string user;
  Secret password;
  std::filesystem::path outbox;
  // Certificates to trust for the server besides the system's (a private
  // server's own); empty for the system's only.
  std::filesystem::path ca_file;
  // The company's copy address ("CopiaEmail"); empty for none.
  std::string copy_to;
  // The sender when the caller gives none; empty for none.
  std::string default_sender;
  long timeout_seconds = 30;
};

struct LoadedMailSettings {
  MailSettings settings;
  // Empty when the settings are usable; otherwise the reason, for the user.
  std::string error;
};

// Reads a key of a section of the company settings file; nothing when absent.
using SettingReader =
    std::function<std::optional<std::string>(std::string_view section, std::string_view key)>;
// Reads an environment variable; nothing when unset.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;

// The process's environment.
std::optional<std::string> process_environment(std::string_view name);

// Settings of company `company`: the keys of its section ("ServidorSMTP",
// "PuertoSMTP", "SeguridadSMTP" = ninguna | starttls | ssl, "UsuarioSMTP",
// "RemitenteSMTP", "VariableClaveSMTP", "ArchivoClaveSMTP", "ArchivoCASMTP",
// "BandejaSalida", "CopiaEmail"), the transport's overridden by the environment
// (ZORVA_SMTP_HOST, ZORVA_SMTP_PORT, ZORVA_SMTP_SECURITY, ZORVA_SMTP_USER,
// ZORVA_SMTP_PASSWORD, ZORVA_SMTP_CA, ZORVA_OUTBOX). The password is never a setting itself: it
// comes from ZORVA_SMTP_PASSWORD, else from the environment variable "VariableClaveSMTP" names,
// else from the file "ArchivoClaveSMTP" names, which must belong to this user and be readable by
// nobody else.
LoadedMailSettings load_mail_settings(std::string_view company, const SettingReader& settings,
                                      const EnvironmentReader& environment);

// A path as the desk writes it (".\DOCTOS\x.txt"), with "\" as folder separator.
std::filesystem::path desk_path(std::string_view text);

}  // namespace vlx

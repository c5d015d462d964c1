/*
 * Reads one company's mail settings through two readers supplied by the caller, one for the
 * settings file and one for the environment, and turns the text into typed values. Loading stops
 * at the first unusable security, port or password setting and reports it in `error`; fields after
 * that point keep their defaults, so `error` must be read first. The password is looked for in the
 * environment, then in a variable the settings name, then in a file, and is held in a type that
 * overwrites it when destroyed.
 */
#include "suite/vlx70/mail_settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>

#include "platform/runtime/native_path.h"
#include "platform/runtime/text.h"

namespace vlx {
namespace {

constexpr std::string_view kDefaultOutbox = ".\\BandejaSalida";

std::string trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) {
    return {};
  }
  // Cannot fail here, since a character other than a blank was found above. For " ab " the
  // positions are 1 and 2, giving a length of 2.
  const auto last = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(first, last - first + 1));
}

// The environment's value when set, otherwise the settings file's, trimmed.
std::string setting(const SettingReader& settings, const EnvironmentReader& environment,
                    std::string_view section, std::string_view key, std::string_view variable) {
  if (!variable.empty()) {
    // A variable that is set but blank still wins over the file. A blank host variable thus leaves
    // the host empty, and deliver_mail then goes straight to the outbox.
    if (auto value = environment(variable)) {
      return trimmed(*value);
    }
  }
  // The settings reader may be empty. The environment reader is called without such a test, so it
  // must always be given.
  if (settings) {
    if (auto value = settings(section, key)) {
      return trimmed(*value);
    }
  }
  return {};
}

std::optional<SmtpSecurity> parse_security(std::string_view text) {
  const std::string word = rt::upper(text);
  if (word.empty() || word == "NINGUNA" || word == "NO") {
    return SmtpSecurity::kNone;
  }
  if (word == "STARTTLS") {
    return SmtpSecurity::kStartTls;
  }
  if (word == "SSL" || word == "TLS") {
    return SmtpSecurity::kImplicitTls;
  }
  // An unknown word is kept apart from an empty one, so a misspelling such as "STARTLS" stops
  // loading instead of turning encryption off.
  return std::nullopt;
}

// The password file's first line, refused when anyone but its owner could read it.
std::string read_password_file(const std::filesystem::path& path, Secret& password) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    return "No se encuentra el archivo de clave del correo: " + path.string();
  }
  // Any permission bit for group or others is enough to refuse: mode 0600 passes, 0640 does not.
  // The owner must be the effective user of the process.
  if (info.st_uid != ::geteuid() || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    return "El archivo de clave del correo debe pertenecer a este usuario y no ser legible por "
           "otros: " +
           path.string();
  }
  std::ifstream in(path, std::ios::binary);
  std::string line;
  // An empty file fails here too, as getline finds nothing to read. An empty first line followed
  // by others is accepted as an empty password.
  if (!in || !std::getline(in, line)) {
    return "No se puede leer el archivo de clave del correo: " + path.string();
  }
  // A file with CR LF line ends leaves the CR on the line, where it would become part of the
  // password. Blanks are kept, unlike in the other settings.
  if (!line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  password = Secret(std::move(line));
  return {};
}

}  // namespace

Secret::~Secret() {
  // Overwrite through a volatile pointer so the store is not optimised away.
  volatile char* p = value_.data();
  for (std::size_t i = 0; i < value_.size(); ++i) {
    p[i] = 0;
  }
}

std::optional<std::string> process_environment(std::string_view name) {
  // getenv needs a closing NUL, which a string_view does not promise, hence the temporary string.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

std::filesystem::path desk_path(std::string_view text) {
  // lexically_normal works on the text alone, so that step neither needs the path to exist nor
  // follows links.
  return std::filesystem::path(rt::native_path(rt::clip(text))).lexically_normal();
}

LoadedMailSettings load_mail_settings(std::string_view company, const SettingReader& settings,
                                      const EnvironmentReader& environment) {
  LoadedMailSettings loaded;
  MailSettings& out = loaded.settings;
  const std::string section(rt::clip(company));
  const auto get = [&](std::string_view key, std::string_view variable) {
    return setting(settings, environment, section, key, variable);
  };

  out.host = get("ServidorSMTP", "ZORVA_SMTP_HOST");
  out.user = get("UsuarioSMTP", "ZORVA_SMTP_USER");
  out.copy_to = get("CopiaEmail", "");
  out.default_sender = get("RemitenteSMTP", "");
  if (const std::string ca = get("ArchivoCASMTP", "ZORVA_SMTP_CA"); !ca.empty()) {
    out.ca_file = desk_path(ca);
  }
  const std::string outbox = get("BandejaSalida", "ZORVA_OUTBOX");
  out.outbox = desk_path(outbox.empty() ? kDefaultOutbox : std::string_view{outbox});

  const std::string security_text = get("SeguridadSMTP", "ZORVA_SMTP_SECURITY");
  const auto security = parse_security(security_text);
  if (!security) {
    loaded.error = "Seguridad del servidor de correo desconocida: \"" + security_text +
                   "\" (ninguna, starttls o ssl)";
    return loaded;
  }
  out.security = *security;
  // Depends on the security just read, and has to come before the port setting, which replaces it
  // when present.
  out.port = out.security == SmtpSecurity::kImplicitTls ? 465 : 25;

  const std::string port_text = get("PuertoSMTP", "ZORVA_SMTP_PORT");
  if (!port_text.empty()) {
    int port = 0;
    const auto [end, ec] =
        std::from_chars(port_text.data(), port_text.data() + port_text.size(), port);
    // from_chars stops at the first character that is not a digit, so "25x" parses as 25 and only
    // the test of `end` refuses it. A value such as 70000 fits an int and is caught by the range.
    if (ec != std::errc{} || end != port_text.data() + port_text.size() || port < 1 ||
        port > 65535) {
      loaded.error = "Puerto del servidor de correo no válido: \"" + port_text + "\"";
      return loaded;
    }
    out.port = port;
  }

  const std::string password_variable = get("VariableClaveSMTP", "");
  // Read directly and not through `get`, so the password is not trimmed. A variable that is set
  // but empty still ends the search.
  if (auto password = environment("ZORVA_SMTP_PASSWORD")) {
    out.password = Secret(std::move(*password));
  } else if (!password_variable.empty()) {
    // A named variable that does not exist is an error; the password file is not tried in its
    // place.
    auto named = environment(password_variable);
    if (!named) {
      loaded.error =
          "La variable de entorno con la clave del correo no existe: " + password_variable;
      return loaded;
    }
    out.password = Secret(std::move(*named));
  } else if (const std::string file = get("ArchivoClaveSMTP", ""); !file.empty()) {
    // On failure the password is left as it was and the reason becomes the result's error.
    loaded.error = read_password_file(desk_path(file), out.password);
  }
  return loaded;
}

}  // namespace vlx

/*
 * Chooses where a company's mail settings come from and wraps the choice in a reader. The table
 * row is read once, when the reader is made, and turned into the same key names the settings file
 * uses; the file is consulted at each call.
 */
#include "suite/vlx70/company_mail_settings.h"

#include <map>
#include <memory>

#include "platform/runtime/text.h"
#include "suite/kd70/files.h"
#include "suite/kd70/records.h"

namespace vlx {
namespace {

using Keys = std::map<std::string, std::string, std::less<>>;

std::string security_word(uint8_t tls) {
  switch (tls) {
    case 0:
      return "ninguna";
    case 1:
      return "starttls";
    case 2:
      return "ssl";
    default:
      return "código " + std::to_string(tls);
  }
}

// The company's row as settings keys; nothing when it has none or it cannot be
// read (the file is then the settings).
std::unique_ptr<Keys> company_row(std::string_view company) {
  // The fetch works through the shared CEM record, so its content is put back before returning.
  // The values are copied into the map first, because the row reference points at that same
  // record.
  const kd70::CemRecord saved = kd70::CEM;
  kd70::CEM.IDCIA = company;
  std::unique_ptr<Keys> keys;
  if (kd70::Access().CEM.TryFetch("CEM:CEMLLAVE") == data::Level::kBenign) {
    const kd70::CemRecord& row = kd70::CEM;
    keys = std::make_unique<Keys>();
    const auto put = [&keys](const char* key, const std::string& value) {
      // Empty values are left out, so the reader answers them as absent. A port of 0 goes the same
      // way, while security is stored for every code, 0 being "ninguna".
      if (!value.empty()) {
        (*keys)[key] = value;
      }
    };
    put("ServidorSMTP", row.SERVIDOR.str());
    put("PuertoSMTP", row.PUERTO == 0 ? "" : std::to_string(row.PUERTO));
    put("SeguridadSMTP", security_word(row.TLS));
    put("UsuarioSMTP", row.USUARIO.str());
    put("RemitenteSMTP", row.REMITENTE.str());
    put("VariableClaveSMTP", row.CLAVEVAR.str());
    put("ArchivoClaveSMTP", row.CLAVEARCHIVO.str());
    put("BandejaSalida", row.BANDEJA.str());
  }
  kd70::CEM = saved;
  return keys;
}

}  // namespace

SettingReader company_mail_settings(std::string_view company, const rt::IniFile& company_file) {
  std::shared_ptr<const Keys> row = company_row(rt::clip(company));
  return [row, &company_file](std::string_view section,
                              std::string_view key) -> std::optional<std::string> {
    // A row hides the file for every key but the copy address: a key missing from the row is not
    // looked up in the file.
    if (row && key != "CopiaEmail") {
      const auto it = row->find(key);
      return it == row->end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    if (!company_file.has_key(section, key)) {
      return std::nullopt;
    }
    return company_file.get(section, key);
  };
}

}  // namespace vlx

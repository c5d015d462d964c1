/*
 * Puts the default e-mail body template into the data folder, creating the folder when needed and
 * leaving an existing template alone.
 */
#include "tools/demo_files.h"

#include <fstream>
#include <system_error>

namespace admin {
namespace {

// The text the support desk wrote; the e-mail adds the contact's line above
// it and the request's number below.
constexpr const char* kBodyLines[] = {
    "Estimado cliente:",
    "",
    "Su requerimiento quedó registrado en el Sistema de Soporte y fue asignado a uno de",
    "nuestros revisores, que le responderá en cuanto tenga una solución.",
    "",
    "Para cualquier consulta sobre él, responda a este correo indicando el número de",
    "asignación.",
    "",
    "Atentamente,",
    "Mesa de Soporte",
};

}  // namespace

bool InstallDemoFiles(const std::filesystem::path& data_folder, std::string& message) {
  const std::filesystem::path body = data_folder / kDemoBodyTemplate;
  std::error_code ec;
  // Judged by `ec`, not by the return value, which is also false when the folder already exists.
  std::filesystem::create_directories(body.parent_path(), ec);
  if (ec) {
    message = "no se pudo crear la carpeta " + body.parent_path().string() + ": " + ec.message();
    return false;
  }
  // Keeps a template that somebody has edited when the installation is run again.
  if (std::filesystem::exists(body, ec)) {
    return true;
  }
  // Binary mode keeps "\r\n" as written; text mode on Windows would produce "\r\r\n".
  std::ofstream file{body, std::ios::binary};
  for (const char* line : kBodyLines) {
    file << line << "\r\n";
  }
  // Closing flushes the buffer, so a write that fails late, as on a full disk, shows in the test
  // below.
  file.close();
  if (!file) {
    message = "no se pudo escribir " + body.string();
    return false;
  }
  return true;
}

}  // namespace admin

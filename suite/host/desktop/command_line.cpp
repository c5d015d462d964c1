/*
 * Answers the help and version options by scanning the arguments from left to right and filling
 * `out` for the caller to print. The first match ends the scan with status 0. Without a match the
 * result is nullopt and `out` is left as it was.
 */
#include "suite/host/desktop/command_line.h"

#include <string_view>

#include "build_version.h"

namespace host {
namespace {

// The text names settings, defaults and folders by hand, so changing one of them in the program
// means changing it here too. As a raw string it is printed with the line breaks and spaces it has
// here.
constexpr std::string_view kHelp =
    R"(Uso: zorva [--help] [--version] [opciones de Qt]

Sistema de Soporte: pide el usuario y la contraseña, abre la base de datos y
muestra el árbol de Soporte con el menú Soporte del programa principal.

Opciones:
  -h, --help     muestra esta ayuda y termina
  -V, --version  muestra la versión del programa y termina

El programa trabaja en su carpeta de datos ($XDG_DATA_HOME/zorva, o
~/.local/share/zorva), desde cualquier carpeta en que se inicie: allí quedan
ZORVA.INI, VlxEmpr.INI, los documentos, la bandeja de salida del correo y la
base de datos por omisión.

Configuración:
  ZORVA_DB        base de datos: archivo SQLite (relativo a la carpeta en que
                  se inicia el programa) o cadena de conexión de PostgreSQL;
                  también la clave ZORVA_DB de la sección [Datos] del archivo
                  de configuración
  ZORVA_SETTINGS  archivo de configuración del programa (por omisión
                  $XDG_CONFIG_HOME/zorva/zorva.ini, o ~/.config/zorva/zorva.ini)
  ZORVA_MODULE    biblioteca del módulo de soporte (libzorva.so)
  [Avisos] SOLICITUDES_ASIGNADAS
                  S (por omisión) o N: el escritorio avisa al revisor de cada
                  solicitud que otra persona le asigna; el menú Soporte lo
                  cambia con «Avisar de solicitudes asignadas»
)";

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv, std::string& out) {
  // The scan starts at 1 because argv[0] is the program's name. Unknown arguments are passed over,
  // not refused, so "-style fusion -V" still gives the version, while "-V -h" gives the version
  // and no help.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument{argv[i]};
    if (argument == "--help" || argument == "-h") {
      out = kHelp;
      return 0;
    }
    if (argument == "--version" || argument == "-V") {
      out = std::string{"zorva "} + build::kVersion + "\n";
      return 0;
    }
  }
  return std::nullopt;
}

}  // namespace host

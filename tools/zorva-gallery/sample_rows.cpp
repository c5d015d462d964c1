/*
 * Makes up the rows the gallery's lists and tree display, with no database behind them. Each
 * request or response is worked out from its number by remainders over small fixed tables, so the
 * same number gives the same row whenever a page is drawn again. The tree is a fixed list of
 * nodes, which tree_row turns into coloured rows one at a time.
 */
#include "tools/zorva-gallery/sample_rows.h"

#include <array>
#include <cstdio>

namespace gallery {

namespace {

// Text beyond 127 characters is cut off, as snprintf keeps room for the closing zero. The
// arguments pass through a C variadic call, so their types must fit the pattern.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  std::array<char, 128> buffer{};
  std::snprintf(buffer.data(), buffer.size(), pattern, args...);
  return buffer.data();
}

// The tables here are indexed by a remainder over their own size, so adding an entry means
// changing only the array and its declared length.
constexpr std::array<const char*, 4> kApplications = {"ZORVA", "KD70", "VLX70", "DRAV"};
constexpr std::array<const char*, 5> kStaff = {"MGOMEZ", "LPARDO", "ARIOS", "CVEGA", "JTORO"};
constexpr std::array<const char*, 4> kSupport = {"TEL", "MAIL", "VISITA", "REMOTO"};
constexpr std::array<const char*, 6> kClients = {"900123", "800456", "860789",
                                                 "830111", "890222", "811333"};
constexpr std::array<const char*, 6> kContacts = {"Ana Ruiz",    "Pedro León", "Sofía Mejía",
                                                  "Luis Ortega", "Marta Gil",  "Jorge Peña"};
constexpr std::array<const char*, 5> kProblems = {
    "No imprime la factura de venta", "Error al cerrar el periodo contable",
    "Solicita nuevo usuario para la sucursal", "La consulta de cartera tarda demasiado",
    "Ajuste en el informe de requerimientos clasificados"};

}  // namespace

// Request 123 gets day 1 + 11 = 12, month 1 + 4 = 5, hour 7 + 2 = 9 and minute 861 % 60 = 21:
// "12/05/2026" at " 9:21". Days stop at 28, so the date exists in every month.
rt::ListRow request_row(int number) {
  const int day = 1 + number % 28;
  const int month = 1 + (number / 28) % 12;
  const int hour = 7 + number % 11;
  const int minute = (number * 7) % 60;
  rt::ListRow row;
  // The second staff cell is taken two places further on than the first, so the two names always
  // differ: request 123 has CVEGA and then MGOMEZ.
  row.cells = {
      format("%d", number),
      format("%d", 1 + number % 5),
      format("%d", number % 3),
      format("%02d/%02d/2026", day, month),
      format("%2d:%02d", hour, minute),
      kApplications[number % kApplications.size()],
      kStaff[number % kStaff.size()],
      kSupport[number % kSupport.size()],
      format("REQ%06d.doc", number),
      kStaff[(number + 2) % kStaff.size()],
      kClients[number % kClients.size()],
      kContacts[number % kContacts.size()],
      kProblems[number % kProblems.size()],
  };
  return row;
}

// Gives a request one to four responses. Request 123 has 1 + 123 % 4 = 4.
std::vector<rt::ListRow> response_rows(int request) {
  struct State {
    const char* code;
    const char* text;
    // The colours are signed so that -1 can stand where no colour is given.
    std::int32_t fg;
    std::int32_t bg;
  };
  static constexpr std::array<State, 4> kStates = {{
      {"3", "Korvex", 0x000080, -1},
      {"2", "Cliente", 0x800000, -1},
      {"1", "Definitiva", 0x006400, 0xE0F0E0},
      {" ", "Sin definir", -1, -1},
  }};
  std::vector<rt::ListRow> rows;
  const int count = 1 + request % 4;
  for (int cns = 1; cns <= count; ++cns) {
    // Adding the response's number steps through the states: the four responses of request 123 run
    // Korvex, Cliente, Definitiva, Sin definir.
    const State& state = kStates[(request + cns) % kStates.size()];
    rt::ListRow row;
    row.cells = {format("%d", cns),
                 format("%02d/%02d/2026", 1 + (request + cns) % 28, 1 + request % 12),
                 format("%2d:%02d", 8 + cns, (request * 3 + cns) % 60),
                 kStaff[(request + cns) % kStaff.size()],
                 cns % 2 ? "Directa" : "Modificacion",
                 state.code,
                 state.text,
                 cns == count ? "Se entregó la corrección al cliente" : "En revisión",
                 format("%d", 15 * cns)};
    // The text and background colours come from the state, so responses in the same state look
    // alike.
    row.colours = {state.fg, state.bg, 0xFFFFFF, state.fg < 0 ? -1 : state.fg};
    rows.push_back(row);
  }
  return rows;
}

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. C++ makes that first call sound even when several threads arrive at once.
const std::vector<TreeNode>& tree_nodes() {
  // Nodes name no parent: the order and the level, the last value, are what place them, so an
  // entry moved elsewhere changes its branch.
  static const std::vector<TreeNode> nodes = {
      {"Sistema de Soporte", "SisSoporte", -1},
      {"Procesos", "?Procesos", 2},
      {"Requerimientos", "zorva:BrwRSO", 3},
      {"Respuestas por Revisor", "zorva:BrwRSOrpta", 3},
      {"Actualizaciones", "Fando:BrwMTZ", 3},
      {"Consultas", "?Consultas", 2},
      {"Requerimientos General", "MiRT:SlcRSO", 3},
      {"Aplicaciones", "Fando:SlcAPL", 3},
      {"Tipos de Soporte", "Mirt:SlcTSP", 3},
      {"Informes", "?Informes", 2},
      {"Tablas de Referencia", "Besk:WinTbl", 3},
      {"Registro", "?Registro", 2},
      {"Tipos de Soporte", "Mirt:BrwTSP", 3},
      {"De Clientes", "Tavi0:BrwPro", 3},
      {"Administración", "?Administracion", 2},
      {"Variables Generales de Usuario", "Hurna:BrwVSV", 3},
  };
  return nodes;
}

rt::ListRow tree_row(const TreeNode& node) {
  rt::ListRow row;
  row.cells = {node.caption};
  row.level = node.level;
  // Levels 2 and 3 have their own text colour. Any other, such as the root's -1, takes the
  // default.
  switch (node.level) {
    case 2:
      row.colours = {0xFF00FF, -1, 0xFF00FF, 0x00FFFF};
      break;
    case 3:
      row.colours = {0x000080, -1, 0x000080, 0x00FFFF};
      break;
    default:
      row.colours = {-1, -1, 0x000000, 0x00FFFF};
      break;
  }
  return row;
}

}  // namespace gallery

/*
 * Holds the menu tree as a flat list in display order, where depth is the absolute value of a
 * node's level and a negative sign means collapsed. Build filters a fixed table by the user's
 * access, then numbers and colours what is left. Collapsing and expanding afterwards change only
 * signs, so positions stay valid until the list is cleared or built again. The lookups return
 * positions counted from 1, with 0 for no match.
 */
#include "zorva/tree/procedure_tree.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "zorva/module/suite_services.h"

namespace zorva {
namespace {

enum class Access { kAlways, kChecked };

// One row of the fixed table. A row's parent is the nearest earlier row with a smaller absolute
// level, so the order of the rows is what shapes the tree.
struct Node {
  std::int32_t level;
  std::string_view caption;
  std::string_view name;
  Access access;
};

// The nodes in display order. Folders are always present, so a user allowed
// nothing still sees the root and the five folders.
constexpr std::array<Node, 27> kNodes = {{
    {-1, "Sistema de Soporte", "SisSoporte", Access::kAlways},
    {2, "Procesos", "?Procesos", Access::kAlways},
    {3, "Requerimientos", "zorva:BrwRSO", Access::kChecked},
    {3, "Respuestas por Revisor", "zorva:BrwRSOrpta", Access::kChecked},
    {3, "Actualizaciones", "Fando:BrwMTZ", Access::kChecked},
    {3, "Modificaciones", "Fando:BrwMDF", Access::kChecked},
    {3, "Ayudas de Aplicaciones", "Fando:BrwAPL", Access::kChecked},
    {2, "Consultas", "?Consultas", Access::kAlways},
    {3, "Requerimientos General", "MiRT:SlcRSO", Access::kChecked},
    {3, "Requerimientos Clasificados", "Besk:WinClaLC", Access::kChecked},
    {3, "Respuestas por Revisor", "Zorva:SlcRSOrpta", Access::kChecked},
    {3, "Aplicaciones", "Fando:SlcAPL", Access::kChecked},
    {3, "Empleados", "Pex:SlcEMP", Access::kChecked},
    {3, "Tipos de Soporte", "Mirt:SlcTSP", Access::kChecked},
    {3, "Modificaciones", "Fando:SlcMDF", Access::kChecked},
    {3, "Actualizaciones", "Fando:SlcMTZ", Access::kChecked},
    {2, "Informes", "?Informes", Access::kAlways},
    {3, "Requerimientos Clasificados", "Besk:WinClaLI", Access::kChecked},
    {3, "Tablas de Referencia", "Besk:WinTbl", Access::kChecked},
    {2, "Registro", "?Registro", Access::kAlways},
    {3, "Tipos de Soporte", "Mirt:BrwTSP", Access::kChecked},
    {3, "Aplicaciones", "Fando:BrwAPL", Access::kChecked},
    {3, "De Clientes", "Tavi0:BrwPro", Access::kChecked},
    {3, "De Funcionarios", "Tavi1:BrwFUN", Access::kChecked},
    {2, "Administración", "?Administracion", Access::kAlways},
    {3, "Instalación de Archivos", "Hurna:BrwARH", Access::kChecked},
    {3, "Variables Generales de Usuario", "Hurna:BrwVSV", Access::kChecked},
}};

constexpr std::int32_t kFolderLevel = 2;
constexpr std::int32_t kProcedureLevel = 3;

// Position 7 gives "007". ORDEN holds three characters, which is enough for the 27 nodes of the
// table.
std::string ThreeDigits(int position) {
  char digits[16];  // room for any int, so no output is cut
  std::snprintf(digits, sizeof digits, "%03d", position);
  return digits;
}

// Compares the signed level, so it has to run before any collapse: a folder at -2 would fall to
// the default case. The root, built at -1, takes that case on purpose of its level and gets the
// default colour.
void Colour(QprcRecord& record) {
  record.NORMALBG = kDefaultColour;
  record.SELECTEDBG = kYellow;
  switch (record.LEVEL) {
    case kFolderLevel:
      record.NORMALFG = kMagenta;
      record.SELECTEDFG = kMagenta;
      break;
    case kProcedureLevel:
      record.NORMALFG = kMaroon;
      record.SELECTEDFG = kMaroon;
      break;
    default:
      record.NORMALFG = kDefaultColour;
      record.SELECTEDFG = kBlack;
      break;
  }
}

}  // namespace

void ProcedureTree::Clear() {
  records_.clear();
}

// Adds to whatever the list already holds, so a caller that wants a fresh tree calls Clear first;
// otherwise each node would appear twice.
void ProcedureTree::Build() {
  QPRC.MODULO = kSupportKind;
  for (const Node& node : kNodes) {
    QPRC.TEXTO = node.caption;
    QPRC.LEVEL = node.level;
    QPRC.PROCEDIMIENTO = rt::upper(node.name);
    QPRC.PROCESO = "Zorva";
    // The root and folders short-circuit past the access check. For the others, the check gets the
    // upper-cased name just put in the buffer, and a result of 0 leaves the node out.
    if (node.access == Access::kAlways ||
        vlx::O_VERIFI(kd70::VLX.USUARIO.str(), kd70::VLX.APLICACION.str(),
                      QPRC.PROCEDIMIENTO.str()) != 0) {
      Append();
    }
  }
  NumberAndColour();
}

void ProcedureTree::Append() {
  records_.push_back(QPRC);
}

// Colours follow the level as built: a later collapse does not change them.
void ProcedureTree::NumberAndColour() {
  for (int position = 1; position <= Count(); ++position) {
    QprcRecord& record = records_[static_cast<std::size_t>(position - 1)];
    record.ORDEN = ThreeDigits(position);
    Colour(record);
  }
}

void ProcedureTree::CollapseAll() {
  // A node has children exactly when the next one is deeper. A folder at 2 followed by a 3 becomes
  // -2; a folder whose procedures were all left out is followed by another 2, or by nothing, and
  // stays 2. The last node compares with 0, so it is never collapsed.
  for (std::size_t i = 0; i < records_.size(); ++i) {
    const std::int32_t next = i + 1 < records_.size() ? std::abs(records_[i + 1].LEVEL) : 0;
    const std::int32_t own = std::abs(records_[i].LEVEL);
    records_[i].LEVEL = own < next ? -own : own;
  }
}

void ProcedureTree::ExpandAll() {
  for (QprcRecord& record : records_) {
    record.LEVEL = std::abs(record.LEVEL);
  }
}

// Walks upwards and opens only ancestors. In the full table, position 4 (level 3) passes position
// 3 (also 3), opens position 2 (-2 becomes 2), then position 1 (-1 becomes 1) and stops. The node
// itself keeps its sign, and a position out of range does nothing.
void ProcedureTree::ExpandTo(int position) {
  if (Get(position) == nullptr) {
    return;
  }
  std::int32_t below = std::abs(records_[static_cast<std::size_t>(position - 1)].LEVEL);
  for (int p = position - 1; p >= 1 && below > 1; --p) {
    QprcRecord& record = records_[static_cast<std::size_t>(p - 1)];
    const std::int32_t level = std::abs(record.LEVEL);
    if (level < below) {
      record.LEVEL = level;
      below = level;
    }
  }
}

void ProcedureTree::SetShown(int position, bool expanded) {
  if (Get(position) == nullptr) {
    return;
  }
  std::int32_t& level = records_[static_cast<std::size_t>(position - 1)].LEVEL;
  level = expanded ? std::abs(level) : -std::abs(level);
}

// The pointer leads into the vector, so it must not be kept across Clear or Build.
const QprcRecord* ProcedureTree::Get(int position) const {
  if (position < 1 || position > Count()) {
    return nullptr;
  }
  return &records_[static_cast<std::size_t>(position - 1)];
}

// Only the wanted name is upper-cased here, since Build stored the others that way. Fando:BrwAPL
// stands in the table under two folders; when both nodes are present, the earlier one is returned.
int ProcedureTree::FindProcedure(std::string_view name) const {
  const std::string wanted = rt::upper(rt::clip(name));
  for (int position = 1; position <= Count(); ++position) {
    if (records_[static_cast<std::size_t>(position - 1)].PROCEDIMIENTO == wanted) {
      return position;
    }
  }
  return 0;
}

int ProcedureTree::Search(int from, std::string_view find, SearchMode mode) const {
  const std::string wanted = rt::upper(rt::clip(find));
  // A start below 1 is raised to 1, and one past the end finds nothing. In kContains mode empty
  // text matches the first node looked at, because an empty string is found in any caption.
  for (int position = std::max(from, 1); position <= Count(); ++position) {
    const std::string caption =
        rt::upper(records_[static_cast<std::size_t>(position - 1)].TEXTO.str());
    if (mode == SearchMode::kExact ? caption == wanted
                                   : caption.find(wanted) != std::string::npos) {
      return position;
    }
  }
  return 0;
}

}  // namespace zorva

#include <string>

#include "platform/sql/thread_connection.h"

#include "platform/runtime/dialogs.h"
#include "platform/runtime/text.h"
#include "suite/kd70/files.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/records.h"
#include "suite/siblings/besk/besk.h"
#include "suite/siblings/besk/besk_life.h"
#include "suite/siblings/common/table_browse.h"

namespace besk {
namespace {

using namespace siblings;

constexpr std::string_view kCaption = "Requerimientos Clasificados";

enum class Use { kReport, kQuery };

// How many requests share the support type and state of the request in the
// buffer: the report's subtotal, shown on each row of its group.
std::string RequestsInGroup() {
  sqldb::Connection* connection = sqldb::thread_connection();
  if (connection == nullptr) {
    return {};
  }
  auto statement =
      connection->prepare("SELECT COUNT(*) FROM RSO WHERE COD_SOPORTE = ? AND ESTADO = ?");
  if (!statement) {
    return {};
  }
  statement->bind_text(1, kd70::RSO.COD_SOPORTE.str());
  statement->bind_int(2, kd70::RSO.ESTADO);
  if (statement->step() != sqldb::StepResult::kRow) {
    return {};
  }
  return std::to_string(statement->column_int(0));
}

TableBrowse Classified(Use use) {
  TableBrowse b;
  b.procedure = use == Use::kReport ? "Besk:WinClaLI" : "Besk:WinClaLC";
  b.caption = std::string(kCaption) + (use == Use::kReport ? " - Informe" : " - Consulta");
  b.file = &kd70::Access().RSO;
  b.relation = &kd70::Relate().RSO;
  b.orders = {
      LabelOrder("Por Tipo de Soporte y Estado", "RSO:COD_SOPORTE, RSO:ESTADO, RSO:CODACCIDENTE"),
      LabelOrder("Por Estado y Tipo de Soporte", "RSO:ESTADO, RSO:COD_SOPORTE, RSO:CODACCIDENTE")};
  b.columns = {Column("RSO:COD_SOPORTE", "Tipo Soporte", 45),
               Column("TSP:DESCRIPCION", "Descripción del Tipo", 90),
               Column("RSO:ESTADO", "Estado", 30, "@n3"),
               Computed("LOC:ENGRUPO", "En el Grupo", 40, &RequestsInGroup),
               Column("RSO:CODACCIDENTE", "Requerimiento", 50, "@n10"),
               Column("RSO:FECHACCIDENTE", "Fecha", 45, "@d06"),
               Column("RSO:IDTERCERO", "Cliente", 45),
               Column("RSO:DESCRIPCION", "Descripción", 150)};
  if (use == Use::kQuery) {
    std::erase_if(b.columns, [](const BrowseColumn& column) { return bool(column.compute); });
  }
  b.joins = {{&kd70::Access().TSP, "TSP:TSPLLAVE", {{"TSP:COD_SOPORTE", "RSO:COD_SOPORTE"}}}};
  b.kind = BrowseKind::kLookup;
  b.width = 460;
  b.height = 240;
  return b;
}

}  // namespace

void WINCLAL(std::string_view kind) {
  const std::string letter = rt::upper(rt::clip(kind));
  if (letter != "I" && letter != "C") {
    kd70::GlobalRequest = 0;
    rt::message_box("Clase de listado desconocida: \"" + std::string(kind) +
                        "\". Use \"I\" (informe) o \"C\" (consulta).",
                    kCaption, rt::MessageIcon::kExclamation);
    kd70::GlobalResponse = kd70::kRequestCancelled;
    return;
  }
  RunTableBrowse(Classified(letter == "I" ? Use::kReport : Use::kQuery), Life());
}

}  // namespace besk

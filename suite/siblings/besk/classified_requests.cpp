/*
 * Opens the list of requests grouped by support type and state, either as a report or as a query.
 * WINCLAL checks the kind, Classified turns it into browse options, and RunTableBrowse runs them
 * over RSO. The report alone adds a computed column, whose callback RequestsInGroup reads the
 * request currently in the RSO buffer.
 */
#include <algorithm>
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

constexpr std::string_view kCaption = "Requerimientos Clasificados";
// The report's count of each group's requests, a column of its own.
constexpr std::string_view kInGroup = "LOC:ENGRUPO";

enum class Use { kReport, kQuery };

// How many requests share the support type and state of the request in the
// buffer: the report's subtotal, shown on each row of its group.
std::string RequestsInGroup() {
  // Each call runs its own count. A missing connection, a failed prepare or a failed step gives an
  // empty text, so a failure is not shown as "0".
  sqldb::Connection* connection = sqldb::thread_connection();
  if (connection == nullptr) {
    return {};
  }
  auto statement =
      connection->prepare("SELECT COUNT(*) FROM RSO WHERE COD_SOPORTE = ? AND ESTADO = ?");
  if (!statement) {
    return {};
  }
  // Parameters are numbered from 1, while the result column below is numbered from 0.
  statement->bind_text(1, kd70::RSO.COD_SOPORTE.str());
  statement->bind_int(2, kd70::RSO.ESTADO);
  if (statement->step() != sqldb::StepResult::kRow) {
    return {};
  }
  return std::to_string(statement->column_int(0));
}

appkit::TableBrowseOptions Classified(Use use) {
  appkit::TableBrowseOptions b = siblings::Listing(
      std::string(kCaption) + (use == Use::kReport ? " - Informe" : " - Consulta"),
      {{"RSO:COD_SOPORTE", "Tipo Soporte"},
       {"TSP:DESCRIPCION", "Descripción del Tipo"},
       {"RSO:ESTADO", "Estado"},
       {kInGroup, "En el Grupo"},
       {"RSO:CODACCIDENTE", "Requerimiento"},
       {"RSO:FECHACCIDENTE", "Fecha"},
       {"RSO:IDTERCERO", "Cliente"},
       {"RSO:DESCRIPCION", "Descripción"}});
  if (use == Use::kReport) {
    b.computed = {{std::string(kInGroup), &RequestsInGroup, 40, true}};
  } else {
    // Without a computed entry nothing would fill this column, so the query drops it.
    std::erase(b.columns, kInGroup);
  }
  // Both orders end in CODACCIDENTE, which puts the requests inside a group in number order.
  b.orders = {{"Por Tipo de Soporte y Estado", "RSO:COD_SOPORTE, RSO:ESTADO, RSO:CODACCIDENTE"},
              {"Por Estado y Tipo de Soporte", "RSO:ESTADO, RSO:COD_SOPORTE, RSO:CODACCIDENTE"}};
  b.joins = {{&kd70::Access().TSP, "TSP:TSPLLAVE", {{"TSP:COD_SOPORTE", "RSO:COD_SOPORTE"}}}};
  b.height = 240;
  return b;
}

}  // namespace

void WINCLAL(std::string_view kind) {
  // Upper-casing lets "i" pass as "I"; the message below still quotes the kind as it was given.
  const std::string letter = rt::upper(rt::clip(kind));
  if (letter != "I" && letter != "C") {
    // The pending request is cleared here because no browse will run to answer it.
    kd70::GlobalRequest = 0;
    rt::message_box("Clase de listado desconocida: \"" + std::string(kind) +
                        "\". Use \"I\" (informe) o \"C\" (consulta).",
                    kCaption, rt::MessageIcon::kExclamation);
    kd70::GlobalResponse = kd70::kRequestCancelled;
    return;
  }
  const Use use = letter == "I" ? Use::kReport : Use::kQuery;
  // Report and query run under different names, so the two can be told apart by them.
  siblings::RunTableBrowse(Life(), use == Use::kReport ? "Besk:WinClaLI" : "Besk:WinClaLC",
                           kd70::Relate().RSO, Classified(use));
}

}  // namespace besk

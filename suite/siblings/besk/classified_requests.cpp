#include <string>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/text.h"
#include "suite/kd70/files.h"
#include "suite/kd70/globals.h"
#include "suite/siblings/besk/besk.h"
#include "suite/siblings/besk/besk_life.h"
#include "suite/siblings/common/table_browse.h"

namespace besk {
namespace {

using namespace siblings;

constexpr std::string_view kCaption = "Requerimientos Clasificados";

TableBrowse Classified(std::string_view subtitle) {
  TableBrowse b;
  b.procedure = "Besk:WinClaL";
  b.caption = std::string(kCaption) + " - " + std::string(subtitle);
  b.file = &kd70::Access().RSO;
  b.relation = &kd70::Relate().RSO;
  b.orders = {
      LabelOrder("Por Tipo de Soporte y Estado", "RSO:COD_SOPORTE, RSO:ESTADO, RSO:CODACCIDENTE"),
      LabelOrder("Por Estado y Tipo de Soporte", "RSO:ESTADO, RSO:COD_SOPORTE, RSO:CODACCIDENTE")};
  b.columns = {Column("RSO:COD_SOPORTE", "Tipo Soporte", 45),
               Column("TSP:DESCRIPCION", "Descripción del Tipo", 90),
               Column("RSO:ESTADO", "Estado", 30, "@n3"),
               Column("RSO:CODACCIDENTE", "Requerimiento", 50, "@n10"),
               Column("RSO:FECHACCIDENTE", "Fecha", 45, "@d06"),
               Column("RSO:IDTERCERO", "Cliente", 45),
               Column("RSO:DESCRIPCION", "Descripción", 150)};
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
  RunTableBrowse(Classified(letter == "I" ? "Informe" : "Consulta"), Life());
}

}  // namespace besk

/*
 * Builds the definitions of four settings tables, each with a single key flagged true.
 * SettingTables pushes each TableOf result straight into the vector, since no counter, extra index
 * or announced field is set on them.
 */
#include "suite/kd70/records_settings.h"
#include "suite/kd70/table_definitions.h"

namespace kd70::definitions {

using data::field;

std::vector<data::TableDefinition> SettingTables() {
  std::vector<data::TableDefinition> tables;
  tables.push_back(TableOf(
      "VSV",
      {field<&VsvRecord::NOMBRE>("VSV:NOMBRE"), field<&VsvRecord::DESCRIPCION>("VSV:DESCRIPCION"),
       field<&VsvRecord::TIPO>("VSV:TIPO"), field<&VsvRecord::VALOR>("VSV:VALOR")},
      {{"VSV:VSVLLAVE", {"VSV:NOMBRE"}, true}}));
  // FECHA stays outside the key: one APLICACION can have many rows, told apart by VERSION alone.
  tables.push_back(
      TableOf("VCO",
              {field<&VcoRecord::APLICACION>("VCO:APLICACION"),
               field<&VcoRecord::VERSION>("VCO:VERSION"), field<&VcoRecord::FECHA>("VCO:FECHA")},
              {{"VCO:VCOLLAVE", {"VCO:APLICACION", "VCO:VERSION"}, true}}));
  // MODULO and PROCEDIMIENTO are not in the key, so a row is found by DOCUMENTO and APLICACION
  // together.
  tables.push_back(TableOf(
      "DCM",
      {field<&DcmRecord::DOCUMENTO>("DCM:DOCUMENTO"),
       field<&DcmRecord::APLICACION>("DCM:APLICACION"), field<&DcmRecord::MODULO>("DCM:MODULO"),
       field<&DcmRecord::PROCEDIMIENTO>("DCM:PROCEDIMIENTO"),
       field<&DcmRecord::ARCHIVO>("DCM:ARCHIVO"),
       field<&DcmRecord::DESCRIPCION>("DCM:DESCRIPCION")},
      {{"DCM:DCMLLAVE", {"DCM:DOCUMENTO", "DCM:APLICACION"}, true}}));
  // Keyed by IDCIA alone, the same column that identifies a row of CIA.
  tables.push_back(TableOf(
      "CEM",
      {field<&CemRecord::IDCIA>("CEM:IDCIA"), field<&CemRecord::SERVIDOR>("CEM:SERVIDOR"),
       field<&CemRecord::PUERTO>("CEM:PUERTO"), field<&CemRecord::TLS>("CEM:TLS"),
       field<&CemRecord::USUARIO>("CEM:USUARIO"), field<&CemRecord::REMITENTE>("CEM:REMITENTE"),
       field<&CemRecord::CLAVEVAR>("CEM:CLAVEVAR"),
       field<&CemRecord::CLAVEARCHIVO>("CEM:CLAVEARCHIVO"),
       field<&CemRecord::BANDEJA>("CEM:BANDEJA")},
      {{"CEM:CEMLLAVE", {"CEM:IDCIA"}, true}}));
  return tables;
}

}  // namespace kd70::definitions

/*
 * Describes the catalog tables TSP, APL, MDF, MTZ, PPT, ARH and BAT for the dictionary. Each entry
 * ties record members to column labels and then builds its keys from those same labels, so a label
 * changed in the field list has to change in the keys too. The list is built anew on each call.
 */
#include "suite/kd70/records_catalog.h"
#include "suite/kd70/table_definitions.h"

namespace kd70::definitions {

using data::field;

std::vector<data::TableDefinition> CatalogTables() {
  std::vector<data::TableDefinition> tables;
  // The closing flag of a key says whether it is unique: TSPLLAVE finds one row by COD_SOPORTE,
  // while TSPLLAVE2 lets several rows share a DESCRIPCION.
  tables.push_back(TableOf(
      "TSP",
      {field<&TspRecord::COD_SOPORTE>("TSP:COD_SOPORTE"),
       field<&TspRecord::DESCRIPCION>("TSP:DESCRIPCION"), field<&TspRecord::SUFIJO>("TSP:SUFIJO")},
      {{"TSP:TSPLLAVE", {"TSP:COD_SOPORTE"}, true},
       {"TSP:TSPLLAVE2", {"TSP:DESCRIPCION"}, false}}));
  tables.push_back(TableOf(
      "APL",
      {field<&AplRecord::IDAPLICATIVO>("APL:IDAPLICATIVO"), field<&AplRecord::NOMBRE>("APL:NOMBRE"),
       field<&AplRecord::VERSION>("APL:VERSION"), field<&AplRecord::AYUDA>("APL:AYUDA")},
      {{"APL:APLLLAVE", {"APL:IDAPLICATIVO"}, true}, {"APL:APLLLAVE2", {"APL:NOMBRE"}, false}}));
  // The column order inside MDFLLAVE2 matters: rows with the same IDAPLICATIVO stand together,
  // sorted by FECHA, and several rows may repeat both.
  tables.push_back(TableOf(
      "MDF",
      {field<&MdfRecord::CODMDF>("MDF:CODMDF"), field<&MdfRecord::IDAPLICATIVO>("MDF:IDAPLICATIVO"),
       field<&MdfRecord::DESCRIPCION>("MDF:DESCRIPCION"), field<&MdfRecord::FECHA>("MDF:FECHA"),
       field<&MdfRecord::IDFUNCIONARIO>("MDF:IDFUNCIONARIO"),
       field<&MdfRecord::ESTADO>("MDF:ESTADO")},
      {{"MDF:MDFLLAVE", {"MDF:CODMDF"}, true},
       {"MDF:MDFLLAVE2", {"MDF:IDAPLICATIVO", "MDF:FECHA"}, false}}));
  tables.push_back(TableOf(
      "MTZ",
      {field<&MtzRecord::CODMTZ>("MTZ:CODMTZ"), field<&MtzRecord::IDAPLICATIVO>("MTZ:IDAPLICATIVO"),
       field<&MtzRecord::VERSION>("MTZ:VERSION"), field<&MtzRecord::FECHA>("MTZ:FECHA"),
       field<&MtzRecord::DESCRIPCION>("MTZ:DESCRIPCION")},
      {{"MTZ:MTZLLAVE", {"MTZ:CODMTZ"}, true},
       {"MTZ:MTZLLAVE2", {"MTZ:IDAPLICATIVO", "MTZ:FECHA"}, false}}));
  tables.push_back(TableOf(
      "PPT",
      {field<&PptRecord::CODPPT>("PPT:CODPPT"), field<&PptRecord::IDTERCERO>("PPT:IDTERCERO"),
       field<&PptRecord::DESCRIPCION>("PPT:DESCRIPCION"), field<&PptRecord::FECHA>("PPT:FECHA"),
       field<&PptRecord::VALOR>("PPT:VALOR")},
      {{"PPT:PPTLLAVE", {"PPT:CODPPT"}, true},
       {"PPT:PPTLLAVE2", {"PPT:IDTERCERO", "PPT:FECHA"}, false}}));
  // The unique key takes both columns: the same ARCHIVO may appear under two IDAPLICATIVO values,
  // but only once under each.
  tables.push_back(
      TableOf("ARH",
              {field<&ArhRecord::IDAPLICATIVO>("ARH:IDAPLICATIVO"),
               field<&ArhRecord::ARCHIVO>("ARH:ARCHIVO"), field<&ArhRecord::VERSION>("ARH:VERSION"),
               field<&ArhRecord::DESTINO>("ARH:DESTINO"), field<&ArhRecord::FECHA>("ARH:FECHA")},
              {{"ARH:ARHLLAVE", {"ARH:IDAPLICATIVO", "ARH:ARCHIVO"}, true}}));
  // IDAPLICATIVO is a plain field here, so no key of BAT orders its rows by it.
  tables.push_back(TableOf(
      "BAT",
      {field<&BatRecord::CODBAT>("BAT:CODBAT"), field<&BatRecord::DESCRIPCION>("BAT:DESCRIPCION"),
       field<&BatRecord::COMANDO>("BAT:COMANDO"),
       field<&BatRecord::IDAPLICATIVO>("BAT:IDAPLICATIVO")},
      {{"BAT:BATLLAVE", {"BAT:CODBAT"}, true}}));
  return tables;
}

}  // namespace kd70::definitions

#include "suite/kd70/records_support.h"
#include "suite/kd70/solved_mark.h"
#include "suite/kd70/table_definitions.h"

namespace kd70::definitions {

using data::datetime_field;
using data::field;

std::vector<data::TableDefinition> SupportTables() {
  std::vector<data::TableDefinition> tables;
  data::TableDefinition rso = TableOf(
      "RSO",
      {field<&RsoRecord::CODACCIDENTE>("RSO:CODACCIDENTE"),
       field<&RsoRecord::FECHACCIDENTE>("RSO:FECHACCIDENTE"), field<&RsoRecord::HORA>("RSO:HORA"),
       field<&RsoRecord::RECEPTOR>("RSO:RECEPTOR"), field<&RsoRecord::REVISOR>("RSO:REVISOR"),
       field<&RsoRecord::IDAPLICATIVO>("RSO:IDAPLICATIVO"),
       field<&RsoRecord::DESCRIPCION>("RSO:DESCRIPCION"),
       field<&RsoRecord::IDTERCERO>("RSO:IDTERCERO"),
       field<&RsoRecord::IDCONTACTO>("RSO:IDCONTACTO"),
       field<&RsoRecord::COD_SOPORTE>("RSO:COD_SOPORTE"),
       field<&RsoRecord::CODDOCTO>("RSO:CODDOCTO"),
       field<&RsoRecord::OBSERVACIONES>("RSO:OBSERVACIONES"),
       datetime_field<&RsoRecord::FECHA_REQUERIMIENTO_DATE, &RsoRecord::FECHA_REQUERIMIENTO_TIME>(
           "RSO:FECHA_REQUERIMIENTO"),
       datetime_field<&RsoRecord::FECHA_CIERRE_DATE, &RsoRecord::FECHA_CIERRE_TIME>(
           "RSO:FECHA_CIERRE"),
       field<&RsoRecord::INDCERRADO>("RSO:INDCERRADO"), field<&RsoRecord::ESTADO>("RSO:ESTADO"),
       field<&RsoRecord::PRIORIDAD>("RSO:PRIORIDAD")},
      {{"RSO:RSOLLAVE", {"RSO:CODACCIDENTE"}, true},
       {"RSO:RSOLLAVE2", {"RSO:REVISOR", "RSO:CODACCIDENTE"}, false},
       {"RSO:RSOLLAVE3", {"RSO:IDTERCERO", "RSO:IDCONTACTO"}, false}});
  rso.counter = "RSO:CODACCIDENTE";
  // A reviewer is told of a request newly assigned to them, with its client.
  rso.announced_fields = {"RSO:REVISOR", "RSO:IDTERCERO"};
  // The browses' year filter; the first page of the current years also has
  // the partial indexes that KeepYearIndexes keeps.
  rso.indexes = {{"RSO_FECHA_ANO", "YEAR(FECHACCIDENTE)", ""},
                 // The reviewer views: one reviewer's requests in number order.
                 {"RSO_REVISOR", "UPPER(REVISOR), CODACCIDENTE", ""},
                 // The reports: the requests received in a period, with
                 // their number (read from the index alone).
                 {"RSO_RECEPCION_NUMERO", "FECHA_REQUERIMIENTO, CODACCIDENTE", ""}};
  // The unsolved requests are found by their mark (solved_mark.h).
  rso.implied = {{std::string{kUnsolvedClause}, std::string{kUnsolvedTerm}}};
  tables.push_back(std::move(rso));
  data::TableDefinition rsos = TableOf(
      "RSOS",
      {field<&RsosRecord::CODACCIDENTE>("RSOS:CODACCIDENTE"), field<&RsosRecord::CNS>("RSOS:CNS"),
       field<&RsosRecord::FEC_SOL>("RSOS:FEC_SOL"),
       field<&RsosRecord::HORA_SOLUCION>("RSOS:HORA_SOLUCION"),
       field<&RsosRecord::IDFUNCIONARIO>("RSOS:IDFUNCIONARIO"),
       field<&RsosRecord::TPSOLUCION>("RSOS:TPSOLUCION"),
       field<&RsosRecord::CODDOCTO>("RSOS:CODDOCTO"), field<&RsosRecord::CODMDF>("RSOS:CODMDF"),
       field<&RsosRecord::CONCLUSION>("RSOS:CONCLUSION"),
       field<&RsosRecord::INDDEFINTIVA>("RSOS:INDDEFINTIVA"),
       datetime_field<&RsosRecord::FECHA_RTA_DATE, &RsosRecord::FECHA_RTA_TIME>("RSOS:FECHA_RTA"),
       field<&RsosRecord::TIEMPO>("RSOS:TIEMPO"), field<&RsosRecord::USUARIO>("RSOS:USUARIO"),
       field<&RsosRecord::PRIVADO>("RSOS:PRIVADO")},
      {{"RSOS:RSOSLLLAVE", {"RSOS:CODACCIDENTE", "RSOS:CNS"}, true},
       {"RSOS:RSOSLLAVE2", {"RSOS:IDFUNCIONARIO", "RSOS:CODACCIDENTE"}, false}});
  // "Is this request solved?" asks for its responses in state 1.
  rsos.indexes = {
      {"RSOS_DEFINITIVA", "CODACCIDENTE, INDDEFINTIVA", ""},
      // The reports: the responses recorded in a period, the final ones in a
      // period with their request and number (read from the index alone),
      // and a request's final ones in time order (whether one came before
      // another). The last two hold the final responses only, which is all
      // the reports ask of them: a third of the entries to build and keep.
      // Their state comes last: PostgreSQL seeks by the columns after one
      // that the index's own condition fixes only when they lead, and
      // SQLite reads the state from the index alone only when it holds it.
      {"RSOS_FECHA_RTA", "FECHA_RTA", ""},
      {"RSOS_FINAL_PERIODO", "FECHA_RTA, CODACCIDENTE, CNS, INDDEFINTIVA", "INDDEFINTIVA = '1'"},
      {"RSOS_FINAL_RSO", "CODACCIDENTE, FECHA_RTA, CNS, INDDEFINTIVA", "INDDEFINTIVA = '1'"}};
  tables.push_back(std::move(rsos));
  tables.push_back(TableOf(
      "RSOA",
      {field<&RsoaRecord::CODACCIDENTE>("RSOA:CODACCIDENTE"), field<&RsoaRecord::CNS>("RSOA:CNS"),
       field<&RsoaRecord::ARCHIVO>("RSOA:ARCHIVO"), field<&RsoaRecord::ORIGINAL>("RSOA:ORIGINAL")},
      {{"RSOA:RSOALLAVE1", {"RSOA:CODACCIDENTE", "RSOA:CNS", "RSOA:ARCHIVO"}, true}}));
  data::TableDefinition rsoh =
      TableOf("RSOH",
              {field<&RsohRecord::CNSRSOH>("RSOH:CNSRSOH"),
               field<&RsohRecord::CODACCIDENTE>("RSOH:CODACCIDENTE"),
               field<&RsohRecord::IDCONTACTO>("RSOH:IDCONTACTO"),
               datetime_field<&RsohRecord::FECHA_DATE, &RsohRecord::FECHA_TIME>("RSOH:FECHA")},
              {{"RSOH:RSOHLLAVE1", {"RSOH:CODACCIDENTE", "RSOH:CNSRSOH"}, true},
               {"RSOH:RSOHLLAVE2", {"RSOH:CNSRSOH"}, true}});
  rsoh.counter = "RSOH:CNSRSOH";
  rsoh.announced_fields = {"RSOH:IDCONTACTO"};  // the reviewer assigned
  tables.push_back(std::move(rsoh));
  return tables;
}

}  // namespace kd70::definitions

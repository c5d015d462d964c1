/*
 * Builds the definitions of the user, group, procedure and access tables, binding record members
 * to column labels and naming the keys over them. The tables meet through shared values rather
 * than declared links: GRUPO, USUARIO, APLICACION and PROCEDIMIENTO recur as key components. A
 * change to one of these columns therefore has to be weighed in every table that repeats it.
 */
#include "suite/kd70/records_security.h"
#include "suite/kd70/table_definitions.h"

namespace kd70::definitions {

using data::field;

std::vector<data::TableDefinition> SecurityTables() {
  std::vector<data::TableDefinition> tables;
  // The second key leads with GRUPO, so the users of one group lie together in USUARIO order.
  tables.push_back(TableOf(
      "USR",
      {field<&UsrRecord::USUARIO>("USR:USUARIO"), field<&UsrRecord::NOMBRE>("USR:NOMBRE"),
       field<&UsrRecord::GRUPO>("USR:GRUPO"), field<&UsrRecord::IDFUSR>("USR:IDFUSR"),
       field<&UsrRecord::IDCIA>("USR:IDCIA"), field<&UsrRecord::CLAVE>("USR:CLAVE"),
       field<&UsrRecord::OCULTAARBOL>("USR:OCULTAARBOL"), field<&UsrRecord::ACTIVO>("USR:ACTIVO")},
      {{"USR:USRLLAVE", {"USR:USUARIO"}, true},
       {"USR:USRLLAVE2", {"USR:GRUPO", "USR:USUARIO"}, false}}));
  tables.push_back(TableOf(
      "GRP",
      {field<&GrpRecord::GRUPO>("GRP:GRUPO"), field<&GrpRecord::DESCRIPCION>("GRP:DESCRIPCION")},
      {{"GRP:GRPLLAVE", {"GRP:GRUPO"}, true}}));
  // A procedure is identified within its application, so the same PROCEDIMIENTO may appear under
  // two APLICACION values.
  tables.push_back(TableOf("PRC",
                           {field<&PrcRecord::APLICACION>("PRC:APLICACION"),
                            field<&PrcRecord::PROCEDIMIENTO>("PRC:PROCEDIMIENTO"),
                            field<&PrcRecord::DESCRIPCION>("PRC:DESCRIPCION"),
                            field<&PrcRecord::RESTRINGIDO>("PRC:RESTRINGIDO")},
                           {{"PRC:PRCLLAVE", {"PRC:APLICACION", "PRC:PROCEDIMIENTO"}, true}}));
  // The second key serves lookups that start from the group. It leaves PROCEDIMIENTO out, so two
  // procedures of one application give the same (GRUPO, APLICACION) pair, and its flag is false.
  tables.push_back(TableOf(
      "SPR",
      {field<&SprRecord::APLICACION>("SPR:APLICACION"),
       field<&SprRecord::PROCEDIMIENTO>("SPR:PROCEDIMIENTO"), field<&SprRecord::GRUPO>("SPR:GRUPO"),
       field<&SprRecord::ACCESO>("SPR:ACCESO"), field<&SprRecord::A_ADI>("SPR:A_ADI"),
       field<&SprRecord::A_MOD>("SPR:A_MOD"), field<&SprRecord::A_BOR>("SPR:A_BOR"),
       field<&SprRecord::A_VERONLY>("SPR:A_VERONLY")},
      {{"SPR:SPRLLAVE", {"SPR:APLICACION", "SPR:PROCEDIMIENTO", "SPR:GRUPO"}, true},
       {"SPR:SPRLLAVE2", {"SPR:GRUPO", "SPR:APLICACION"}, false}}));
  // Has the shape of SPR with USUARIO in place of GRUPO; keep the two field lists in step when an
  // access column changes.
  tables.push_back(TableOf(
      "SPU",
      {field<&SpuRecord::APLICACION>("SPU:APLICACION"),
       field<&SpuRecord::PROCEDIMIENTO>("SPU:PROCEDIMIENTO"),
       field<&SpuRecord::USUARIO>("SPU:USUARIO"), field<&SpuRecord::ACCESO>("SPU:ACCESO"),
       field<&SpuRecord::A_ADI>("SPU:A_ADI"), field<&SpuRecord::A_MOD>("SPU:A_MOD"),
       field<&SpuRecord::A_BOR>("SPU:A_BOR"), field<&SpuRecord::A_VERONLY>("SPU:A_VERONLY")},
      {{"SPU:SPULLAVE", {"SPU:APLICACION", "SPU:PROCEDIMIENTO", "SPU:USUARIO"}, true},
       {"SPU:SPULLAVE2", {"SPU:USUARIO", "SPU:APLICACION"}, false}}));
  // CONTROL makes the first key one step finer than SPR's. The second key omits it, so several
  // controls of one procedure share an entry value for the same group.
  tables.push_back(TableOf(
      "SCC",
      {field<&SccRecord::APLICACION>("SCC:APLICACION"),
       field<&SccRecord::PROCEDIMIENTO>("SCC:PROCEDIMIENTO"),
       field<&SccRecord::CONTROL>("SCC:CONTROL"), field<&SccRecord::GRUPO>("SCC:GRUPO"),
       field<&SccRecord::SCCNOEJEC>("SCC:SCCNOEJEC"), field<&SccRecord::SCCVER>("SCC:SCCVER")},
      {{"SCC:SCCLLAVE", {"SCC:APLICACION", "SCC:PROCEDIMIENTO", "SCC:CONTROL", "SCC:GRUPO"}, true},
       {"SCC:SCCLLAVE2", {"SCC:GRUPO", "SCC:APLICACION", "SCC:PROCEDIMIENTO"}, false}}));
  return tables;
}

}  // namespace kd70::definitions

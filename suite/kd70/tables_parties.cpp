/*
 * Builds the definitions of five tables by tying record members to column labels and then listing
 * each table's keys over those labels. PartyTables calls TableOf once per table and returns the
 * vector by value, so calls share no state here. The member pointers are checked by the compiler,
 * but the labels are plain text: a key has to spell its components just as the field list does.
 */
#include "suite/kd70/records_parties.h"
#include "suite/kd70/table_definitions.h"

namespace kd70::definitions {

using data::field;

std::vector<data::TableDefinition> PartyTables() {
  std::vector<data::TableDefinition> tables;
  // The key on the id is flagged true and the key on the name false; PROT, EMP and FUN below
  // follow the same split.
  tables.push_back(TableOf(
      "PRO",
      {field<&ProRecord::IDTERCERO>("PRO:IDTERCERO"),
       field<&ProRecord::RAZONSOCIAL>("PRO:RAZONSOCIAL"), field<&ProRecord::NIT>("PRO:NIT"),
       field<&ProRecord::EMAIL>("PRO:EMAIL"), field<&ProRecord::TELEFONO>("PRO:TELEFONO"),
       field<&ProRecord::DIRECCION>("PRO:DIRECCION"), field<&ProRecord::CIUDAD>("PRO:CIUDAD")},
      {{"PRO:PROLLAVE", {"PRO:IDTERCERO"}, true}, {"PRO:PROLLAVE2", {"PRO:RAZONSOCIAL"}, false}}));
  // IDTERCERO leads the first key, so the rows of one IDTERCERO lie together in IDCONTACTO order:
  // (7, 1), (7, 2), then (8, 1).
  tables.push_back(TableOf(
      "PROT",
      {field<&ProtRecord::IDTERCERO>("PROT:IDTERCERO"),
       field<&ProtRecord::IDCONTACTO>("PROT:IDCONTACTO"), field<&ProtRecord::NOMBRE>("PROT:NOMBRE"),
       field<&ProtRecord::EMAIL>("PROT:EMAIL"), field<&ProtRecord::TELEFONO>("PROT:TELEFONO"),
       field<&ProtRecord::CARGO>("PROT:CARGO")},
      {{"PROT:PROTLLAVE", {"PROT:IDTERCERO", "PROT:IDCONTACTO"}, true},
       {"PROT:PROTLLAVE2", {"PROT:NOMBRE"}, false}}));
  // In the second key NOMBRE only settles the order of rows whose APELLIDO is equal.
  tables.push_back(
      TableOf("EMP",
              {field<&EmpRecord::IDEMPLEADO>("EMP:IDEMPLEADO"),
               field<&EmpRecord::APELLIDO>("EMP:APELLIDO"), field<&EmpRecord::NOMBRE>("EMP:NOMBRE"),
               field<&EmpRecord::EMAIL>("EMP:EMAIL"), field<&EmpRecord::CARGO>("EMP:CARGO")},
              {{"EMP:EMPLLAVE", {"EMP:IDEMPLEADO"}, true},
               {"EMP:EMPLLAVE2", {"EMP:APELLIDO", "EMP:NOMBRE"}, false}}));
  tables.push_back(
      TableOf("FUN",
              {field<&FunRecord::IDFUNCIONARIO>("FUN:IDFUNCIONARIO"),
               field<&FunRecord::IDDEPENDENCIA>("FUN:IDDEPENDENCIA"),
               field<&FunRecord::APELLIDOS>("FUN:APELLIDOS"),
               field<&FunRecord::NOMBRES>("FUN:NOMBRES"), field<&FunRecord::EMAIL>("FUN:EMAIL")},
              {{"FUN:FUNLLAVE", {"FUN:IDFUNCIONARIO"}, true},
               {"FUN:FUNLLAVE2", {"FUN:APELLIDOS", "FUN:NOMBRES"}, false}}));
  // Only the id has a key here; NOMBRE and NIT are plain columns.
  tables.push_back(TableOf(
      "CIA",
      {field<&CiaRecord::IDCIA>("CIA:IDCIA"), field<&CiaRecord::NOMBRE>("CIA:NOMBRE"),
       field<&CiaRecord::NIT>("CIA:NIT"), field<&CiaRecord::ESTADOINICIAL>("CIA:ESTADOINICIAL"),
       field<&CiaRecord::PRIORIDADINICIAL>("CIA:PRIORIDADINICIAL"),
       field<&CiaRecord::EMAIL>("CIA:EMAIL")},
      {{"CIA:CIALLAVE", {"CIA:IDCIA"}, true}}));
  return tables;
}

}  // namespace kd70::definitions

/*
 * Settles which of the two staff tables the codes belong to and turns a code into a name: the
 * setting picks the table, a fetch fills that table's thread buffer, and the name is joined from
 * what the buffer then holds.
 */
#include "zorva/requests/staff_name.h"

#include "platform/runtime/text.h"
#include "zorva/module/suite_services.h"

namespace zorva {
namespace {

constexpr std::size_t kStaffTypeWidth = 40;

std::string JoinNames(std::string_view first, std::string_view second, std::size_t width) {
  first = rt::clip(first);
  second = rt::clip(second);
  std::string name;
  name.reserve(first.size() + 1 + second.size());
  name.append(first).append(1, ' ').append(second);
  name.resize(rt::cut(name, width).size());
  return name;
}

}  // namespace

std::string ReadStaffTypeSetting() {
  const std::string value = drav::LEERVSV("VSO:TPEMPLEADOS", 0, "Tipos de Empleados de Soporte",
                                          "Alfanumerica", "Empleado");
  return std::string{rt::cut(value, kStaffTypeWidth)};
}

StaffTable StaffTableOf(std::string_view staff_type) {
  return rt::upper(rt::clip(staff_type)) == "FUNCIONARIO" ? StaffTable::kStaffMembers
                                                          : StaffTable::kEmployees;
}

std::string StaffNameInRecord(StaffTable table, std::size_t width) {
  if (table == StaffTable::kStaffMembers) {
    return JoinNames(kd70::FUN.APELLIDOS, kd70::FUN.NOMBRES, width);
  }
  return JoinNames(kd70::EMP.APELLIDO, kd70::EMP.NOMBRE, width);
}

std::string StaffDisplayName(StaffTable table, std::string_view code, std::size_t width) {
  data::FileManager& staff =
      table == StaffTable::kStaffMembers ? kd70::Access().FUN : kd70::Access().EMP;
  // Emptied first, so that no field of the record read before remains beside the code being looked
  // for.
  staff.Clear();
  if (table == StaffTable::kStaffMembers) {
    kd70::FUN.IDFUNCIONARIO = code;
  } else {
    kd70::EMP.IDEMPLEADO = code;
  }
  if (staff.Fetch(table == StaffTable::kStaffMembers ? "FUN:FUNLLAVE" : "EMP:EMPLLAVE") !=
      data::Level::kBenign) {
    // The code was put into the buffer as the search key; clearing it again keeps a later reader
    // from taking it for a record that was found.
    staff.Clear();
  }
  return StaffNameInRecord(table, width);
}

}  // namespace zorva

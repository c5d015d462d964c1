#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorva {

// Which staff table the desk's reviewer, receiver and solver codes name.
enum class StaffTable { kEmployees, kStaffMembers };

// The staff-type setting read as every window reads it: the user variable
// "VSO:TPEMPLEADOS" (default "Empleado"), kept to the 40 characters the
// windows hold it in.
std::string ReadStaffTypeSetting();

// "FUNCIONARIO" in any case, trailing blanks ignored, means staff members;
// any other value employees.
StaffTable StaffTableOf(std::string_view staff_type);

// The display name of the staff record standing in this thread's EMP (or FUN)
// buffer: its two name fields without trailing blanks, joined by one blank,
// cut to `width` characters. A cleared record gives a single blank.
std::string StaffNameInRecord(StaffTable table, std::size_t width);

// Fetches `code` into this thread's EMP (or FUN) buffer, clearing the buffer
// when the code is not found, and gives the name of what it then holds. The
// buffer keeps the record, as the windows read further from it.
std::string StaffDisplayName(StaffTable table, std::string_view code, std::size_t width);

}  // namespace zorva

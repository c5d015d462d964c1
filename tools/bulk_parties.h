#pragma once

#include <string>

#include "platform/sql/connection.h"

namespace admin {

// The staff and the clients with their contacts that a generated set's
// requests name: staff codes "E01"…, each both an employee and a staff
// member (the desk's setting chooses which table names its staff); client
// codes "C0001"…, each with one to three contacts "01"…. Rows already present
// under those codes are kept as they are.
struct BulkParties {
  int staff = 36;
  int clients = 4'000;
};

// SQL expressions of a generated request's parties, on its number `i` (an
// integer column or expression): the number's own reviewer, receiver,
// client and contact among `parties`.
std::string ReviewerCode(const BulkParties& parties, const std::string& i);
std::string ReceiverCode(const BulkParties& parties, const std::string& i);
std::string ClientCode(const BulkParties& parties, const std::string& i);
std::string ContactCode(const BulkParties& parties, const std::string& i);

// Adds the staff, clients and contacts (a few statements, inside the
// caller's transaction). False with `message` on failure.
bool LoadParties(sqldb::Connection& connection, const BulkParties& parties, std::string& message);

}  // namespace admin

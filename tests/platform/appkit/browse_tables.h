#pragma once

// Two small related tables for the browse tests: parents numbered by code with
// a name and a priority, and their children numbered within each parent.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data/dictionary.h"
#include "platform/data/file_manager.h"
#include "platform/runtime/text.h"
#include "platform/sql/connection.h"

namespace browsetest {

struct Parent {
  int32_t CODIGO = 0;
  rt::Text<30> NOMBRE;
  int32_t PRIORIDAD = 0;
};

struct Child {
  int32_t PADRE = 0;
  int32_t CNS = 0;
  rt::Text<30> NOTA;
  rt::Text<255> ARCHIVO;
};

const data::Dictionary& dictionary();
// The relation from children to parents.
const data::Relation& child_to_parent();

// This thread's buffers.
Parent& PAR();
Child& HIJ();

data::FileManager& parents();
data::FileManager& children();

// Creates the schema on the connection; false with `message` on failure.
bool create_schema(sqldb::Connection& connection, std::string& message);

// Inserts rows in one transaction: parents with codes 2, 4, 6, ... (2 * count),
// name "Nombre <code>" and priority code % 7; `per_parent` children each for the
// first `with_children` parents, CNS 1..n, note "Nota <code>.<cns>".
void fill(sqldb::Connection& connection, int count, int with_children = 0, int per_parent = 0);

// One column of every row of a query, as text.
std::vector<std::string> column(sqldb::Connection& connection, const std::string& sql);

}  // namespace browsetest

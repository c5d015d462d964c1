/*
 * Builds the two-table schema of the browse tests and the rows they run over. One dictionary
 * describes both tables and the relation between them. The file managers are shared by the whole
 * process, while the record buffers behind them belong to each thread, so PAR() and HIJ() reach
 * the same records the managers use on the calling thread. The schema must exist on a connection
 * before fill is called on it.
 */
#include "tests/platform/appkit/browse_tables.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/data/field.h"
#include "platform/data/schema.h"

namespace browsetest {
namespace {

void* parent_buffer() {
  thread_local const auto record = std::make_unique<Parent>();
  return record.get();
}

void* child_buffer() {
  thread_local const auto record = std::make_unique<Child>();
  return record.get();
}

}  // namespace

// Built on the first call and kept until the process ends, so the static file managers can hold on
// to its tables.
const data::Dictionary& dictionary() {
  static const data::Dictionary* built = [] {
    auto* d = new data::Dictionary(1);
    std::string error;
    // PARPRIO ends in the code because priorities repeat: codes 2 and 16 both have priority 2, and
    // the code settles their order.
    data::TableDefinition parent{.prefix = "PAR",
                                 .name = "PAR",
                                 .fields = {data::field<&Parent::CODIGO>("PAR:CODIGO"),
                                            data::field<&Parent::NOMBRE>("PAR:NOMBRE"),
                                            data::field<&Parent::PRIORIDAD>("PAR:PRIORIDAD")},
                                 .keys = {{"PAR:PARLLAVE", {"PAR:CODIGO"}, true},
                                          {"PAR:PARPRIO", {"PAR:PRIORIDAD", "PAR:CODIGO"}, true}},
                                 .counter = {},
                                 .indexes = {}};
    data::TableDefinition child{
        .prefix = "HIJ",
        .name = "HIJ",
        .fields = {data::field<&Child::PADRE>("HIJ:PADRE"), data::field<&Child::CNS>("HIJ:CNS"),
                   data::field<&Child::NOTA>("HIJ:NOTA"),
                   data::field<&Child::ARCHIVO>("HIJ:ARCHIVO")},
        .keys = {{"HIJ:HIJLLAVE", {"HIJ:PADRE", "HIJ:CNS"}, true}},
        .counter = {},
        .indexes = {},
        // Its lists follow others' writes (the in-place editing's tests).
        .announced = true};
    // The relation names both tables, so it comes last; the first refusal ends the chain with its
    // reason in `error`. A failure is recorded, yet the dictionary is still returned.
    if (d->add(std::move(parent), error) == nullptr || d->add(std::move(child), error) == nullptr ||
        !d->add(data::Relation{.parent = "PAR",
                               .child = "HIJ",
                               .links = {{"HIJ:PADRE", "PAR:CODIGO"}},
                               .on_delete = data::Rule::kCascade,
                               .on_update = data::Rule::kCascade},
                error)) {
      ADD_FAILURE() << error;
    }
    return d;
  }();
  return *built;
}

const data::Relation& child_to_parent() {
  return *dictionary().children_of("PAR").front();
}

Parent& PAR() {
  return *static_cast<Parent*>(parent_buffer());
}
Child& HIJ() {
  return *static_cast<Child*>(child_buffer());
}

// One manager serves all threads: it is given the function, not a record, and so can reach the
// calling thread's buffer. An error reporter set on it outlasts the test unless taken off.
data::FileManager& parents() {
  static data::FileManager manager(*dictionary().find_table("PAR"), &parent_buffer);
  return manager;
}

data::FileManager& children() {
  static data::FileManager manager(*dictionary().find_table("HIJ"), &child_buffer);
  return manager;
}

bool create_schema(sqldb::Connection& connection, std::string& message) {
  sqldb::Error error;
  return data::ensure_schema(connection, dictionary(), {}, error, message);
}

// A failed ASSERT in here returns from fill alone, before the commit; it does not end the calling
// test.
void fill(sqldb::Connection& connection, int count, int with_children, int per_parent) {
  sqldb::Transaction transaction(connection, sqldb::TxMode::kWrite);
  auto parent = connection.prepare("INSERT INTO PAR (CODIGO, NOMBRE, PRIORIDAD) VALUES (?, ?, ?)");
  auto child =
      connection.prepare("INSERT INTO HIJ (PADRE, CNS, NOTA, ARCHIVO) VALUES (?, ?, ?, ?)");
  ASSERT_TRUE(parent && child);
  for (int i = 1; i <= count; ++i) {
    const int code = 2 * i;
    parent->reset();
    parent->bind_int(1, code);
    parent->bind_text(2, "Nombre " + std::to_string(code));
    parent->bind_int(3, code % 7);
    ASSERT_EQ(parent->step(), sqldb::StepResult::kDone) << parent->error().text;
    // fill(connection, 5, 3, 3) gives codes 2, 4 and 6 three children each, and codes 8 and 10
    // none.
    for (int cns = 1; i <= with_children && cns <= per_parent; ++cns) {
      child->reset();
      child->bind_int(1, code);
      child->bind_int(2, cns);
      child->bind_text(3, "Nota " + std::to_string(code) + "." + std::to_string(cns));
      child->bind_text(4, "");
      ASSERT_EQ(child->step(), sqldb::StepResult::kDone) << child->error().text;
    }
  }
  ASSERT_TRUE(transaction.commit());
}

std::vector<std::string> column(sqldb::Connection& connection, const std::string& sql) {
  std::vector<std::string> out;
  auto statement = connection.prepare(sql);
  EXPECT_TRUE(statement) << sql;
  // A query that cannot be prepared fails the test and gives an empty result.
  while (statement && statement->step() == sqldb::StepResult::kRow) {
    out.emplace_back(statement->column_text(0));
  }
  return out;
}

}  // namespace browsetest

#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/field.h"

namespace data {

// Every table's column beside its fields: the row's version, which each
// update adds one to, so a write can tell whether the row is still the one
// it read.
inline constexpr std::string_view kRowVersionColumn = "ZORVA_VERSION";

// A key as the dictionary gives it: components are field labels, a leading
// "-" making that component descending ("RSOS:CODACCIDENTE", "-RSOS:CNS").
struct KeyDefinition {
  std::string name;  // "RSOS:RSOSLLLAVE"
  std::vector<std::string> components;
  bool unique = false;
};

struct KeyPart {
  std::size_t field;  // index into Table::fields()
  bool descending = false;
};

struct Key {
  std::string name;
  std::vector<KeyPart> parts;
  bool unique = false;
};

// An index beyond the keys, in the program's own SQL (never outside values):
// an expression such as "YEAR(FECHACCIDENTE)", or a partial index with a
// condition. The same text must suit both engines.
struct ExtraIndex {
  std::string name;
  std::string expressions;  // "CODACCIDENTE" or "YEAR(FECHACCIDENTE), CODACCIDENTE"
  std::string where;        // empty: the whole table
};

// A term that holds wherever a clause of the program's SQL holds, which an
// index can serve where the clause cannot (a column kept by triggers, say).
// Views add the term beside a condition that has the clause, exactly, as one
// of its AND-ed parts (has_conjunct); the condition itself stays as written.
struct ImpliedTerm {
  std::string clause;  // on alias A, as the program writes it
  std::string term;    // on alias A: "A.ZORVA_RESUELTO = 0"
};

struct TableDefinition {
  std::string prefix;  // "RSO"
  std::string name;    // the SQL table, "RSO"
  std::vector<Field> fields;
  std::vector<KeyDefinition> keys;
  // The integer field numbered from the table's counter when a record is
  // primed ("RSO:CODACCIDENTE"); empty for none.
  std::string counter;
  std::vector<ExtraIndex> indexes;
  // Whether committed writes of its rows are announced to the programs on
  // the database (change_notice.h), and the fields whose values before and
  // after each change the notice carries beside the key ("RSO:REVISOR").
  bool announced = false;
  std::vector<std::string> announced_fields = {};
  std::vector<ImpliedTerm> implied = {};
};

// One table of the dictionary. The first unique key is the primary key: it
// identifies a row for update and delete and breaks ties in every view order.
class Table {
 public:
  // Refuses (with `error` set, returns nothing) a TableDefinition with an unknown key
  // component, no unique key, a duplicate column, a field in the row version's
  // column or a counter that is not an integer field.
  static std::optional<Table> make(TableDefinition definition, std::string& error);

  const std::string& prefix() const { return prefix_; }
  const std::string& name() const { return name_; }
  const std::vector<Field>& fields() const { return fields_; }
  const std::vector<Key>& keys() const { return keys_; }
  const Key& primary() const { return keys_[primary_]; }
  const std::vector<ExtraIndex>& indexes() const { return indexes_; }
  const std::vector<ImpliedTerm>& implied() const { return implied_; }
  // Index of the counter field, if the table has one.
  std::optional<std::size_t> counter() const { return counter_; }
  // The counter's name: the row of the counters table on SQLite
  // ("RSO_CODACCIDENTE"); PostgreSQL's sequence adds "_SEQ".
  std::string counter_name() const;
  // Whether its writes are announced, and the fields each notice carries
  // (indexes into fields()).
  bool announced() const { return announced_; }
  const std::vector<std::size_t>& announced_fields() const { return announced_fields_; }

  // By label, case-insensitive: "RSO:HORA" (either label of a date-time pair).
  std::optional<std::size_t> find_field(std::string_view label) const;
  // By column, case-insensitive ("codaccidente" as PostgreSQL names it).
  std::optional<std::size_t> find_column(std::string_view column) const;
  const Key* find_key(std::string_view name) const;
  // True when `key` is one of this table's keys (not another table's).
  bool owns(const Key& key) const {
    const std::less_equal<const Key*> at_or_before;
    return !keys_.empty() && at_or_before(&keys_.front(), &key) &&
           at_or_before(&key, &keys_.back());
  }

  // Every field zero, blank or without date.
  void clear(void* record) const;

 private:
  Table() = default;

  std::string prefix_;
  std::string name_;
  std::vector<Field> fields_;
  std::vector<Key> keys_;
  std::size_t primary_ = 0;
  std::optional<std::size_t> counter_;
  std::vector<ExtraIndex> indexes_;
  bool announced_ = false;
  std::vector<std::size_t> announced_fields_;
  std::vector<ImpliedTerm> implied_;
};

}  // namespace data

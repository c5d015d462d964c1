/*
 * Compares reading many keys in one FetchMany call with fetching each key alone, on both engines.
 * The test adds rows, builds lists of keys that are present, missing, repeated or NULL, and checks
 * the number of statements sent before it fetches anything singly. Each answer must then match the
 * single fetch in every field and in the row version.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sql/statement_count.h"
#include "tests/platform/data/desk_tables.h"

namespace {

using data::Value;
using desk::requests;
using desk::responses;

class FetchMany : public desk::DeskTest {};

// What Fetch alone reads for `values` of `key`: the row and its version, or
// null when there is none.
std::shared_ptr<const data::StoredRow> FetchedAlone(data::FileManager& file, const data::Key& key,
                                                    const std::vector<Value>& values) {
  // Clearing first keeps values of the previous key out of the buffer. The values are then paired
  // by position with the key's parts, so they must come in that order.
  file.Clear();
  for (std::size_t p = 0; p < key.parts.size(); ++p) {
    file.table().fields()[key.parts[p].field].set(file.buffer(), values[p]);
  }
  if (file.TryFetch(key) != data::Level::kBenign) {
    return nullptr;
  }
  auto row = std::make_shared<data::StoredRow>();
  for (const data::Field& field : file.table().fields()) {
    // A successful fetch leaves the row in the file's buffer, from where it is copied field by
    // field.
    row->values.push_back(field.get(file.buffer()));
  }
  row->version = file.RememberedVersion().value_or(-1);
  return row;
}

TEST_P(FetchMany, EachAnswerIsWhatFetchingItAloneReads) {
  for (int32_t request = 1; request <= 3; ++request) {
    // Request n gets March n, so the 20th asked for below has no row.
    add_request(request, 2026, 3, static_cast<unsigned>(request), 100, "E01", 1);
  }
  add_awkward_responses(3);
  const auto date = [](unsigned day) { return Value{rt::Date::from_ymd(2026, 3, day).value()}; };
  struct Case {
    const char* what;
    data::FileManager& file;
    const char* key;
    std::vector<std::vector<Value>> keys;
  } cases[] = {
      {"a number",
       requests(),
       "RSO:RSOLLAVE",
       {{int64_t{2}}, {int64_t{9}}, {int64_t{1}}, {int64_t{2}}, {std::monostate{}}}},
      {"a date, asked as a list", requests(), "RSO:FECHAKEY", {{date(3)}, {date(20)}, {date(1)}}},
      {"a number and a text, not unique", responses(), "RSOS:ESTADO", {}},
  };
  // Fills the third case, left empty in the table above. Request 4 does not exist, so all its keys
  // are misses.
  for (int64_t request : {1, 3, 4}) {
    for (const std::string& state : awkward_states()) {
      cases[2].keys.push_back({request, state});
    }
  }
  cases[2].keys.push_back({int64_t{2}, std::string{"x"}});
  cases[2].keys.push_back({int64_t{2}, std::string{"\""}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const data::Key& key = *c.file.table().find_key(c.key);
    std::vector<std::shared_ptr<const data::StoredRow>> answers;
    // The count must surround FetchMany alone; the single fetches further down send statements of
    // their own.
    const std::uint64_t before = sqldb::statements_sent();
    ASSERT_EQ(c.file.FetchMany(key, c.keys, answers), data::Level::kBenign)
        << data::last_error().engine_text;
    EXPECT_LE(sqldb::statements_sent() - before, 2u) << "one statement, prepared once";
    // Answers go by position: number 2, asked twice, has two slots, and the NULL key keeps one
    // too.
    ASSERT_EQ(answers.size(), c.keys.size());
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      SCOPED_TRACE(i);
      if (data::is_null(c.keys[i][0])) {
        EXPECT_EQ(answers[i], nullptr) << "a NULL is not asked";
        continue;
      }
      const auto alone = FetchedAlone(c.file, key, c.keys[i]);
      // Must be an ASSERT: once both are known to be present or both missing, checking one pointer
      // is enough to dereference the two.
      ASSERT_EQ(answers[i] != nullptr, alone != nullptr);
      if (alone) {
        EXPECT_EQ(answers[i]->values, alone->values);
        EXPECT_EQ(answers[i]->version, alone->version);
      }
    }
  }
}

ZORVA_ON_BOTH_ENGINES(FetchMany);

}  // namespace

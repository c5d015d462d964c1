#include "platform/data/keyed_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/data/read_scope.h"
#include "platform/sql/statement_count.h"
#include "platform/sql/thread_connection.h"
#include "tests/platform/data/desk_tables.h"

namespace {

using data::Value;
using desk::requests;
using desk::responses;
using Answer = data::KeyedRows::Answer;

class KeyedRows : public desk::DeskTest {
 protected:
  // The key's values into the file's buffer, every other field scrambled.
  static void PutKey(data::FileManager& file, const data::Key& key,
                     const std::vector<Value>& values) {
    const auto& fields = file.table().fields();
    for (const data::Field& field : fields) {
      field.set(file.buffer(), field.type() == data::FieldType::kText ? Value{std::string{"?"}}
                                                                      : field.get(file.buffer()));
    }
    for (std::size_t p = 0; p < key.parts.size(); ++p) {
      fields[key.parts[p].field].set(file.buffer(), values[p]);
    }
  }

  // What a fetch alone gives: found or not, then every field and the version.
  struct Read {
    bool found = false;
    std::vector<Value> values;
    int64_t version = -1;
    friend bool operator==(const Read&, const Read&) = default;
  };
  static Read Record(data::FileManager& file, bool found, int64_t version) {
    Read read{found, {}, found ? version : -1};
    if (found) {
      for (const data::Field& field : file.table().fields()) {
        read.values.push_back(field.get(file.buffer()));
      }
    }
    return read;
  }
  static Read Alone(data::FileManager& file, const data::Key& key,
                    const std::vector<Value>& values) {
    PutKey(file, key, values);
    const bool found = file.TryFetch(key) == data::Level::kBenign;
    return Record(file, found, file.RememberedVersion().value_or(-1));
  }

  // Changes the database on a connection of another thread.
  void ElsewhereExec(const std::string& sql) {
    std::thread other([&] {
      sqldb::Connection* own = sqldb::thread_connection();
      ASSERT_NE(own, nullptr);
      EXPECT_TRUE(own->execute(sql)) << sql << ": " << own->last_error().text;
      sqldb::close_thread_connection();
    });
    other.join();
  }

  void AddRequests() {
    const std::vector<std::string> reviewers = {"E01", "O'Neil", "dice \"sí\"", "a\\b", "{,}"};
    for (int32_t request = 1; request <= 5; ++request) {
      add_request(request, 2026, 3, request == 5 ? 1 : static_cast<unsigned>(request), 100,
                  reviewers[static_cast<std::size_t>(request - 1)], request);
    }
    add_request(6, 0, 0, 0, 0, "E01", 1);  // no date
  }
};

// Keys of a number, a date (not unique: the first row in primary key order,
// and a NULL never asked) and a number with a text holding quotes, commas,
// braces and backslashes (not unique), some present, some missing, some
// repeated: each answer is what a fetch alone reads, and the whole table's
// keys cost one statement.
TEST_P(KeyedRows, EachRowIsWhatFetchingItAloneReads) {
  AddRequests();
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
       {{int64_t{2}}, {int64_t{9}}, {int64_t{1}}, {int64_t{2}}, {int64_t{5}}}},
      {"a date",
       requests(),
       "RSO:FECHAKEY",
       {{date(3)}, {date(20)}, {date(1)}, {std::monostate{}}, {date(3)}}},
      {"a number and a text", responses(), "RSOS:ESTADO", {}},
  };
  for (int64_t request : {1, 3, 4}) {
    for (const std::string& state : awkward_states()) {
      cases[2].keys.push_back({request, state});
    }
  }
  cases[2].keys.push_back({int64_t{2}, std::string{"x"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const data::Key& key = *c.file.table().find_key(c.key);
    data::KeyedRows rows{c.file, key};
    for (const auto& values : c.keys) {
      PutKey(c.file, key, values);
      rows.Note();
    }
    const std::uint64_t before = sqldb::statements_sent();
    data::KeyedRows::ReadTogether({&rows});
    EXPECT_LE(sqldb::statements_sent() - before, 2u) << "one statement, prepared once";
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      SCOPED_TRACE(i);
      PutKey(c.file, key, c.keys[i]);
      int64_t version = -1;
      const Answer answer = rows.Put(c.file.buffer(), version);
      if (data::is_null(c.keys[i][0])) {
        EXPECT_EQ(answer, Answer::kUnread) << "a NULL is not asked";
        continue;
      }
      ASSERT_NE(answer, Answer::kUnread);
      const Read from_rows = Record(c.file, answer == Answer::kRow, version);
      EXPECT_EQ(from_rows, Alone(c.file, key, c.keys[i]));
    }
  }
}

// The rows read stay as they were for the page even when another connection
// changes them; the next page shows them changed or gone. On SQLite rows held
// serve the next page while the database is unchanged (no statement), and
// never over a write: another connection's, or this one's, committed or not.
TEST_P(KeyedRows, TheNextPageShowsWhatAnotherConnectionChanged) {
  AddRequests();
  const data::Key& key = *requests().table().find_key("RSO:RSOLLAVE");
  data::KeyedRows rows{requests(), key};
  // As a browse reads a page: in one read, its rows first.
  const auto read_page = [&] {
    const data::ReadScope page{requests().table()};
    EXPECT_GT(count("SELECT COUNT(*) FROM RSO"), 0);
    rows.NextPage();
    for (int64_t request : {1, 2, 3}) {
      PutKey(requests(), key, {request});
      rows.Note();
    }
    const std::uint64_t before = sqldb::statements_sent();
    data::KeyedRows::ReadTogether({&rows});
    return sqldb::statements_sent() - before;
  };
  const auto shown = [&](int64_t request) {
    PutKey(requests(), key, {request});
    int64_t version = -1;
    const Answer answer = rows.Put(requests().buffer(), version);
    return Record(requests(), answer == Answer::kRow, version);
  };
  read_page();
  const Read first = shown(2);
  ASSERT_TRUE(first.found);
  EXPECT_EQ(desk::RSO().REVISOR, "O'Neil");

  ElsewhereExec(
      "UPDATE RSO SET REVISOR = 'otra ''vez''', ZORVA_VERSION = ZORVA_VERSION + 1 "
      "WHERE CODACCIDENTE = 2");
  ElsewhereExec("DELETE FROM RSO WHERE CODACCIDENTE = 3");
  EXPECT_EQ(shown(2), first) << "the page keeps what it read";
  EXPECT_TRUE(shown(3).found);

  EXPECT_EQ(read_page(), 1u);
  EXPECT_EQ(rows.size(), 3u);
  const Read second = shown(2);
  EXPECT_EQ(second, Alone(requests(), key, {int64_t{2}}));
  EXPECT_EQ(desk::RSO().REVISOR, "otra 'vez'");
  EXPECT_GT(second.version, first.version);
  EXPECT_FALSE(shown(3).found) << "deleted elsewhere";

  EXPECT_EQ(read_page(), on_postgres() ? 1u : 0u) << "nothing changed";
  EXPECT_EQ(shown(2), second);

  {
    const sqldb::Transaction write{connection(), sqldb::TxMode::kWrite};
    exec("UPDATE RSO SET REVISOR = 'propia' WHERE CODACCIDENTE = 2");
    EXPECT_EQ(read_page(), 1u);
    shown(2);
    EXPECT_EQ(desk::RSO().REVISOR, "propia") << "this connection's write, not committed";
  }
  EXPECT_EQ(read_page(), 1u);
  shown(2);
  EXPECT_EQ(desk::RSO().REVISOR, "otra 'vez'") << "undone";

  exec("UPDATE RSO SET REVISOR = 'escrita' WHERE CODACCIDENTE = 1");
  EXPECT_EQ(read_page(), 1u);
  shown(1);
  EXPECT_EQ(desk::RSO().REVISOR, "escrita") << "this connection's write, committed";

  rows.Clear();
  EXPECT_EQ(rows.size(), 0u);
  EXPECT_EQ(read_page(), 1u) << "forgotten";
}

// Rows forgotten (cleared, or the database written) leave their keys unread
// until a page notes them again: a key of an earlier page is never answered
// from the rows it had. More than kMostKeys keys held are let go at the next
// page, the database unchanged.
TEST_P(KeyedRows, APageAnswersOnlyTheKeysReadForIt) {
  AddRequests();
  const data::Key& key = *requests().table().find_key("RSO:RSOLLAVE");
  data::KeyedRows rows{requests(), key};
  const auto read_page = [&](int64_t first, int64_t last) {
    const data::ReadScope page{requests().table()};
    rows.NextPage();
    for (int64_t request = first; request <= last; ++request) {
      PutKey(requests(), key, {request});
      rows.Note();
    }
    data::KeyedRows::ReadTogether({&rows});
  };
  const auto answer = [&](int64_t request) {
    PutKey(requests(), key, {request});
    int64_t version = -1;
    return rows.Put(requests().buffer(), version);
  };
  for (const bool cleared : {true, false}) {
    SCOPED_TRACE(cleared ? "cleared" : "written elsewhere");
    read_page(1, 3);
    read_page(98, 99);
    ASSERT_EQ(answer(99), Answer::kNone);
    if (cleared) {
      rows.Clear();
    } else {
      ElsewhereExec("UPDATE RSO SET REVISOR = 'x' WHERE CODACCIDENTE = 5");
    }
    read_page(3, 3);
    EXPECT_EQ(answer(3), Answer::kRow);
    EXPECT_EQ(answer(2), Answer::kUnread) << "read for an earlier page";
    EXPECT_EQ(answer(99), Answer::kUnread) << "missing for an earlier page";
    EXPECT_EQ(rows.size(), 1u);
    PutKey(requests(), key, {int64_t{2}});
    rows.Keep(requests().buffer(), false, 0);
    EXPECT_EQ(answer(2), Answer::kNone) << "taken from a fetch alone";
  }

  read_page(1, static_cast<int64_t>(data::KeyedRows::kMostKeys) + 1);
  EXPECT_EQ(rows.size(), data::KeyedRows::kMostKeys + 1);
  EXPECT_EQ(answer(4), Answer::kRow);
  read_page(4, 4);
  EXPECT_EQ(rows.size(), 1u) << "too many held";
  EXPECT_EQ(answer(4), Answer::kRow);
  EXPECT_EQ(answer(1), Answer::kUnread);
}

// Inside a read scope the rows read serve plain fetches by the same key
// (the version remembered for an update) until the thread writes.
TEST_P(KeyedRows, ServeTheScopesFetchesUntilTheThreadWrites) {
  AddRequests();
  const data::Key& key = *requests().table().find_key("RSO:RSOLLAVE");
  data::KeyedRows rows{requests(), key};
  const data::ReadScope together{requests().table()};
  for (int64_t request : {1, 4, 99}) {
    PutKey(requests(), key, {request});
    rows.Note();
  }
  data::KeyedRows::ReadTogether({&rows});
  const std::uint64_t before = sqldb::statements_sent();
  PutKey(requests(), key, {int64_t{4}});
  EXPECT_EQ(requests().Fetch(key), data::Level::kBenign);
  EXPECT_EQ(desk::RSO().REVISOR, "a\\b");
  EXPECT_TRUE(requests().RememberedVersion());
  PutKey(requests(), key, {int64_t{99}});
  EXPECT_EQ(requests().Fetch(key), data::Level::kNotify);
  EXPECT_EQ(sqldb::statements_sent(), before) << "from the rows read";

  responses().Clear();
  desk::RSOS().CODACCIDENTE = 1;
  desk::RSOS().CNS = 1;
  ASSERT_EQ(responses().Insert(), data::Level::kBenign);
  const std::uint64_t written = sqldb::statements_sent();
  PutKey(requests(), key, {int64_t{4}});
  EXPECT_EQ(requests().Fetch(key), data::Level::kBenign);
  EXPECT_GT(sqldb::statements_sent(), written) << "read again after a write";
}

ZORVA_ON_BOTH_ENGINES(KeyedRows);

}  // namespace

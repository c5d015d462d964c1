/*
 * Runs the file managers against a real database on both engines. A typical test fills the
 * thread's record buffer, calls a manager, and then checks the returned level, the buffer, the
 * table itself through SQL and what reached the reporter. Calls such as Insert and Fetch pass
 * failures to the reporter, which answers kFatal unless a test says otherwise, while the Try forms
 * tested here leave it out. Fetch is also what ties the buffer to a row for a later Update.
 */
#include <gtest/gtest.h>

#include "platform/sql/thread_connection.h"
#include "tests/platform/data/desk_tables.h"

namespace {

using data::ErrorCode;
using data::Level;
using desk::attachments;
using desk::requests;
using desk::responses;
using desk::RSO;
using desk::RSOS;

class Records : public desk::DeskTest {};

TEST_P(Records, EveryTypeComesBackAsItWasSaved) {
  const std::string accented(20, 'x');
  struct Case {
    const char* what;
    int32_t clock;
    rt::Date date;
    data::DateTime received;
    std::string reviewer;  // as assigned
    std::string stored;    // as it must come back
  } cases[] = {
      {"no date, no time", 0, {}, {}, "", ""},
      {"midnight",
       1,
       rt::Date::from_ymd(2026, 1, 1).value(),
       {rt::Date::from_ymd(2025, 12, 31).value(), rt::ClockTime::from_hms(23, 59, 59, 99).value()},
       "E07",
       "E07"},
      {"accented at full width",
       8640000,
       rt::Date::from_ymd(1999, 2, 28).value(),
       {rt::Date::from_ymd(2026, 6, 15).value(), rt::ClockTime::from_hms(0, 0, 0, 1).value()},
       "áéíóúñÁÉÍÓÚÑüÜ¿¡ªºçÇ",
       "áéíóúñÁÉÍÓÚÑüÜ¿¡ªºçÇ"},
      {"cut in characters",
       4500001,
       rt::Date::from_ymd(2026, 2, 28).value(),
       {rt::Date::from_ymd(2026, 2, 28).value(), rt::ClockTime::from_hms(12, 0, 0, 50).value()},
       "ññññññññññññññññññññññ",
       "ññññññññññññññññññññ"},
      {"trailing blanks dropped",
       100,
       rt::Date::from_ymd(2026, 3, 1).value(),
       {},
       "  E07    ",
       "  E07"},
  };
  int32_t number = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case is saved under a number of its own, so the primary keys do not collide and the SQL
    // below finds one row.
    requests().Clear();
    RSO().CODACCIDENTE = number;
    RSO().HORA = rt::ClockTime{c.clock};
    RSO().FECHACCIDENTE = c.date;
    RSO().FECHA_REQUERIMIENTO_DATE = c.received.date;
    RSO().FECHA_REQUERIMIENTO_TIME = c.received.time;
    RSO().REVISOR = c.reviewer;
    RSO().PRIORIDAD = -7;
    ASSERT_EQ(requests().Insert(), Level::kBenign) << data::last_error().engine_text;

    // Emptying the buffer before the fetch ensures that the values compared come from the database
    // and not from the assignments above.
    requests().Clear();
    RSO().CODACCIDENTE = number;
    ASSERT_EQ(requests().Fetch("RSO:RSOLLAVE"), Level::kBenign) << data::last_error().message;
    EXPECT_EQ(RSO().HORA.value(), c.clock);
    EXPECT_EQ(RSO().FECHACCIDENTE, c.date);
    EXPECT_EQ(RSO().FECHA_REQUERIMIENTO_DATE, c.received.date);
    EXPECT_EQ(RSO().FECHA_REQUERIMIENTO_TIME, c.received.time);
    // What comes back may differ from what was assigned: "  E07    " returns as "  E07", its
    // leading blanks kept and the trailing ones gone.
    EXPECT_EQ(RSO().REVISOR.str(), c.stored);
    EXPECT_EQ(RSO().PRIORIDAD, -7);
    // The database holds the same: no date as NULL, texts without trailing
    // blanks and measured in characters.
    const std::string row = " FROM RSO WHERE CODACCIDENTE = " + std::to_string(number);
    // Exactly one row has this number, so the count is 1 when the date is null and 0 otherwise,
    // which compares directly with the bool.
    EXPECT_EQ(count("SELECT COUNT(*)" + row + " AND FECHACCIDENTE IS NULL"), c.date.is_null());
    EXPECT_EQ(count("SELECT LENGTH(REVISOR)" + row), rt::char_count(c.stored));
    ++number;
  }
  EXPECT_TRUE(reporter.reports.empty());
}

TEST_P(Records, HostileTextsAreStoredAndFetchedIntact) {
  // Quotes, statement ends, comment marks and parameter placeholders must all travel as plain
  // data. The last text has 60 + 25 + 150 = 235 characters but takes 271 bytes in UTF-8, so a
  // width of 255 counted in bytes would cut it.
  const std::string texts[] = {
      "O'Brien \"jefe\"; DROP TABLE RSO; --",
      "C:\\docs\\125E073.doc' OR '1'='1",
      "/* no comment */ ? $1 %s %n \\x00",
      std::string(60, 'a') + "漢字かなカナ한국어ελληνικάрусский😀" + std::string(150, 'z'),
  };
  int32_t number = 1;
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    requests().Clear();
    RSO().CODACCIDENTE = number;
    RSO().DESCRIPCION = text;
    ASSERT_EQ(requests().Insert(), Level::kBenign) << data::last_error().engine_text;
    requests().Clear();
    RSO().CODACCIDENTE = number++;
    ASSERT_EQ(requests().Fetch("RSO:RSOLLAVE"), Level::kBenign);
    EXPECT_EQ(RSO().DESCRIPCION.str(), std::string(rt::cut(text, 255)));
  }
  // The table is still there after the text with DROP TABLE, with one row for each text.
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSO"), 4);
}

TEST_P(Records, TextWithNulIsReportedAndNothingIsWritten) {
  requests().Clear();
  RSO().CODACCIDENTE = 1;
  // The explicit length is needed: built from the literal alone, the string would end at the NUL
  // and hold only "a".
  RSO().DESCRIPCION = std::string("a\0b", 3);
  EXPECT_EQ(requests().Insert(), Level::kFatal);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].code, ErrorCode::kBadValue);
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSO"), 0);
  // The buffer keeps what the user typed.
  EXPECT_EQ(RSO().DESCRIPCION.str().size(), 3u);
}

TEST_P(Records, MissingRowIsNotifiedWithoutReport) {
  add_request(1, 2026, 1, 2, 100, "E07", 1);
  requests().Clear();
  RSO().CODACCIDENTE = 99;
  // Set before a fetch that finds nothing, to show that a miss leaves the buffer as it was.
  RSO().REVISOR = "kept";
  // A miss on Fetch is an ordinary outcome: it gives kNotify and sets last_error, but the reporter
  // is not called.
  EXPECT_EQ(requests().Fetch("RSO:RSOLLAVE"), Level::kNotify);
  EXPECT_EQ(data::last_error().code, ErrorCode::kNotFound);
  EXPECT_EQ(RSO().REVISOR, "kept");
  EXPECT_TRUE(reporter.reports.empty());
  // A key that is not unique finds the first row in key order.
  add_request(3, 2026, 5, 5, 100, "B", 1);
  // Request 3 is added before request 2 on the same date, so the order of insertion would give 3
  // while the primary key gives 2.
  add_request(2, 2026, 5, 5, 100, "A", 1);
  requests().Clear();
  RSO().FECHACCIDENTE = rt::Date::from_ymd(2026, 5, 5).value();
  EXPECT_EQ(requests().Fetch("RSO:FECHAKEY"), Level::kBenign);
  EXPECT_EQ(RSO().CODACCIDENTE, 2);
}

TEST_P(Records, DuplicateKeyReachesTheReporterWithTheEnginesCodeAndText) {
  add_request(5, 2026, 1, 2, 100, "E07", 1);
  // Differs from the default kFatal, so the level returned by Insert can only be the reporter's
  // answer.
  reporter.answer = Level::kUser;
  requests().Clear();
  RSO().CODACCIDENTE = 5;
  EXPECT_EQ(requests().Insert(), Level::kUser);
  ASSERT_EQ(reporter.reports.size(), 1u);
  const auto& e = reporter.reports[0];
  EXPECT_EQ(e.file, "RSO");
  EXPECT_EQ(e.code, ErrorCode::kDuplicateKey);
  EXPECT_EQ(e.message, "Ya existe un registro con esa llave");
  // These are the engines' own codes for a broken unique constraint: SQLSTATE 23505 on PostgreSQL,
  // and on SQLite the extended code 2067, which is 19 + 8 * 256.
  EXPECT_EQ(e.engine_code, on_postgres() ? "23505" : "2067");
  EXPECT_FALSE(e.engine_text.empty());
  EXPECT_NE(e.sql.find("INSERT INTO RSO"), std::string::npos);
  EXPECT_EQ(data::last_error().code, ErrorCode::kDuplicateKey);
  // TryInsert tells nobody.
  EXPECT_EQ(requests().TryInsert(), Level::kFatal);
  EXPECT_EQ(reporter.reports.size(), 1u);
}

TEST_P(Records, UpdateFollowsTheFetchedRowEvenWhenItsKeyChanges) {
  add_request(1, 2026, 1, 2, 100, "E07", 1);
  add_request(2, 2026, 1, 2, 100, "E08", 1);
  requests().Clear();
  RSO().CODACCIDENTE = 1;
  ASSERT_EQ(requests().Fetch("RSO:RSOLLAVE"), Level::kBenign);
  // The buffer now says 10 while the row in the table is still 1. Update must find the row by what
  // the fetch remembered; going by the buffer, it would look for a request 10 that does not exist.
  RSO().CODACCIDENTE = 10;
  RSO().REVISOR = "E09";
  ASSERT_EQ(requests().Update(), Level::kBenign) << data::last_error().engine_text;
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSO WHERE CODACCIDENTE = 10 AND REVISOR = 'E09'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSO WHERE CODACCIDENTE = 1"), 0);
  // A key change onto another row's key is a duplicate.
  RSO().CODACCIDENTE = 2;
  // There is no fetch in between: after the first update the manager follows the row under its new
  // number 10, and 2 belongs to the other request.
  EXPECT_EQ(requests().Update(), Level::kFatal);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].code, ErrorCode::kDuplicateKey);
}

TEST_P(Records, UpdateOrDeleteOfAMissingRowIsReported) {
  requests().Clear();
  RSO().CODACCIDENTE = 42;
  // Unlike a fetch, a change that finds no row is a failure and goes to the reporter, as
  // kNotFound.
  EXPECT_EQ(requests().Update(), Level::kFatal);
  EXPECT_EQ(requests().Delete(), Level::kFatal);
  ASSERT_EQ(reporter.reports.size(), 2u);
  EXPECT_EQ(reporter.reports[0].code, ErrorCode::kNotFound);
  EXPECT_EQ(reporter.reports[1].code, ErrorCode::kNotFound);
}

TEST_P(Records, ReporterAnsweringBenignStillMeansFailure) {
  reporter.answer = Level::kBenign;
  requests().Clear();
  RSO().CODACCIDENTE = 42;
  // A reporter cannot turn a failure into success; otherwise a caller testing for kBenign would
  // take the row as deleted.
  EXPECT_NE(requests().Delete(), Level::kBenign);
}

TEST_P(Records, UnreachableDatabaseIsReportedAsNotOpen) {
  // The thread's open connection has to go first, so that the calls below must connect anew with
  // the unreachable settings.
  sqldb::close_thread_connection();
  sqldb::set_database(on_postgres() ? "host=/nonexistent port=1 dbname=x"
                                    : "/nonexistent-folder/zorva.db");
  EXPECT_EQ(requests().Open(), Level::kFatal);
  EXPECT_FALSE(requests().IsOpen());
  requests().Clear();
  EXPECT_EQ(requests().Fetch("RSO:RSOLLAVE"), Level::kFatal);
  // One report comes from Open and one from Fetch. The TryFetch below fails in the same way and
  // leaves the count at 2.
  ASSERT_EQ(reporter.reports.size(), 2u);
  EXPECT_EQ(reporter.reports[1].code, ErrorCode::kNotOpen);
  EXPECT_FALSE(reporter.reports[1].engine_text.empty());
  EXPECT_EQ(requests().TryFetch("RSO:RSOLLAVE"), Level::kFatal);
  EXPECT_EQ(reporter.reports.size(), 2u);
}

TEST_P(Records, PrimingDrawsTheNextNumberAndClearsTheRest) {
  RSO().REVISOR = "left over";
  ASSERT_EQ(requests().Prime(), Level::kBenign) << data::last_error().engine_text;
  const int32_t first = RSO().CODACCIDENTE;
  EXPECT_GT(first, 0);
  EXPECT_TRUE(RSO().REVISOR.empty());
  ASSERT_EQ(requests().Insert(), Level::kBenign);
  ASSERT_EQ(requests().Prime(), Level::kBenign);
  // Insert kept the primed number and drew no other. If the first was 1, this one is 2; it is
  // never inserted, yet the insert below gets 3, so a number drawn is not handed out again.
  EXPECT_EQ(RSO().CODACCIDENTE, first + 1);
  // An insert with no number draws one.
  requests().Clear();
  ASSERT_EQ(requests().Insert(), Level::kBenign);
  EXPECT_EQ(RSO().CODACCIDENTE, first + 2);
  // Rows loaded with numbers of their own move the counter past them.
  add_request(500, 2026, 1, 1, 1, "", 0);
  sqldb::Error error;
  // Raises the counter to the highest number in the table, 500 here, so the next one drawn is 501.
  // Without this step the counter would go on from its own last number.
  ASSERT_TRUE(data::sync_counters(connection(), desk::dictionary(), error)) << error.text;
  ASSERT_EQ(requests().Prime(), Level::kBenign);
  EXPECT_EQ(RSO().CODACCIDENTE, 501);
  // A table without counter refuses to draw.
  int64_t number = 0;
  EXPECT_EQ(responses().DrawCounter(number), Level::kFatal);
}

TEST_P(Records, EveryFileManagerCanBeGivenOneHandler) {
  desk::RecordingReporter other;
  std::vector<std::string> names;
  data::FileManager::ForEach([&](data::FileManager& m) {
    m.SetErrors(&other);
    names.push_back(m.name());
  });
  // One manager for each of the tables RSO, RSOS and RSOA.
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(responses().Errors(), &other);
}

ZORVA_ON_BOTH_ENGINES(Records);

}  // namespace

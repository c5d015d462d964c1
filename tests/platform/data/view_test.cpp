/*
 * Reads rows in pages through data::View and compares them with what plain SQL returns. SetUp
 * fills RSO with requests full of ties and missing dates, where a wrong tie-break or null order
 * shows. expected() asks the database directly, while walk() pages through the view, whose
 * callback finds each row in the RSO() buffer and receives a bookmark from which the next page can
 * start. Later tests cover what surrounds a page: its transaction, lookups made inside it, and
 * updates after it.
 */
#include <gtest/gtest.h>

#include "platform/data/view.h"
#include "platform/sql/thread_connection.h"
#include "tests/platform/data/desk_tables.h"

namespace {

using data::Bookmark;
using data::Level;
using data::Value;
using desk::requests;
using desk::responses;
using desk::RSO;
using desk::RSOS;

// 157 rows in pages of 7 make 22 full pages and a last one of 3, so a walk also meets a page that
// isn't full.
constexpr int kRequests = 157;
constexpr std::size_t kPage = 7;

class Views : public desk::DeskTest {
 protected:
  void SetUp() override {
    DeskTest::SetUp();
    // A skip or a failed assertion in the base SetUp doesn't stop this one, and the rows below
    // need a working connection.
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    sqldb::Transaction tx(connection(), sqldb::TxMode::kWrite);
    const char* reviewers[] = {"ANA", "Beto", "carla", "ANA", "Ñoño", "Zoe", ""};
    // The remainders repeat at different rates, 7 for reviewers and 4 for priorities, so that ties
    // in one column are spread over the values of the others.
    for (int i = 1; i <= kRequests; ++i) {
      // Many equal values in every order, and some requests without a date.
      add_request(i, i % 10 == 0 ? 0 : 2026, 1, static_cast<unsigned>(i % 28 + 1), (i * 7) % 13,
                  reviewers[i % 7], i % 4);
      // Reception stamps: some missing, many equal, hundredths apart.
      if (i % 3 != 0) {
        RSO().FECHA_REQUERIMIENTO_DATE = rt::Date::from_ymd(2025, 11, i % 2 + 1).value();
        // The steps of 99 hundredths put the stamps at fractions of a second. Request 7 gets 1 + 2
        // * 99 = 199, which is 1.98 seconds after midnight, so an order that dropped the fraction
        // would show.
        RSO().FECHA_REQUERIMIENTO_TIME = rt::ClockTime{1 + (i % 5) * 99};
        ASSERT_EQ(requests().Update(), Level::kBenign);
      }
    }
    ASSERT_TRUE(tx.commit());
  }

  // The numbers a plain ORDER BY of the whole table gives.
  std::vector<int32_t> expected(const std::string& where, const std::string& order) {
    // The alias A matches the one used in the views' conditions, so the same condition text works
    // in both places.
    std::string sql = "SELECT CODACCIDENTE FROM RSO A";
    if (!where.empty()) {
      sql += " WHERE " + where;
    }
    sql += " ORDER BY " + order;
    auto s = connection().prepare(sql);
    EXPECT_TRUE(s) << sql;
    std::vector<int32_t> out;
    while (s && s->step() == sqldb::StepResult::kRow) {
      out.push_back(static_cast<int32_t>(s->column_int(0)));
    }
    return out;
  }

  // Walks the view page by page, forwards from the start or backwards from the end.
  std::vector<int32_t> walk(data::View& view, bool backward) {
    std::vector<int32_t> all;
    std::optional<Bookmark> edge;
    // The limit ends the walk if a view keeps returning the same page. The 157 rows need 24 calls,
    // the last of which finds nothing.
    for (int pages = 0; pages < 1000; ++pages) {
      std::vector<int32_t> page;
      std::vector<Bookmark> marks;
      // The row is in the buffer during the call, so its number has to be copied out here before
      // the next row replaces it.
      const auto visit = [&](const Bookmark& b) {
        page.push_back(RSO().CODACCIDENTE);
        marks.push_back(b);
      };
      const Level level = backward ? view.Backward(edge ? &*edge : nullptr, kPage, visit)
                                   : view.Forward(edge ? &*edge : nullptr, kPage, visit);
      EXPECT_EQ(level, Level::kBenign)
          << data::last_error().engine_text << " " << data::last_error().sql;
      EXPECT_LE(page.size(), kPage);
      if (page.empty()) {
        break;
      }
      // A page read backward still lists its rows in ascending order, so its first row is the one
      // farthest back and the place to go on from.
      edge = backward ? marks.front() : marks.back();
      // Pages read backward go in front of those already read: 151 to 157 come first, then 144 to
      // 150 are put before them.
      all.insert(backward ? all.begin() : all.end(), page.begin(), page.end());
    }
    return all;
  }

  // PostgreSQL sorts nulls as the greatest values and SQLite as the smallest. The view is expected
  // to treat them as the smallest on both, so PostgreSQL has to be told.
  std::string nulls_first() const { return on_postgres() ? " NULLS FIRST" : ""; }
  std::string nulls_last() const { return on_postgres() ? " NULLS LAST" : ""; }
};

TEST_P(Views, PagesInBothDirectionsMatchAPlainOrderBy) {
  // The SQL side ends with CODACCIDENTE because the view adds the primary key to break ties,
  // unless the order names it already, as in the case with -RSO:CODACCIDENTE. The condition with
  // OR checks that it stays whole when the page position is added to it, and priority 9 matches no
  // row, so both walks have to come back empty.
  struct Case {
    std::string order;  // as labels
    std::string sql;    // the same order in SQL
    std::string condition;
  } cases[] = {
      {"", "A.CODACCIDENTE", ""},
      {"RSO:PRIORIDAD, -RSO:HORA", "A.PRIORIDAD, A.HORA DESC, A.CODACCIDENTE", ""},
      {"-RSO:FECHACCIDENTE, RSO:HORA",
       "A.FECHACCIDENTE DESC" + nulls_last() + ", A.HORA, A.CODACCIDENTE", "A.PRIORIDAD <> 2"},
      {"RSO:FECHACCIDENTE", "A.FECHACCIDENTE" + nulls_first() + ", A.CODACCIDENTE", ""},
      {"rso:revisor,-RSO:CODACCIDENTE", "A.REVISOR, A.CODACCIDENTE DESC",
       "A.HORA > 3 OR A.REVISOR = 'Zoe'"},
      {"-RSO:PRIORIDAD", "A.PRIORIDAD DESC, A.CODACCIDENTE", "A.PRIORIDAD = 9"},
      {"-RSO:FECHA_REQUERIMIENTO_TIME, RSO:REVISOR",
       "A.FECHA_REQUERIMIENTO DESC" + nulls_last() + ", A.REVISOR, A.CODACCIDENTE", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order + " / " + c.condition);
    data::View view(requests());
    ASSERT_EQ(view.SetOrder(c.order), Level::kBenign);
    view.SetCondition(c.condition);
    const auto want = expected(c.condition, c.sql);
    EXPECT_EQ(walk(view, false), want);
    EXPECT_EQ(walk(view, true), want);
  }
}

// The desk's dictionary says Zoe's requests are never of priority 2 (an
// implied term); some here are, so the rows show where the term was added.
TEST_P(Views, TheImpliedTermJoinsEveryConditionThatHasItsClauseAsAnAndedPart) {
  const std::string zoe = "A.REVISOR = 'Zoe'";
  // A set condition replaces the view's own, unless it starts with "+", which joins it to the own
  // one with AND. In the last case Zoe's clause is one side of an OR, so the implied term must
  // stay out.
  const struct {
    std::string own;
    std::string set;
    std::string rows;  // the rows the page reads
  } cases[] = {
      {"A.HORA > 3 AND " + zoe, "", "A.HORA > 3 AND " + zoe + " AND A.PRIORIDAD <> 2"},
      {"A.HORA > 3", "+" + zoe, "A.HORA > 3 AND " + zoe + " AND A.PRIORIDAD <> 2"},
      {zoe, "A.HORA > 3", "A.HORA > 3"},
      {"A.HORA > 3 OR " + zoe, "", "A.HORA > 3 OR " + zoe},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.own + " | " + c.set);
    data::View view{requests()};
    view.SetOwnCondition(c.own);
    view.SetCondition(c.set);
    const std::vector<int32_t> rows = expected(c.rows, "CODACCIDENTE");
    // Two empty lists would be equal and prove nothing.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(walk(view, false), rows);
    EXPECT_EQ(walk(view, true), rows);
  }
  // Makes sure the data can tell the difference: request 26 is Zoe's (26 % 7 = 5) and of priority
  // 2 (26 % 4 = 2).
  EXPECT_LT(count("SELECT COUNT(*) FROM RSO A WHERE " + zoe + " AND A.PRIORIDAD <> 2"),
            count("SELECT COUNT(*) FROM RSO A WHERE " + zoe));
}

TEST_P(Views, ReadingOnFromAnyRowGivesTheRowsAfterIt) {
  data::View view(requests());
  ASSERT_EQ(view.SetOrder("RSO:PRIORIDAD, RSO:HORA"), Level::kBenign);
  const auto all = expected("", "A.PRIORIDAD, A.HORA, A.CODACCIDENTE");
  // The first row has nothing before it, the one at 38 has rows on both sides, and the last but
  // one has a single row after it.
  for (std::size_t at : {std::size_t{0}, std::size_t{38}, all.size() - 2}) {
    SCOPED_TRACE(at);
    requests().Clear();
    RSO().CODACCIDENTE = all[at];
    ASSERT_EQ(requests().Fetch("RSO:RSOLLAVE"), Level::kBenign);
    // The bookmark is made from the row just fetched by key, not from one that the view itself
    // read. It also has to serve the backward read below, after the forward read has changed the
    // buffer.
    const Bookmark here = view.Current();
    std::vector<int32_t> after;
    view.Forward(&here, 3, [&](const Bookmark&) { after.push_back(RSO().CODACCIDENTE); });
    // At 155, the last but one of 157, the end is min(159, 157) = 157, which leaves one row, the
    // one at 156.
    std::vector<int32_t> want(all.begin() + static_cast<long>(at) + 1,
                              all.begin() + static_cast<long>(std::min(at + 4, all.size())));
    EXPECT_EQ(after, want);
    std::vector<int32_t> before;
    view.Backward(&here, 2, [&](const Bookmark&) { before.push_back(RSO().CODACCIDENTE); });
    // Two rows back but not past the start: at 0 the range is empty. The rows are expected in
    // ascending order although they are read backward.
    want.assign(all.begin() + static_cast<long>(at >= 2 ? at - 2 : 0),
                all.begin() + static_cast<long>(at));
    EXPECT_EQ(before, want);
  }
}

TEST_P(Views, LocatorsFindTheFirstRowAtOrAfterAValue) {
  data::View view(requests());
  view.SetCondition("A.PRIORIDAD <> 0");
  std::vector<int32_t> found;
  const auto collect = [&](const Bookmark&) { found.push_back(RSO().CODACCIDENTE); };
  ASSERT_EQ(view.Locate({int64_t{48}}, 2, collect), Level::kBenign);
  EXPECT_EQ(found, (std::vector<int32_t>{49, 50}));  // 48 has priority 0
  found.clear();
  // A value beyond the last row is no error; the callback isn't called.
  view.Locate({int64_t{1000}}, 2, collect);
  EXPECT_TRUE(found.empty());

  ASSERT_EQ(view.SetOrder("RSO:REVISOR"), Level::kBenign);
  view.SetCondition("");
  found.clear();
  // By bytes "Beto" comes before "Bz" and "Zoe" is the next name after it. An order that ignored
  // case would stop at "carla".
  view.Locate({std::string("Bz")}, 1, collect);
  // Checked before the buffer is read, since with no row found the buffer would still hold an
  // earlier one.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(RSO().REVISOR, "Zoe");  // byte order: upper case before lower case
  found.clear();
  view.Locate({std::string("")}, 1, collect);
  EXPECT_EQ(RSO().REVISOR, "");
}

TEST_P(Views, RangesHoldTheRowsBetweenTheirLimits) {
  // Inserted out of key order, with neighbours 4 and 6 on either side, so the result shows both
  // the sorting and the limits of the range.
  add_response(5, 2, "1");
  add_response(5, 1, "3");
  add_response(6, 1, "2");
  add_response(4, 9, "2");
  data::View view(responses());
  ASSERT_EQ(view.SetRangeEqual("RSOS:CODACCIDENTE", int64_t{5}), Level::kBenign);
  std::vector<int32_t> found;
  const auto collect = [&](const Bookmark&) {
    // Both parts of the key go into one number: request 5 with response 2 gives 52.
    found.push_back(RSOS().CODACCIDENTE * 10 + RSOS().CNS);
  };
  view.Forward(nullptr, 10, collect);
  EXPECT_EQ(found, (std::vector<int32_t>{51, 52}));
  found.clear();
  view.Backward(nullptr, 1, collect);
  EXPECT_EQ(found, (std::vector<int32_t>{52}));

  data::View list(requests());
  ASSERT_EQ(list.SetRange({{"RSO:CODACCIDENTE", int64_t{10}, int64_t{12}}}), Level::kBenign);
  std::vector<int32_t> numbers;
  list.Forward(nullptr, 10, [&](const Bookmark&) { numbers.push_back(RSO().CODACCIDENTE); });
  EXPECT_EQ(numbers, (std::vector<int32_t>{10, 11, 12}));
  // A range on dates without a date holds the requests that have none.
  ASSERT_EQ(list.SetRangeEqual("RSO:FECHACCIDENTE", Value{}), Level::kBenign);
  numbers.clear();
  list.Forward(nullptr, 3, [&](const Bookmark&) { numbers.push_back(RSO().CODACCIDENTE); });
  // The new range has replaced the earlier one: 20 and 30 lie outside 10 to 12.
  EXPECT_EQ(numbers, (std::vector<int32_t>{10, 20, 30}));
  EXPECT_EQ(list.SetRange({{"RSO:NOSUCH", int64_t{1}, int64_t{2}}}), Level::kProgram);
}

TEST_P(Views, UnknownOrderLabelsAreRefusedAndTheOrderStays) {
  data::View view(requests());
  ASSERT_EQ(view.SetOrder("RSO:PRIORIDAD, -RSO:HORA"), Level::kBenign);
  // A copy, so the comparisons below aren't made against the view's current state.
  const auto before = view.Order();
  // The first text starts with a valid label, so the whole text has to be checked before the order
  // is replaced. The others are a label of another table, one without its prefix, and two with SQL
  // after the label.
  const char* refused[] = {
      "RSO:PRIORIDAD, RSO:NOSUCH",
      "RSOS:CNS",
      "RSO:HORA; DROP TABLE RSO",
      "PRIORIDAD",
      "RSO:HORA DESC",
  };
  for (const char* labels : refused) {
    SCOPED_TRACE(labels);
    EXPECT_EQ(view.SetOrder(labels), Level::kProgram);
    EXPECT_EQ(data::last_error().code, data::ErrorCode::kUnknownField);
    EXPECT_EQ(view.Order().size(), before.size());
    EXPECT_EQ(view.Order()[1].descending, true);
  }
  // The count shows that the text with DROP TABLE didn't reach the database.
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSO"), kRequests);
  EXPECT_EQ(view.SetOrder(responses().table().primary()), Level::kProgram);
  EXPECT_EQ(view.Order().size(), before.size());
  EXPECT_EQ(requests().TryFetch(responses().table().primary()), Level::kFatal);
}

TEST_P(Views, APageAndItsLookupsShareOneReadTransactionOnSqlite) {
  data::View view(requests());
  int inside = 0;
  int looked_up = 0;
  ASSERT_EQ(view.Forward(nullptr, 5,
                         [&](const Bookmark&) {
                           // Adds 1 for each row read inside a transaction, so 5 rows give 5 on
                           // SQLite and 0 on PostgreSQL.
                           inside += sqldb::thread_connection()->in_transaction();
                           // A row fill looks up another table.
                           responses().Clear();
                           RSOS().CODACCIDENTE = RSO().CODACCIDENTE;
                           // No responses were added in this test, so each lookup has to answer
                           // kNotify, which means that no such row was found.
                           looked_up += responses().TryFetch("RSOS:RSOSLLLAVE") == Level::kNotify;
                         }),
            Level::kBenign);
  EXPECT_EQ(inside, on_postgres() ? 0 : 5);
  EXPECT_EQ(looked_up, 5);
  EXPECT_FALSE(sqldb::thread_connection()->in_transaction());
}

// Looks up response (request, 1) into the buffer.
Level look_up_response(int32_t request) {
  responses().Clear();
  RSOS().CODACCIDENTE = request;
  RSOS().CNS = 1;
  return responses().TryFetch("RSOS:RSOSLLLAVE");
}

TEST_P(Views, LookupsInsideAPageAreAnsweredOnce) {
  add_response(5, 1, "3");
  sqldb::Error error;
  // A second connection, so the change below bypasses this thread's own file managers and can't
  // tell them to forget an answer.
  auto other = sqldb::open(setting(), error);
  ASSERT_TRUE(other) << error.text;
  data::View view(requests());
  std::vector<std::string> states;
  ASSERT_EQ(view.Forward(nullptr, 3,
                         [&](const Bookmark&) {
                           // The same key for each row: the first lookup reads "3", and the later
                           // ones have to repeat it although the row is "9" by then.
                           look_up_response(5);
                           states.push_back(RSOS().INDDEFINTIVA.str());
                           if (states.size() == 1) {
                             // Changed elsewhere while the page is read.
                             ASSERT_TRUE(other->execute(
                                 "UPDATE RSOS SET INDDEFINTIVA = '9' WHERE CODACCIDENTE = 5"));
                           }
                         }),
            Level::kBenign);
  EXPECT_EQ(states, (std::vector<std::string>{"3", "3", "3"}));
  // After the page a fetch asks the database again.
  ASSERT_EQ(look_up_response(5), Level::kBenign);
  EXPECT_EQ(RSOS().INDDEFINTIVA, "9");
}

TEST_P(Views, AWriteInsideAPageMakesLookupsAskAgain) {
  data::View view(requests());
  std::vector<Level> found;
  ASSERT_EQ(view.Forward(nullptr, 4,
                         [&](const Bookmark&) {
                           found.push_back(look_up_response(6));
                           if (found.size() == 2) {
                             // The failed lookup left the key (6, 1) in the buffer, so the insert
                             // creates the very row that was looked for. Rows three and four have
                             // to find it, so an earlier "not found" may not be reused after a
                             // write.
                             RSOS().INDDEFINTIVA = "2";
                             ASSERT_EQ(responses().Insert(), Level::kBenign)
                                 << data::last_error().engine_text;
                           }
                         }),
            Level::kBenign);
  EXPECT_EQ(found,
            (std::vector<Level>{Level::kNotify, Level::kNotify, Level::kBenign, Level::kBenign}));
}

TEST_P(Views, AnUpdateAfterAViewWritesOverTheRowTheViewRead) {
  // Request 1 is fetched first so that the file manager has an earlier row to confuse with the one
  // the view reads next.
  requests().Clear();
  RSO().CODACCIDENTE = 1;
  ASSERT_EQ(requests().Fetch("RSO:RSOLLAVE"), Level::kBenign);
  data::View view(requests());
  view.Locate({int64_t{40}}, 1, [](const Bookmark&) {});
  ASSERT_EQ(RSO().CODACCIDENTE, 40);
  RSO().REVISOR = "changed";
  ASSERT_EQ(requests().Update(), Level::kBenign);
  // Counted with and without the key: a single changed row, and that row is 40, so request 1
  // wasn't overwritten.
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSO WHERE REVISOR = 'changed'"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM RSO WHERE REVISOR = 'changed' AND CODACCIDENTE = 40"), 1);
}

TEST_P(Views, AFaultyConditionIsReportedWithItsStatement) {
  data::View view(requests());
  view.SetCondition("A.NOSUCH = 1");
  EXPECT_EQ(view.Forward(nullptr, 5, [](const Bookmark&) {}), Level::kFatal);
  // One failed page makes exactly one report.
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_NE(reporter.reports[0].sql.find("A.NOSUCH = 1"), std::string::npos);
  EXPECT_EQ(reporter.reports[0].file, "RSO");
  // Pages start from the values in a bookmark and not from a number of rows to skip, so the
  // statement has no OFFSET.
  EXPECT_EQ(reporter.reports[0].sql.find("OFFSET"), std::string::npos);
}

ZORVA_ON_BOTH_ENGINES(Views);

}  // namespace

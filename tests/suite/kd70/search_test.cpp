/*
 * Runs the request search, its stored index and the queue feeding that index against a small
 * Spanish corpus on both engines. The first fixture saves the corpus as plain SQL and leaves those
 * saves queued; a test then searches through Found, empties the queue through Drain, or drops the
 * index and has it built again. The table of cases is the common yardstick: a queued, drained or
 * rebuilt index must give the same hits. The second fixture starts from an empty queue, opens
 * further connections to set writers against a drain, and skips SQLite.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "suite/kd70/dictionary.h"
#include "suite/kd70/request_search.h"
#include "suite/kd70/schema.h"
#include "suite/kd70/search_index.h"
#include "suite/kd70/search_queue.h"
#include "tests/suite/kd70/desk_database_test.h"
#include "tests/support/db/engine_test.h"

namespace {

using kd70::PrivateResponses;
using kd70::SearchFilters;
using kd70::SearchState;

// A small desk in Spanish. Request 5 is deleted and request 6 changed after
// being saved; response 1 of request 2 is private.
const char* const kCorpus[] = {
    "INSERT INTO PRO (IDTERCERO, RAZONSOCIAL) VALUES ('C1', 'Ferretería Castaño')",
    "INSERT INTO PRO (IDTERCERO, RAZONSOCIAL) VALUES ('C2', 'Panadería López')",
    "INSERT INTO PROT (IDTERCERO, IDCONTACTO, NOMBRE) VALUES ('C1', 'K1', 'María Núñez')",
    "INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE, DESCRIPCION, IDTERCERO, IDCONTACTO, REVISOR, "
    "IDAPLICATIVO, COD_SOPORTE) VALUES (1, '2026-03-01', 'Instalación del módulo de facturación', "
    "'C1', 'K1', 'ANA', 'NR', 'INSTALACION')",
    "INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE, DESCRIPCION, IDTERCERO, REVISOR, IDAPLICATIVO, "
    "COD_SOPORTE) VALUES (2, '2026-05-10', 'Error al imprimir facturas', 'C2', 'LUIS', 'FC', "
    "'ERROR')",
    "INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE, DESCRIPCION, IDTERCERO, REVISOR, IDAPLICATIVO) "
    "VALUES (3, '2025-12-31', 'No pago de la nómina de diciembre', 'C1', 'ana', 'NR')",
    "INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE, DESCRIPCION, IDTERCERO, REVISOR, IDAPLICATIVO) "
    "VALUES (4, '2026-01-01', 'Pago duplicado en la nómina', 'C2', 'LUIS', 'NR')",
    "INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE, DESCRIPCION, IDTERCERO) "
    "VALUES (5, '2026-02-02', 'Consulta sobre impresión', 'C2')",
    "INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE, DESCRIPCION, CODDOCTO, IDTERCERO) "
    "VALUES (6, '2026-02-03', 'Pantalla azul al iniciar', 'C:\\Soporte\\captura-azul.png', 'C2')",
    "INSERT INTO RSOS (CODACCIDENTE, CNS, CONCLUSION, CODDOCTO, INDDEFINTIVA, PRIVADO) "
    "VALUES (1, 1, 'Se reinstaló el servicio de facturación', 'respuesta-uno.doc', '1', 0)",
    "INSERT INTO RSOS (CODACCIDENTE, CNS, CONCLUSION, INDDEFINTIVA, PRIVADO) "
    "VALUES (2, 1, 'Clave secreta del servidor olvidada', '3', 1)",
    "DELETE FROM RSO WHERE CODACCIDENTE = 5",
    "UPDATE RSO SET DESCRIPCION = 'Pantalla negra al iniciar', CODDOCTO = '' "
    "WHERE CODACCIDENTE = 6",
};

// One search and the requests it must find. Tests with an expectation of their own pass an empty
// list here, since Found reads only the text, the filters and the choice about private responses.
struct Case {
  const char* typed;
  std::vector<int> found;  // in rank order where it is not a tie
  SearchFilters filters = {};
  PrivateResponses with_private = PrivateResponses::kLeftOut;
};

// The list is built once and handed out by reference, so an index into it names the same case on
// each pass; the comparison of queued with drained results relies on that.
const std::vector<Case>& Cases() {
  // Several rows test a boundary. Pago from 2026-01-01 finds request 4, dated that very day, and
  // pago up to 2025-12-31 finds request 3, so both ends are inclusive. The reviewer "Ana " matches
  // the stored 'ana', so case and the trailing blank do not count. Factur matches the beginnings
  // of facturación and facturas, while "facturas after an unclosed quote finds request 2 alone.
  static const std::vector<Case> cases = {
      {"instalacion", {1}},
      {"INSTALACIÓN", {1}},
      {"factur", {1, 2}},
      {"castano", {1, 3}},
      {"Núñez", {1}},
      {"\"no pago\"", {3}},
      {"pago nomina", {3, 4}},
      {"pago -duplicado", {3}},
      {"\"pago de\"", {3}},
      {"reinstalo", {1}},
      {"respuesta-uno", {1}},
      {"secreta", {}},
      {"secreta", {2}, {}, PrivateResponses::kSearched},
      {"azul", {}},
      {"captura", {}},
      {"negra", {6}},
      {"consulta", {}},
      {"factur", {2}, {.state = SearchState::kOpen}},
      {"factur", {1}, {.state = SearchState::kSolved}},
      {"factur", {2}, {.client = "C2"}},
      {"pago", {3}, {.reviewer = "Ana "}},
      {"pago", {4}, {.from = *rt::Date::from_ymd(2026, 1, 1)}},
      {"pago", {3}, {.to = *rt::Date::from_ymd(2025, 12, 31)}},
      {"factur", {2}, {.application = "FC"}},
      {"factur", {1}, {.support_type = "INSTALACION"}},
      // Typed operators and quotes of either engine are only text.
      {"NEAR(pago nomina)", {}},
      {"pago: *", {3, 4}},
      {"' OR 1=1 --", {}},
      {"\"facturas", {2}},
      {"{PRIVADO} : secreta", {}},
  };
  return cases;
}

// What a build told of its stages, in order.
struct BuildSteps {
  // Pairs of done and total as they were reported; for this corpus the last fill pair must be 5
  // and 5, since six requests are inserted and one is deleted.
  std::vector<std::pair<int64_t, int64_t>> fill;
  std::vector<std::pair<int64_t, int64_t>> index;
  // Stays true once set, so a single fill report that came too late is remembered whatever follows
  // it.
  bool index_before_fill_ended = false;

  // The callback keeps a pointer to this object, so the object must outlive the build it is passed
  // to and must not be moved meanwhile.
  kd70::SearchIndexProgress Recorder() {
    return [this](kd70::SearchIndexStage stage, int64_t done, int64_t total) {
      if (stage == kd70::SearchIndexStage::kFill) {
        // A fill report that finds index reports already recorded means that the stages
        // overlapped.
        index_before_fill_ended = index_before_fill_ended || !index.empty();
        fill.emplace_back(done, total);
      } else {
        index.emplace_back(done, total);
      }
    };
  }

  // The desk's 5 requests filled; PostgreSQL then tells its word index
  // until it is built.
  void ExpectWhole(bool postgres) const {
    // The next check reads the last element, which an empty list does not have, so a build that
    // reported nothing ends the method here.
    ASSERT_FALSE(fill.empty());
    EXPECT_EQ(fill.back(), (std::pair<int64_t, int64_t>{5, 5}));
    // Pairs compare by done first and by total second, so 4 of 5 followed by 3 of 5 fails, while a
    // repeated pair passes.
    EXPECT_TRUE(std::is_sorted(fill.begin(), fill.end()));
    EXPECT_FALSE(index_before_fill_ended);
    if (!postgres) {
      // SQLite has no separate word index stage, so even one report of it is an error.
      EXPECT_TRUE(index.empty());
      return;
    }
    ASSERT_FALSE(index.empty());
    // Only the last report has to be complete; the loop below allows the earlier ones to be behind
    // their total but not beyond it.
    EXPECT_EQ(index.back().first, index.back().second);
    for (const auto& [done, total] : index) {
      EXPECT_LE(done, total);
    }
  }
};

// Leaves the corpus' saves undrained on purpose: a test that needs the entries stored calls Drain
// itself.
class Kd70Search : public kd70_test::DeskDatabaseTest {
 protected:
  void SetUp() override {
    DeskDatabaseTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns to here, so it must be checked before
    // any SQL is run.
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    // The order matters: the final DELETE and UPDATE act on rows inserted earlier, and they leave
    // requests 1, 2, 3, 4 and 6.
    for (const char* sql : kCorpus) {
      exec(sql);
    }
  }

  // Returns the request numbers in the order the search ranked them, without sorting, so callers
  // that expect ties sort the result themselves. A failed search is recorded as a test failure and
  // whatever the page holds is still returned.
  std::vector<int> Found(const Case& c, std::vector<kd70::SearchHit>* hits = nullptr) {
    kd70::SearchPage page;
    kd70::SearchFailure failure;
    const data::SearchQuery query = data::ParseSearch(c.typed);
    // Holds for the odd texts among the cases too: a lone quote or an SQL fragment must still
    // parse into a query that can be run.
    EXPECT_TRUE(query.Searchable());
    EXPECT_TRUE(
        kd70::SearchRequests(connection(), {query, c.filters, c.with_private}, page, failure))
        << failure.text;
    EXPECT_FALSE(page.capped);
    std::vector<int> numbers;
    for (const kd70::SearchHit& hit : page.hits) {
      numbers.push_back(hit.number);
    }
    // The hits are moved out only after their numbers were copied, because the page's list cannot
    // be relied on after the move.
    if (hits != nullptr) {
      *hits = std::move(page.hits);
    }
    return numbers;
  }

  // Starts at -1 so that a count which fails without setting it is not mistaken for an empty
  // queue.
  int64_t Waiting() {
    int64_t waiting = -1;
    std::string message;
    EXPECT_TRUE(kd70::CountSearchQueue(connection(), waiting, message)) << message;
    return waiting;
  }

  // The ASSERT inside leaves only this method, so the calling test goes on after a failed drain,
  // with the failure recorded.
  void Drain() {
    std::string message;
    ASSERT_TRUE(kd70::DrainWholeSearchQueue(connection(), message)) << message;
    EXPECT_EQ(Waiting(), 0);
  }

  // Whether the stored index holds an entry for the request.
  bool Stored(int number) {
    // The request number is a column of its own on PostgreSQL and the rowid on SQLite. COUNT gives
    // a row even when nothing matches, so a missing entry reads as 0 and not as a failed step.
    auto statement = connection().prepare(std::string{"SELECT COUNT(*) FROM RSO_BUSQUEDA WHERE "} +
                                          (on_postgres() ? "CODACCIDENTE" : "rowid") + " = " +
                                          std::to_string(number));
    EXPECT_NE(statement, nullptr);
    EXPECT_EQ(statement->step(), sqldb::StepResult::kRow);
    return statement->column_int(0) > 0;
  }

  // Each case's hits in their order.
  std::vector<std::vector<int>> EveryCaseInOrder() {
    std::vector<std::vector<int>> found;
    for (const Case& c : Cases()) {
      found.push_back(Found(c));
    }
    return found;
  }

  // Checks which requests are found and not their order, so the same expected lists serve both
  // engines; the order is compared only within one engine, through EveryCaseInOrder.
  void ExpectEveryCase() {
    for (const Case& c : Cases()) {
      SCOPED_TRACE(c.typed);
      std::vector<int> numbers = Found(c);
      std::vector<int> expected = c.found;
      // Equal ranks come newest first; unequal ones may differ by engine.
      std::sort(numbers.begin(), numbers.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(numbers, expected);
    }
  }
};

TEST_P(Kd70Search, FindsTheCorpusExpectedHitsAndKeepsUpWithEveryChange) {
  ExpectEveryCase();
}

// The corpus' saves wait in the queue, none drained: PostgreSQL's search
// reads them anew and leaves them queued, SQLite's drains them first. Both
// rank as the drained index does.
TEST_P(Kd70Search, QueuedChangesAreFoundAsTheDrainedIndexFindsThem) {
  // Without waiting changes, both passes below would read a drained index and the comparison would
  // prove nothing.
  ASSERT_GT(Waiting(), 0);
  const std::vector<std::vector<int>> queued = EveryCaseInOrder();
  // Compares two truths: the searches must leave the queue filled on PostgreSQL and empty on
  // SQLite.
  EXPECT_EQ(Waiting() > 0, on_postgres());
  Drain();
  const std::vector<std::vector<int>> drained = EveryCaseInOrder();
  for (std::size_t i = 0; i < Cases().size(); ++i) {
    SCOPED_TRACE(Cases()[i].typed);
    // Compares the lists unsorted, so a different ranking fails as well as a different set of
    // requests.
    EXPECT_EQ(queued[i], drained[i]);
  }
  ExpectEveryCase();
}

// Nothing of a deleted client, contact or request is found once the delete
// is saved, before a drain and after it; the drain removes the request's
// entry.
TEST_P(Kd70Search, DeletedClientsContactsAndRequestsAreNotFound) {
  // The entries have to be stored before the deletes; otherwise the searches would never meet an
  // outdated entry.
  Drain();
  ASSERT_TRUE(Stored(4));
  exec("DELETE FROM PRO WHERE IDTERCERO = 'C2'");
  exec("DELETE FROM PROT WHERE IDTERCERO = 'C1' AND IDCONTACTO = 'K1'");
  exec("DELETE FROM RSO WHERE CODACCIDENTE = 4");
  // The first pass searches with the deletes still queued, the second after the drain, and both
  // expect the same answers.
  for (const bool drained : {false, true}) {
    SCOPED_TRACE(drained ? "drained" : "queued");
    if (drained) {
      Drain();
    }
    EXPECT_EQ(Found({"lopez", {}}), std::vector<int>{});
    EXPECT_EQ(Found({"nunez", {}}), std::vector<int>{});
    // The word stands only in the description of request 4, so any hit would come from the deleted
    // request.
    EXPECT_EQ(Found({"duplicado", {}}), std::vector<int>{});
    EXPECT_EQ(Found({"instalacion", {}}), std::vector<int>{1});
  }
  EXPECT_FALSE(Stored(4));
  // Request 2 lost its client but still exists, so its entry must be renewed and not removed.
  EXPECT_TRUE(Stored(2));
}

TEST_P(Kd70Search, ABuildOverAnExistingDeskFindsTheSame) {
  std::string message;
  // The corpus was indexed while it was being saved; dropping that index makes the next call fill
  // a new one from the tables alone.
  ASSERT_TRUE(kd70::DropSearchIndex(connection(), message)) << message;
  BuildSteps steps;
  ASSERT_TRUE(kd70::KeepSearchIndex(connection(), message, steps.Recorder())) << message;
  steps.ExpectWhole(on_postgres());
  ExpectEveryCase();
}

// A build stopped half-way on PostgreSQL leaves its work table behind (on
// SQLite nothing, its build being one transaction): the next build starts
// afresh and the index is whole.
TEST_P(Kd70Search, WhatAStoppedBuildLeftIsNoIndexAndTheNextBuildReplacesIt) {
  std::string message;
  ASSERT_TRUE(kd70::DropSearchIndex(connection(), message)) << message;
  // Stands in for the remains of a stopped build: the work table exists and already lists request
  // 1, so a build that trusted it would start from wrong contents.
  exec("CREATE TABLE RSO_BUSQUEDA_OBRA (CODACCIDENTE integer)");
  exec("INSERT INTO RSO_BUSQUEDA_OBRA VALUES (1)");
  BuildSteps steps;
  ASSERT_TRUE(kd70::KeepSearchIndex(connection(), message, steps.Recorder())) << message;
  steps.ExpectWhole(on_postgres());
  ExpectEveryCase();
  // PostgreSQL folds unquoted names to lower case, hence the lower-case name in its catalog,
  // whereas SQLite keeps the name as it was created.
  auto left = connection().prepare(
      on_postgres() ? "SELECT COUNT(*) FROM pg_class WHERE relname = 'rso_busqueda_obra' AND "
                      "relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = "
                      "current_schema())"
                    : "SELECT COUNT(*) FROM sqlite_master WHERE name = 'RSO_BUSQUEDA_OBRA'");
  ASSERT_NE(left, nullptr);
  ASSERT_EQ(left->step(), sqldb::StepResult::kRow);
  // The table made by hand above must be gone on PostgreSQL, and on SQLite it is simply left
  // alone, which gives the count of 1.
  EXPECT_EQ(left->column_int(0), on_postgres() ? 0 : 1) << "SQLite's build has no work table";
}

TEST_P(Kd70Search, RenamedClientsAndMovedResponsesAreFoundByTheirNewText) {
  // Changes only the client's row, yet requests 2, 4 and 6 must follow, as they carry C2; request
  // 5 did too, but the corpus deleted it.
  exec("UPDATE PRO SET RAZONSOCIAL = 'Panadería Gómez' WHERE IDTERCERO = 'C2'");
  std::vector<int> renamed = Found({"gomez", {}});
  std::sort(renamed.begin(), renamed.end());
  EXPECT_EQ(renamed, (std::vector<int>{2, 4, 6}));
  EXPECT_EQ(Found({"lopez", {}}), std::vector<int>{});
  // The search leaves private responses out by default, so the word is found only because the
  // response has become public.
  exec("UPDATE RSOS SET PRIVADO = 0 WHERE CODACCIDENTE = 2");
  EXPECT_EQ(Found({"secreta", {}}), std::vector<int>{2});
  // A moved response touches two requests: the text must appear under request 3 and also vanish
  // from request 1, which the exact list checks.
  exec("UPDATE RSOS SET CODACCIDENTE = 3 WHERE CODACCIDENTE = 1");
  EXPECT_EQ(Found({"reinstalo", {}}), std::vector<int>{3});
  exec("UPDATE RSOS SET CODACCIDENTE = 1 WHERE CODACCIDENTE = 3");
  exec("DELETE FROM RSOS WHERE CODACCIDENTE = 1");
  EXPECT_EQ(Found({"reinstalo", {}}), std::vector<int>{});
  // Request 1 keeps this word in its own description, so losing its response must not remove the
  // request from the index.
  EXPECT_EQ(Found({"instalacion", {}}), std::vector<int>{1});
}

TEST_P(Kd70Search, AnIndexOfAnEarlierVersionIsMadeAnewAndThenKeptUp) {
  // What tells the two apart: how SQLite's index merges its segments, the
  // mark on PostgreSQL's table.
  exec(on_postgres() ? "COMMENT ON TABLE RSO_BUSQUEDA IS NULL"
                     : "INSERT INTO RSO_BUSQUEDA (RSO_BUSQUEDA, rank) VALUES ('automerge', 4)");
  std::string message;
  BuildSteps steps;
  ASSERT_TRUE(kd70::KeepSearchIndex(connection(), message, steps.Recorder())) << message;
  steps.ExpectWhole(on_postgres());
  // The second call must see the index just made as current; any stage reported here would mean a
  // rebuild at each start.
  BuildSteps again;
  ASSERT_TRUE(kd70::KeepSearchIndex(connection(), message, again.Recorder())) << message;
  EXPECT_TRUE(again.fill.empty());
  EXPECT_TRUE(again.index.empty());
  ExpectEveryCase();
  exec("UPDATE RSO SET DESCRIPCION = 'Teclado roto' WHERE CODACCIDENTE = 4");
  EXPECT_EQ(Found({"teclado", {}}), std::vector<int>{4});
  EXPECT_EQ(Found({"duplicado", {}}), std::vector<int>{});
}

// A database of the schema version before the queue, whose index its
// triggers renewed at every save, gets the queue and its triggers in place:
// its entries are kept as they stand (no build), and saves after the
// upgrade are found.
TEST_P(Kd70Search, TheSchemaUpgradeBringsAnIndexItKeptUpToTheQueue) {
  // Nothing may be waiting when the queue table is dropped below, or the index kept by the upgrade
  // would lack those changes.
  Drain();
  const char* const pg_tables[] = {"RSO", "RSOS", "PRO", "PROT"};
  if (on_postgres()) {
    for (const char* table : pg_tables) {
      exec(std::string{"DROP TRIGGER "} + table + "_BUSQUEDA ON " + table);
    }
    exec("DROP FUNCTION ZORVA_BUSQUEDA_VACIAR(integer)");
    // An entry no build would make: it stays when the index is kept.
    exec(
        "INSERT INTO RSO_BUSQUEDA VALUES (999, 'marca', '', to_tsvector('marca'), "
        "to_tsvector('marca'))");
  } else {
    // SQLite's trigger names are read from its catalog and copied out first; the statement is
    // released before the triggers it listed are dropped.
    auto triggers = connection().prepare(
        "SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE '%BUSQUEDA%'");
    ASSERT_NE(triggers, nullptr);
    std::vector<std::string> names;
    while (triggers->step() == sqldb::StepResult::kRow) {
      names.emplace_back(triggers->column_text(0));
    }
    triggers.reset();
    // An empty list would leave the current triggers in place, and the upgrade would then have
    // nothing to bring back.
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
      exec("DROP TRIGGER " + name);
    }
    // Entry 999 belongs to no request, so only an index kept as it stands can still hold it after
    // the upgrade.
    exec("INSERT INTO RSO_BUSQUEDA (rowid, PUBLICO, PRIVADO) VALUES (999, 'marca', '')");
  }
  exec("DROP TABLE RSO_BUSQUEDA_PENDIENTE");
  // One version back makes EnsureSchema run the step that adds the queue.
  exec("UPDATE ZORVA_SCHEMA SET VERSION = " + std::to_string(kd70::kSchemaVersion - 1));
  std::string message;
  ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
  EXPECT_TRUE(Stored(999)) << "the index was built anew";
  EXPECT_EQ(Waiting(), 0);
  exec("UPDATE RSO SET DESCRIPCION = 'Teclado roto' WHERE CODACCIDENTE = 4");
  exec("DELETE FROM PRO WHERE IDTERCERO = 'C1'");
  // Three requests wait: 4 for its new description, and 1 and 3 because their client C1 was
  // deleted.
  EXPECT_EQ(Waiting(), 3);
  EXPECT_EQ(Found({"teclado", {}}), std::vector<int>{4});
  EXPECT_EQ(Found({"castano", {}}), std::vector<int>{});
  Drain();
  EXPECT_EQ(Found({"teclado", {}}), std::vector<int>{4});
  EXPECT_EQ(Found({"duplicado", {}}), std::vector<int>{});
}

TEST_P(Kd70Search, HitsCarryTheRequestsColumnsAndAMarkedSnippet) {
  std::vector<kd70::SearchHit> hits;
  // Found refills the list, and the ASSERT guarantees one hit before hits[0] is read.
  ASSERT_EQ(Found({"reinstalo", {}}, &hits), std::vector<int>{1});
  EXPECT_EQ(hits[0].date, *rt::Date::from_ymd(2026, 3, 1));
  EXPECT_EQ(hits[0].client, "Ferretería Castaño");
  EXPECT_EQ(hits[0].reviewer, "ANA");
  EXPECT_TRUE(hits[0].solved);
  // The word was typed without its accent, but the snippet must show the stored spelling between
  // the marks.
  EXPECT_NE(hits[0].snippet.find("«reinstaló»"), std::string::npos) << hits[0].snippet;
  ASSERT_EQ(Found({"secreta", {}, {}, PrivateResponses::kSearched}, &hits), std::vector<int>{2});
  // The response to request 2 has the state '3', which does not solve it; request 1 has '1'.
  EXPECT_FALSE(hits[0].solved);
  EXPECT_NE(hits[0].snippet.find("«secreta»"), std::string::npos) << hits[0].snippet;
}

TEST_P(Kd70Search, PagesFollowOneAnotherWithoutRepeats) {
  // Forty requests with the same date and text tie in rank, so only the tie-break decides their
  // order across pages.
  for (int number = 100; number < 140; ++number) {
    exec("INSERT INTO RSO (CODACCIDENTE, FECHACCIDENTE, DESCRIPCION) VALUES (" +
         std::to_string(number) + ", '2026-04-01', 'Respaldo diario fallido')");
  }
  if (on_postgres()) {
    // Statistics that count the word common: its candidates are read from
    // the newest requests, not through the index.
    exec("ANALYZE RSO_BUSQUEDA");
  }
  std::vector<int> seen;
  // Two pages of at most 30 are read, at offsets 0 and 30, so the 40 matches come as 30 and then
  // 10.
  for (int64_t offset = 0; offset < 60; offset += 30) {
    kd70::SearchPage page;
    kd70::SearchFailure failure;
    ASSERT_TRUE(kd70::SearchRequests(
        {data::ParseSearch("respaldo"), {}, PrivateResponses::kLeftOut, offset, 30}, page, failure))
        << failure.text;
    for (const kd70::SearchHit& hit : page.hits) {
      seen.push_back(hit.number);
    }
  }
  ASSERT_EQ(seen.size(), 40u);
  // Equal matches: the newer request (the higher number on one day) first.
  EXPECT_EQ(seen.front(), 139);
  // With 40 numbers seen, 139 first and 100 last, the second page took up where the first ended.
  EXPECT_EQ(seen.back(), 100);
}

// Writers of another transaction on PostgreSQL (SQLite has one writer at a
// time): a drain that took a request off the queue holds its row, so a
// writer queueing it again waits for the drain's commit and queues it anew;
// a request a writer holds is left queued by a drain, which does not wait.
class Kd70SearchWriters : public Kd70Search {
 protected:
  void SetUp() override {
    Kd70Search::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    if (!on_postgres()) {
      GTEST_SKIP() << "SQLite has one writer at a time";
    }
    // Starts the tests with an empty queue, so that the counts of drained and waiting requests
    // concern only their own changes.
    Drain();
  }

  // A second session on the same database, whose transactions and locks are separate from those of
  // connection().
  std::unique_ptr<sqldb::Connection> Another() {
    sqldb::Error error;
    std::unique_ptr<sqldb::Connection> other = sqldb::open(setting(), error);
    EXPECT_NE(other, nullptr) << error.text;
    return other;
  }

  // Waits, a bounded while, until a session of this database waits for a
  // row lock.
  bool SomeoneWaitsForALock() {
    // At most 1000 tries 10 ms apart, so about ten seconds pass before it gives up.
    for (int tries = 0; tries < 1000; ++tries) {
      auto statement = connection().prepare(
          "SELECT COUNT(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND datname = "
          "current_database()");
      if (statement && statement->step() == sqldb::StepResult::kRow &&
          statement->column_int(0) > 0) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds{10});
    }
    return false;
  }
};

TEST_P(Kd70SearchWriters, AChangeSavedWhileADrainRunsIsFoundAfterIt) {
  exec("UPDATE RSO SET DESCRIPCION = 'Teclado roto' WHERE CODACCIDENTE = 4");
  std::unique_ptr<sqldb::Connection> draining = Another();
  ASSERT_NE(draining, nullptr);
  // The drain runs in a transaction left open, which keeps its row locks until the commit further
  // down.
  ASSERT_TRUE(draining->begin(sqldb::TxMode::kWrite));
  int64_t drained = 0;
  std::string message;
  ASSERT_TRUE(kd70::DrainSearchQueue(*draining, kd70::kSearchDrainBatch, drained, message))
      << message;
  EXPECT_EQ(drained, 1);
  std::thread writer([this] {
    std::unique_ptr<sqldb::Connection> writing = Another();
    ASSERT_NE(writing, nullptr);
    EXPECT_TRUE(
        writing->execute("UPDATE RSO SET DESCRIPCION = 'Monitor quemado' WHERE CODACCIDENTE = 4"))
        << writing->last_error().text;
  });
  // Kept in a variable and checked only after the join: leaving the test here would destroy a
  // thread still running, which ends the whole process.
  const bool waited = SomeoneWaitsForALock();
  // The commit has to come before the join, because the writer cannot finish until the drain's
  // lock is released.
  EXPECT_TRUE(draining->commit());
  writer.join();
  EXPECT_TRUE(waited) << "the writer did not wait for the drain";
  // The drain removed the first change and the writer queued the second, so exactly one waits.
  EXPECT_EQ(Waiting(), 1);
  for (const bool drained_after : {false, true}) {
    SCOPED_TRACE(drained_after ? "drained" : "queued");
    if (drained_after) {
      Drain();
    }
    EXPECT_EQ(Found({"monitor", {}}), std::vector<int>{4});
    EXPECT_EQ(Found({"teclado", {}}), std::vector<int>{});
  }
}

TEST_P(Kd70SearchWriters, ADrainLeavesWhatAnOpenWriterHoldsQueued) {
  exec("UPDATE RSO SET DESCRIPCION = 'Teclado roto' WHERE CODACCIDENTE = 4");
  std::unique_ptr<sqldb::Connection> writing = Another();
  ASSERT_NE(writing, nullptr);
  ASSERT_TRUE(writing->begin(sqldb::TxMode::kWrite));
  ASSERT_TRUE(
      writing->execute("UPDATE RSO SET DESCRIPCION = 'Impresora atascada' WHERE CODACCIDENTE = 4"));
  // Starts at -1 so that the 0 expected below must have been set by the drain.
  int64_t drained = -1;
  std::string message;
  ASSERT_TRUE(kd70::DrainSearchQueue(connection(), kd70::kSearchDrainBatch, drained, message))
      << message;
  EXPECT_EQ(drained, 0);
  EXPECT_EQ(Found({"teclado", {}}), std::vector<int>{4}) << "the change committed before";
  ASSERT_TRUE(writing->commit());
  // The request stayed queued throughout, so the newly committed text is found before any further
  // drain.
  EXPECT_EQ(Found({"impresora", {}}), std::vector<int>{4});
  EXPECT_EQ(Found({"teclado", {}}), std::vector<int>{});
  Drain();
  EXPECT_EQ(Found({"impresora", {}}), std::vector<int>{4});
}

// Two writers and a drain at once: every committed change is found, queued
// or drained. One writer renames a client (queueing its three requests),
// the other changes one of them.
TEST_P(Kd70SearchWriters, TwoWritersAndADrainAtOnceLoseNoChange) {
  constexpr int kChanges = 40;
  std::atomic<int> writing{2};
  const auto write = [this, &writing](const std::string& pattern) {
    std::unique_ptr<sqldb::Connection> writer = Another();
    ASSERT_NE(writer, nullptr);
    for (int i = 0; i < kChanges; ++i) {
      std::string sql = pattern;
      // Puts the round's number in place of the mark, giving nombre0 to nombre39 and cambio0 to
      // cambio39.
      sql.replace(sql.find('#'), 1, std::to_string(i));
      EXPECT_TRUE(writer->execute(sql)) << writer->last_error().text;
    }
    --writing;
  };
  std::thread renaming(write,
                       "UPDATE PRO SET RAZONSOCIAL = 'Panadería nombre#' WHERE IDTERCERO = 'C2'");
  std::thread changing(write, "UPDATE RSO SET DESCRIPCION = 'Pago cambio#' WHERE CODACCIDENTE = 4");
  std::unique_ptr<sqldb::Connection> draining = Another();
  ASSERT_NE(draining, nullptr);
  std::string message;
  bool drains_worked = true;
  while (writing > 0) {
    // The drain stands first in the expression, so it runs on each turn even after an earlier one
    // failed, and a failure is never overwritten by a later success.
    drains_worked = kd70::DrainWholeSearchQueue(*draining, message) && drains_worked;
  }
  renaming.join();
  changing.join();
  EXPECT_TRUE(drains_worked) << message;
  const std::string last = std::to_string(kChanges - 1);
  for (const bool drained : {false, true}) {
    SCOPED_TRACE(drained ? "drained" : "as the drain left it");
    if (drained) {
      Drain();
    }
    // The temporary string lives until the whole statement ends, so the pointer stays valid
    // throughout the search.
    std::vector<int> renamed = Found({("nombre" + last).c_str(), {}});
    std::sort(renamed.begin(), renamed.end());
    EXPECT_EQ(renamed, (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(Found({("cambio" + last).c_str(), {}}), std::vector<int>{4});
    // Words match by their beginning, but cambio39 does not begin with cambio0, so a hit could
    // come only from outdated text.
    EXPECT_EQ(Found({"cambio0", {}}), std::vector<int>{});
  }
}

ZORVA_ON_BOTH_ENGINES(Kd70Search);
ZORVA_ON_BOTH_ENGINES(Kd70SearchWriters);

}  // namespace

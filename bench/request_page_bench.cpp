// The request browse's pages at 10,000 and 1,000,000 requests: the first
// page under every combination of its two filter settings through the data
// layer's view, the default setting's page as the bare SQL prepared once
// and through Qt's QSqlQueryModel, the statements of its row fills prepared
// once, the page's rows with their row fills
// (reviewer, client, contact; read for the page, or held from the page
// before), the browse's whole page (fills and cells)
// and the response list of the highlighted request, the next page and a
// locator jump near the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_databases.h"
#include "bench/qt_reference.h"
#include "platform/appkit/browse_page.h"
#include "platform/appkit/window_manager.h"
#include "platform/data/table.h"
#include "platform/data/view.h"
#include "platform/runtime/clock.h"
#include "platform/sql/statement_count.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/dictionary.h"
#include "suite/kd70/files.h"
#include "suite/kd70/records.h"
#include "zorva/requests/brw_rso_filter.h"
#include "zorva/requests/brw_rso_lists.h"
#include "zorva/windows/brw_rso_window.h"

namespace {

constexpr std::size_t kPage = 30;

// The browse's two settings: LOC:FILTRORSOANO and LOC:FILTRORSO.
struct Setting {
  const char* years;
  const char* solved;
  const char* name;
};
constexpr Setting kDefault{"S", "S", "years=S,solved=S"};
constexpr Setting kSettings[] = {kDefault,
                                 {"A", "S", "years=A,solved=S"},
                                 {"N", "S", "years=N,solved=S"},
                                 {"S", "N", "years=S,solved=N"},
                                 {"A", "N", "years=A,solved=N"},
                                 {"N", "N", "years=N,solved=N"}};

std::string Filter(const Setting& setting) {
  return zorva::RequestFilter(setting.years, setting.solved, rt::today().year());
}

void Use(const std::string& target) {
  if (sqldb::database() != target) {
    sqldb::set_database(target);
  }
}

int64_t StatementsSent() {
  return static_cast<int64_t>(sqldb::statements_sent());
}

// A view of the requests as the browse opens it.
struct RequestView {
  data::View view{kd70::Access().RSO};
  explicit RequestView(const Setting& setting = kDefault) { view.SetOwnCondition(Filter(setting)); }
};

// The browse's request statement, every column: with the page's LIMIT, or
// without it (what a Qt model is given).
std::string RequestSql(bool limited) {
  std::string columns;
  for (const data::Field& field : kd70::Access().RSO.table().fields()) {
    columns += (columns.empty() ? "A." : ", A.") + field.column();
  }
  std::string sql =
      "SELECT " + columns + " FROM RSO A WHERE " + Filter(kDefault) + " ORDER BY A.CODACCIDENTE";
  return limited ? sql + " LIMIT " + std::to_string(kPage) : sql;
}

void FirstPageView(benchmark::State& state, std::string target, Setting setting) {
  Use(target);
  RequestView requests{setting};
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    requests.view.Forward(nullptr, kPage, [&](const data::Bookmark&) { ++rows; });
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void FirstPageBareSql(benchmark::State& state, std::string target) {
  Use(target);
  sqldb::Connection* connection = sqldb::thread_connection();
  auto statement = connection->prepare(RequestSql(true), sqldb::Reuse::kKept);
  if (!statement) {
    state.SkipWithError(connection->last_error().text.c_str());
    return;
  }
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    statement->reset();
    while (statement->step() == sqldb::StepResult::kRow) {
      for (int c = 0; c < statement->column_count(); ++c) {
        benchmark::DoNotOptimize(statement->column_text(c));
      }
      ++rows;
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// The statements the request list's fills send for the default page (its
// reviewers, clients and contacts), as FileManager::FetchMany writes them,
// each prepared once, reset and started together with the others, every
// column read as text: what the three lookups cost the engine alone.
class PageLookups {
 public:
  // `arrays`: PostgreSQL's texts, the keys as arrays; else the lists of
  // values SQLite is sent (and PostgreSQL was, to compare).
  PageLookups(sqldb::Connection& connection, bool arrays)
      : connection_(connection), arrays_(arrays) {
    std::set<std::vector<std::string>> staff;
    std::set<std::vector<std::string>> clients;
    std::set<std::vector<std::string>> contacts;
    RequestView requests;
    requests.view.Forward(nullptr, kPage, [&](const data::Bookmark&) {
      staff.insert({kd70::RSO.REVISOR.str()});
      clients.insert({kd70::RSO.IDTERCERO.str()});
      contacts.insert({kd70::RSO.IDTERCERO.str(), kd70::RSO.IDCONTACTO.str()});
    });
    Add("EMP", {"IDEMPLEADO"}, staff);
    Add("PRO", {"IDTERCERO"}, clients);
    Add("PROT", {"IDTERCERO", "IDCONTACTO"}, contacts);
  }

  bool ok() const { return ok_; }

  // Runs the three, started together as the fills start them; false when
  // one fails.
  bool Run() {
    std::vector<sqldb::Statement*> started;
    for (const auto& statement : statements_) {
      statement->reset();
      started.push_back(statement.get());
    }
    connection_.run_together(started);
    for (const auto& statement : statements_) {
      sqldb::StepResult step;
      while ((step = statement->step()) == sqldb::StepResult::kRow) {
        for (int c = 0; c < statement->column_count(); ++c) {
          benchmark::DoNotOptimize(statement->column_text(c));
        }
      }
      if (step == sqldb::StepResult::kError) {
        return false;
      }
    }
    return true;
  }

 private:
  // FetchMany's text for `keys`: the keys as arrays of texts, or a list
  // padded to a power of two with the last.
  void Add(const std::string& table_name, const std::vector<std::string>& key,
           const std::set<std::vector<std::string>>& keys) {
    const data::Table& table = *kd70::Dictionary().find_table(table_name);
    std::string columns;
    for (const data::Field& field : table.fields()) {
      columns += field.column() + ", ";
    }
    const bool arrays = arrays_;
    std::size_t asked = 1;
    while (!arrays && asked < keys.size()) {
      asked *= 2;
    }
    std::string where;
    if (arrays) {
      where = key.size() == 1 ? key[0] + " = ANY(CAST(? AS text[]))"
                              : "(" + key[0] + ", " + key[1] +
                                    ") IN (SELECT * FROM unnest(CAST(? AS text[]), CAST(? AS "
                                    "text[])))";
    }
    for (std::size_t i = 0; !arrays && i < asked; ++i) {
      if (key.size() == 1) {
        where += i ? ", ?" : key[0] + " IN (?";
      } else {
        where += std::string(i ? " OR " : "") + "(" + key[0] + " = ? AND " + key[1] + " = ?)";
      }
    }
    if (!arrays && key.size() == 1) {
      where += ")";
    }
    auto statement =
        connection_.prepare("SELECT " + columns + std::string(data::kRowVersionColumn) + " FROM " +
                            table.name() + " WHERE " + where);
    if (!statement) {
      ok_ = false;
      return;
    }
    if (arrays) {
      // The generated keys hold no quote or backslash.
      for (std::size_t p = 0; p < key.size(); ++p) {
        std::string array;
        for (const auto& one : keys) {
          array += (array.empty() ? "{\"" : ",\"") + one[p] + "\"";
        }
        statement->bind_text(static_cast<int>(p) + 1, array + "}");
      }
    }
    int mark = 1;
    for (std::size_t i = 0; !arrays && i < asked; ++i) {
      const auto& one =
          *std::next(keys.begin(), static_cast<std::ptrdiff_t>(std::min(i, keys.size() - 1)));
      for (const std::string& value : one) {
        statement->bind_text(mark++, value);
      }
    }
    statements_.push_back(std::move(statement));
  }

  sqldb::Connection& connection_;
  bool arrays_;
  std::vector<std::unique_ptr<sqldb::Statement>> statements_;
  bool ok_ = true;
};

void FirstPageLookupsBareSql(benchmark::State& state, std::string target, bool lists) {
  Use(target);
  sqldb::Connection* connection = sqldb::thread_connection();
  PageLookups lookups{*connection, !lists && connection->engine() == sqldb::Engine::kPostgres};
  if (!lookups.ok()) {
    state.SkipWithError(connection->last_error().text.c_str());
    return;
  }
  for (auto _ : state) {
    // In one read, as a page and its fills are.
    sqldb::Transaction read{*connection, sqldb::TxMode::kRead};
    if (!lookups.Run()) {
      state.SkipWithError(connection->last_error().text.c_str());
      return;
    }
    read.commit();
  }
}

void FirstPageQtModel(benchmark::State& state, sqldb::Engine engine, std::string target) {
  const auto reference = bench::QtReference::Open(engine, target);
  if (!reference) {
    state.SkipWithError("Qt's driver is not available");
    return;
  }
  const std::string sql = RequestSql(false);
  int rows = 0;
  for (auto _ : state) {
    const auto read = reference->FirstRows(sql, static_cast<int>(kPage));
    if (!read) {
      state.SkipWithError(reference->error().c_str());
      return;
    }
    rows = *read;
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void NextPageView(benchmark::State& state, std::string target) {
  Use(target);
  RequestView requests;
  data::Bookmark last;
  requests.view.Forward(nullptr, kPage, [&](const data::Bookmark& row) { last = row; });
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    requests.view.Forward(&last, kPage, [&](const data::Bookmark&) { ++rows; });
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void LocateNearEndView(benchmark::State& state, std::string target, int64_t requests_in_set) {
  Use(target);
  RequestView requests;
  const std::vector<data::Value> near_end{data::Value{requests_in_set - 100}};
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    requests.view.Locate(near_end, kPage, [&](const data::Bookmark&) { ++rows; });
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// The request browse's two lists as its window sets them up, outside any
// event loop, under the default settings with employees as staff.
struct RequestBrowse {
  zorva::BrwRsoSettings settings;
  appkit::WindowManager manager{zorva::brw_rso::Layout()};
  data::View request_view{kd70::Access().RSO};
  data::View response_view{kd70::Access().RSOS};
  zorva::RequestList requests{manager, request_view, manager.control(zorva::brw_rso::kRequestList),
                              settings};
  zorva::ResponseList responses{manager, response_view,
                                manager.control(zorva::brw_rso::kResponseList), settings};

  RequestBrowse() {
    settings.solved = kDefault.solved;
    settings.years = kDefault.years;
    requests.AddSortOrder(*kd70::Access().RSO.table().find_key("RSO:RSOLLAVE"));
    requests.AddRowFields();
    requests.SetPageSize(kPage);
    responses.SetUpUnderRequests();
  }
};

// Statements beyond the page itself, per page.
// `view`'s own page (on SQLite with its read transaction) is left out.
void ReportStatements(benchmark::State& state, int64_t before, std::size_t rows, data::View& view) {
  const auto pages = static_cast<double>(state.iterations());
  const double per_page = static_cast<double>(StatementsSent() - before) / pages;
  const int64_t alone = StatementsSent();
  view.Forward(nullptr, kPage, [](const data::Bookmark&) {});
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["lookups"] = per_page - static_cast<double>(StatementsSent() - alone);
}

// The page's rows with the request list's row fill and nothing more (no
// cells): the rows noted, read together, and each row's fill. Cold: every
// page reads its related rows (the lookups forgotten before each page);
// warm: a page after one that read them, the database unchanged, as a
// browse's next refill finds them on SQLite (on PostgreSQL the same as cold).
void FirstPageRowFills(benchmark::State& state, std::string target, bool warm) {
  Use(target);
  RequestBrowse browse;
  RequestView requests;
  zorva::RequestList& list = browse.requests;
  appkit::BrowsePage page{
      requests.view,
      appkit::RowMaker{[&] { list.NoteRowLookups(); }, [&] { list.Lookups().ReadNoted(); },
                       [&](const data::Bookmark& bookmark, std::vector<data::Value> record) {
                         appkit::LoadedRow row;
                         row.bookmark = bookmark;
                         row.record = std::move(record);
                         list.FillRow();
                         return row;
                       }}};
  page.SetSize(kPage);
  const int64_t before = StatementsSent();
  for (auto _ : state) {
    if (warm) {
      list.Lookups().NextPage();
    } else {
      list.Lookups().Clear();
    }
    page.First();
  }
  ReportStatements(state, before, page.rows().size(), requests.view);
}

void FirstPageBrowse(benchmark::State& state, std::string target) {
  Use(target);
  RequestBrowse browse;
  const int64_t before = StatementsSent();
  for (auto _ : state) {
    browse.requests.Refresh(appkit::BrowseManager::Refill::kTop);
  }
  ReportStatements(state, before, browse.requests.page().rows().size(), browse.request_view);
}

void ResponsesBrowse(benchmark::State& state, std::string target) {
  Use(target);
  RequestBrowse browse;
  browse.requests.Refresh(appkit::BrowseManager::Refill::kTop);
  const int64_t before = StatementsSent();
  for (auto _ : state) {
    browse.responses.Refresh(appkit::BrowseManager::Refill::kTop);
  }
  ReportStatements(state, before, browse.responses.page().rows().size(), browse.response_view);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const auto add = [](const std::string& name, auto&&... arguments) {
    benchmark::RegisterBenchmark(name.c_str(), arguments...)->Unit(benchmark::kMicrosecond);
  };
  bench::ForEachPreparedSet([&add](const bench::PreparedSet& set) {
    for (const Setting& setting : kSettings) {
      add("FirstPage/View/" + std::string{setting.name} + set.suffix, FirstPageView, set.target,
          setting);
    }
    add("FirstPage/BareSql" + set.suffix, FirstPageBareSql, set.target);
    add("FirstPage/QtModel" + set.suffix, FirstPageQtModel, set.engine, set.target);
    add("FirstPage/LookupsBareSql" + set.suffix, FirstPageLookupsBareSql, set.target, false);
    if (set.engine == sqldb::Engine::kPostgres) {
      add("FirstPage/LookupsBareSqlLists" + set.suffix, FirstPageLookupsBareSql, set.target, true);
    }
    add("FirstPage/RowFills" + set.suffix, FirstPageRowFills, set.target, false);
    add("FirstPage/RowFillsWarm" + set.suffix, FirstPageRowFills, set.target, true);
    add("FirstPage/Browse" + set.suffix, FirstPageBrowse, set.target);
    add("Responses/Browse" + set.suffix, ResponsesBrowse, set.target);
    add("NextPage/View" + set.suffix, NextPageView, set.target);
    add("LocateNearEnd/View" + set.suffix, LocateNearEndView, set.target, set.size);
  });
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  sqldb::close_thread_connection();
  return 0;
}

// A generic browse (the class library's browse over a view, five columns
// through their pictures, 30 rows a page) paged through 100,000 articles:
// the first page, the next page, a page back and the end, each through the
// browse's own scroll events and as the bare SQL of the same page (keyset on
// the number, every column read as text).
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

#include "bench/bench_targets.h"
#include "bench/browse_bench_table.h"
#include "platform/appkit/browse_manager.h"
#include "platform/appkit/window_manager.h"
#include "platform/data/view.h"
#include "platform/sql/thread_connection.h"

namespace {

constexpr std::size_t kPage = 30;
constexpr int64_t kArticles = 100'000;

// Benchmarks for both engines run in one process, so each selects its database before it builds a
// browse or prepares a statement. Nothing is switched when the target is already current.
void Use(const std::string& target) {
  if (sqldb::database() != target) {
    sqldb::set_database(target);
  }
}

rt::WindowDescription ArticleWindow() {
  rt::WindowDescription d;
  d.caption = "Articulos";
  d.width = 420;
  d.height = 340;
  // The five columns here must stay in the order of the table's fields, because ArticleBrowse adds
  // the browse's fields by walking that list.
  d.controls = {rt::control(rt::ControlKind::kList, "?List")
                    .at(4, 4, 410, 320)
                    .format("40R(2)|M~Código~@n8@120L(2)|M~Nombre~@s40@24R(2)|M~Grupo~@n4@"
                            "44L(2)|M~Fecha~@d6@160L(2)|M~Nota~@s60@")
                    .page_loaded()};
  return d;
}

// The browse as a window builds it, outside any event loop: its events are
// handed to it directly.
struct ArticleBrowse {
  // Members are built in this order, and the browse is constructed from the manager and the view,
  // so it must stay last.
  appkit::WindowManager manager{ArticleWindow()};
  data::View view{bench::Articles()};
  appkit::BrowseManager browse{manager, view, manager.control("?List")};

  ArticleBrowse() {
    browse.AddSortOrder(bench::Articles().table().primary());
    for (const data::Field& field : bench::Articles().table().fields()) {
      browse.AddField(bench::Articles(), field.label());
    }
    browse.SetPageSize(kPage);
    browse.Refresh(appkit::BrowseManager::Refill::kTop);
  }
  // Scrolls; the highlighted article is then in the buffer.
  int32_t Scroll(rt::ScrollKind scroll) {
    browse.TakeEvent(manager, rt::Event::scrolled(browse.list(), scroll));
    return bench::ART().CODIGO;
  }
  std::size_t Rows() const { return browse.page().rows().size(); }
};

void Report(benchmark::State& state, std::size_t rows) {
  state.counters["rows"] = static_cast<double>(rows);
}

void FirstPageBrowse(benchmark::State& state, std::string target) {
  Use(target);
  ArticleBrowse articles;
  // Leaves the first page before timing starts, so the first timed scroll has to come back from
  // the end.
  articles.Scroll(rt::ScrollKind::kBottom);
  for (auto _ : state) {
    articles.Scroll(rt::ScrollKind::kTop);
  }
  Report(state, articles.Rows());
}

void NextPageBrowse(benchmark::State& state, std::string target) {
  Use(target);
  ArticleBrowse articles;
  for (auto _ : state) {
    // The table holds exactly kArticles rows numbered from 1, so the highlighted number tells when
    // the end is reached. The way back to the top is not timed.
    if (articles.Scroll(rt::ScrollKind::kPageDown) == kArticles) {
      state.PauseTiming();
      articles.Scroll(rt::ScrollKind::kTop);
      state.ResumeTiming();
    }
  }
  Report(state, articles.Rows());
}

void PageBackBrowse(benchmark::State& state, std::string target) {
  Use(target);
  ArticleBrowse articles;
  articles.Scroll(rt::ScrollKind::kBottom);
  for (auto _ : state) {
    // Article 1 highlighted means there is no page further back; the jump to the end is left out
    // of the time.
    if (articles.Scroll(rt::ScrollKind::kPageUp) == 1) {
      state.PauseTiming();
      articles.Scroll(rt::ScrollKind::kBottom);
      state.ResumeTiming();
    }
  }
  Report(state, articles.Rows());
}

void EndBrowse(benchmark::State& state, std::string target) {
  Use(target);
  ArticleBrowse articles;
  for (auto _ : state) {
    articles.Scroll(rt::ScrollKind::kBottom);
  }
  Report(state, articles.Rows());
}

// Top to end, a page at a time; the counter is the time of one page.
void WholeListBrowse(benchmark::State& state, std::string target) {
  Use(target);
  ArticleBrowse articles;
  double pages = 0;
  for (auto _ : state) {
    articles.Scroll(rt::ScrollKind::kTop);
    // Counts the page-down scrolls, including the one that reaches the last article, but not the
    // jump to the top. The loop ends only when article 100,000 is highlighted, so it needs the
    // full table.
    while (articles.Scroll(rt::ScrollKind::kPageDown) != kArticles) {
      ++pages;
    }
    ++pages;
  }
  // A rate inverted is time over pages: 3,334 pages in 2 s show as about 0.0006 s a page.
  state.counters["page_s"] =
      benchmark::Counter(pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same pages as plain statements.
class BareSql {
 public:
  explicit BareSql(benchmark::State& state) : state_(state) {
    const data::Table& table = bench::Articles().table();
    // Builds one list of all columns, in field order. CODIGO comes first, and Page depends on that
    // when it reads column 0 as the row's number.
    for (const data::Field& field : table.fields()) {
      columns_ += (columns_.empty() ? "A." : ", A.") + field.column();
    }
    from_ = " FROM " + table.name() + " A ";
  }

  // A page of `where` (on A.CODIGO, with one "?" or none) in number order or
  // its reverse; the number of the page's last row in that order.
  std::optional<int64_t> Page(const std::string& where, bool descending,
                              std::optional<int64_t> bound) {
    const std::string sql = "SELECT " + columns_ + from_ + where + " ORDER BY A.CODIGO" +
                            (descending ? " DESC" : "") + " LIMIT " + std::to_string(kPage);
    // Statements are kept by their SQL text, so the text is prepared once per benchmark run and
    // later pages only rebind the number. A failed prepare leaves an empty entry and marks the
    // benchmark as skipped.
    auto& statement = statements_[sql];
    if (!statement) {
      statement = sqldb::thread_connection()->prepare(sql);
      if (!statement) {
        state_.SkipWithError(sqldb::thread_connection()->last_error().text.c_str());
        return std::nullopt;
      }
    }
    // A kept statement has already been stepped through by the previous page, so it is rewound
    // before the new number is bound.
    statement->reset();
    if (bound) {
      statement->bind_int(1, *bound);
    }
    rows_ = 0;
    int64_t last = 0;
    while (statement->step() == sqldb::StepResult::kRow) {
      for (int c = 0; c < statement->column_count(); ++c) {
        // Reads each column as text, as a list would need it, and keeps the compiler from dropping
        // the unused result.
        benchmark::DoNotOptimize(statement->column_text(c));
      }
      last = statement->column_int(0);
      ++rows_;
    }
    // After(30) reads articles 31 to 60 and gives 60; Before(31) reads 30 down to 1 and gives 1. A
    // page without rows gives 0, while no value means the prepare failed.
    return last;
  }
  std::optional<int64_t> First() { return Page("", false, std::nullopt); }
  std::optional<int64_t> After(int64_t code) { return Page("WHERE A.CODIGO > ?", false, code); }
  std::optional<int64_t> Before(int64_t code) { return Page("WHERE A.CODIGO < ?", true, code); }
  std::optional<int64_t> End() { return Page("", true, std::nullopt); }
  std::size_t rows() const { return rows_; }

 private:
  benchmark::State& state_;
  std::string columns_;
  std::string from_;
  // These belong to the connection that was current when they were prepared, so a BareSql must not
  // be kept across a change of database.
  std::map<std::string, std::unique_ptr<sqldb::Statement>> statements_;
  std::size_t rows_ = 0;
};

void FirstPageBareSql(benchmark::State& state, std::string target) {
  Use(target);
  BareSql sql(state);
  for (auto _ : state) {
    // Leaving the timing loop early is allowed here because Page has already called SkipWithError.
    if (!sql.First()) {
      return;
    }
  }
  Report(state, sql.rows());
}

void NextPageBareSql(benchmark::State& state, std::string target) {
  Use(target);
  BareSql sql(state);
  int64_t last = 0;
  for (auto _ : state) {
    const auto got = sql.After(last);
    if (!got) {
      return;
    }
    // Numbers start at 1, so 0 as the bound fetches the first page again. The last page holds only
    // 99,991 to 100,000; wrapping on its last number avoids timing an empty page.
    last = *got == kArticles ? 0 : *got;
  }
  Report(state, sql.rows());
}

void PageBackBareSql(benchmark::State& state, std::string target) {
  Use(target);
  BareSql sql(state);
  // One past the last number makes the first page 100,000 down to 99,971. Going on from 99,971,
  // the bounds fall by 30 to 11, whose page is 10 down to 1, and then start over.
  int64_t first = kArticles + 1;
  for (auto _ : state) {
    const auto got = sql.Before(first);
    if (!got) {
      return;
    }
    first = *got == 1 ? kArticles + 1 : *got;
  }
  Report(state, sql.rows());
}

void EndBareSql(benchmark::State& state, std::string target) {
  Use(target);
  BareSql sql(state);
  for (auto _ : state) {
    // Reads the last page in reverse order, so the limit keeps the 30 highest numbers and no bound
    // is needed.
    if (!sql.End()) {
      return;
    }
  }
  Report(state, sql.rows());
}

void WholeListBareSql(benchmark::State& state, std::string target) {
  Use(target);
  BareSql sql(state);
  double pages = 0;
  for (auto _ : state) {
    std::optional<int64_t> last = sql.First();
    // The first page is fetched before the loop and counted after it, so 100,000 articles make
    // 3,333 pages here and 3,334 in all.
    while (last && *last != kArticles) {
      last = sql.After(*last);
      ++pages;
    }
    if (!last) {
      return;
    }
    ++pages;
  }
  state.counters["page_s"] =
      benchmark::Counter(pages, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// Benchmarks are registered at run time because their names and targets depend on which engines
// could be prepared. Both tables are therefore filled, if needed, before any benchmark filter
// takes effect.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::map<sqldb::Engine, std::string> engines = {{sqldb::Engine::kSqlite, "sqlite"},
                                                        {sqldb::Engine::kPostgres, "postgres"}};
  using Case = void (*)(benchmark::State&, std::string);
  const std::pair<const char*, Case> cases[] = {
      {"FirstPage/Browse", FirstPageBrowse},
      {"FirstPage/BareSql", FirstPageBareSql},
      {"NextPage/Browse", NextPageBrowse},
      {"NextPage/BareSql", NextPageBareSql},
      {"PageBack/Browse", PageBackBrowse},
      {"PageBack/BareSql", PageBackBareSql},
      {"End/Browse", EndBrowse},
      {"End/BareSql", EndBareSql},
      {"WholeList/Browse", WholeListBrowse},
      {"WholeList/BareSql", WholeListBareSql},
  };
  for (const auto& [engine, name] : engines) {
    const std::optional<std::string> target = bench::PreparedArticles(engine, kArticles);
    if (!target) {
      continue;
    }
    for (const auto& [label, run] : cases) {
      const std::string full = std::string(label) + "/" + name + "/" + std::to_string(kArticles);
      // The target is passed by value because the benchmark runs after this loop has ended. Real
      // time is used since a PostgreSQL server works in another process, whose CPU time would not
      // be counted here.
      benchmark::RegisterBenchmark(full.c_str(), run, *target)
          ->Unit(benchmark::kMicrosecond)
          ->UseRealTime();
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Every browse and statement is local to its benchmark and gone by now, so nothing still uses
  // the connection.
  sqldb::close_thread_connection();
  return 0;
}

// FileManager::FetchMany and FetchTogether: the rows of many fetches by key,
// a few statements for all.
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/data/file_manager.h"
#include "platform/data/key_batches.h"
#include "platform/data/lookup_memory.h"
#include "platform/data/sql_values.h"

namespace data {
namespace {

// One fetch's keys: the places asked, in key order with the same values
// side by side (values holding a NULL left out), and the first place of
// each distinct value.
struct Asked {
  // Both lists hold indexes into the caller's keys, so no key value is copied or moved while
  // sorting.
  std::vector<std::size_t> places;
  std::vector<std::size_t> distinct;
};

// With the keys 7, 3, 7 and NULL, places becomes 1, 0, 2 and distinct becomes 1, 0. A key with the
// wrong number of values is left out like one holding a NULL, so its answer stays null.
Asked Plan(const Key& key, const std::vector<std::vector<Value>>& keys) {
  Asked asked;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].size() == key.parts.size() &&
        std::none_of(keys[i].begin(), keys[i].end(), [](const Value& v) { return is_null(v); })) {
      asked.places.push_back(i);
    }
  }
  // Stable, so among equal values the place asked first leads its run and becomes the distinct
  // one.
  std::stable_sort(asked.places.begin(), asked.places.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  for (std::size_t i : asked.places) {
    if (asked.distinct.empty() || keys[asked.distinct.back()] != keys[i]) {
      asked.distinct.push_back(i);
    }
  }
  return asked;
}

}  // namespace

// A batch of one fetch. A value without a row gives a null answer, not a failure: the level is
// still kBenign.
Level FileManager::FetchMany(const Key& key, const std::vector<std::vector<Value>>& keys,
                             std::vector<std::shared_ptr<const StoredRow>>& answers) {
  std::vector<ManyFetch> fetches(1);
  fetches[0].file = this;
  fetches[0].key = &key;
  fetches[0].keys = keys;
  FetchTogether(fetches);
  answers = std::move(fetches[0].answers);
  if (fetches[0].level != Level::kBenign) {
    set_last_error(std::move(fetches[0].error));
  }
  return fetches[0].level;
}

// Works in passes: plan every fetch and prepare its statements, run them together, match the rows
// to the distinct values, then copy answers to repeated values. A failure marks only its own
// fetch, so the others still get their answers.
void FileManager::FetchTogether(std::vector<ManyFetch>& fetches) {
  clear_last_error();
  std::vector<Asked> asked(fetches.size());
  // Sized once and alive until the return, so no element moves while the batches are in use.
  std::vector<detail::KeyTexts> texts(fetches.size());
  std::vector<detail::KeyBatch> batches;
  sqldb::Connection* connection = nullptr;
  for (std::size_t f = 0; f < fetches.size(); ++f) {
    ManyFetch& fetch = fetches[f];
    const Table& table = fetch.file->table();
    fetch.answers.assign(fetch.keys.size(), nullptr);
    fetch.level = Level::kBenign;
    fetch.error = {};
    if (!table.owns(*fetch.key)) {
      fetch.level = Level::kFatal;
      fetch.error = detail::file_error(table, ErrorCode::kUnknownField);
      continue;
    }
    connection = detail::connection_for(table, fetch.error);
    if (!connection) {
      fetch.level = Level::kFatal;
      continue;
    }
    asked[f] = Plan(*fetch.key, fetch.keys);
    const std::vector<std::size_t>& distinct = asked[f].distinct;
    // The callback gives part p of the n-th distinct value. The index f comes back as batch.owner
    // and leads each batch to its fetch.
    if (!detail::PrepareKeyBatches(
            *connection, table, *fetch.key, distinct.size(),
            [&](std::size_t n, std::size_t p) -> const Value& {
              return fetch.keys[distinct[n]][p];
            },
            f, texts[f], batches, fetch.error)) {
      fetch.level = Level::kFatal;
    }
  }
  if (connection != nullptr) {
    detail::RunKeyBatches(*connection, batches);
  }
  for (detail::KeyBatch& batch : batches) {
    ManyFetch& fetch = fetches[batch.owner];
    // Covers a fetch that failed while preparing as well as one whose earlier batch failed.
    if (fetch.level != Level::kBenign) {
      continue;
    }
    const Table& table = fetch.file->table();
    const Key& key = *fetch.key;
    const auto& keys = fetch.keys;
    const auto first =
        asked[batch.owner].distinct.begin() + static_cast<std::ptrdiff_t>(batch.from);
    const auto last = first + static_cast<std::ptrdiff_t>(batch.count);
    // The batch's rows, by the place of the distinct value they answer.
    std::vector<std::shared_ptr<const StoredRow>> found(batch.count);
    std::vector<Value> row_key(key.parts.size());
    sqldb::Statement& statement = *batch.statement;
    sqldb::StepResult step;
    while ((step = statement.step()) == sqldb::StepResult::kRow) {
      for (std::size_t p = 0; p < key.parts.size(); ++p) {
        // The field's number doubles as its column number, so the statement must select the fields
        // in table order.
        const std::size_t field = key.parts[p].field;
        row_key[p] = detail::read_value(statement, static_cast<int>(field), table.fields()[field]);
      }
      // Rows may arrive in any order; the binary search works because distinct is in key order.
      const auto at = std::lower_bound(first, last, row_key,
                                       [&](std::size_t i, const auto& v) { return keys[i] < v; });
      // The search can land on a greater value: with 3 and 7 asked, a row keyed 5 lands on 7 and
      // must not answer it.
      if (at == last || keys[*at] != row_key) {
        continue;
      }
      auto& answer = found[static_cast<std::size_t>(at - first)];
      // Rows sharing a key that is not unique compete for one answer; the first one read stays.
      if (!answer) {
        answer = std::make_shared<StoredRow>(
            StoredRow{detail::read_row(statement, table), detail::read_version(statement, table)});
      }
    }
    // Nothing of this batch has reached the answers yet, so its partial rows are dropped.
    if (step == sqldb::StepResult::kError) {
      fetch.level = Level::kFatal;
      fetch.error = detail::file_error(table, statement.error(), *batch.sql);
      continue;
    }
    const bool remember = detail::remembering();
    for (std::size_t n = 0; n < batch.count; ++n) {
      const std::size_t place = *(first + static_cast<std::ptrdiff_t>(n));
      if (remember) {
        // Must come before the move below, which empties found[n]. A null is remembered too, so a
        // missing row is also known later.
        detail::remember_answer(detail::lookup_name(fetch.file, &key, keys[place]), found[n]);
      }
      fetch.answers[place] = std::move(found[n]);
    }
  }
  // Repeated values share the answer of their first place.
  for (std::size_t f = 0; f < fetches.size(); ++f) {
    const std::vector<std::size_t>& places = asked[f].places;
    // Equal values are neighbours, so an answer passes along a run of any length, starting from
    // its distinct place.
    for (std::size_t i = 1; i < places.size(); ++i) {
      if (fetches[f].keys[places[i]] == fetches[f].keys[places[i - 1]]) {
        fetches[f].answers[places[i]] = fetches[f].answers[places[i - 1]];
      }
    }
  }
  for (const ManyFetch& fetch : fetches) {
    if (fetch.level != Level::kBenign) {
      // With several failures the last one in order stays as the last error; each fetch keeps its
      // own.
      set_last_error(fetch.error);
    }
  }
}

}  // namespace data

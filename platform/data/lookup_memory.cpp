/*
 * Keeps what fetches have answered on a thread, so that a repeated fetch inside a LookupScope can
 * be served from memory. A fetch is named by the bytes of its manager, key and values, and its
 * row, or the absence of one, is stored under that name. Row sets offered by their holders are
 * found by manager and key instead. Both stores are thread_local, so they need no lock, and they
 * are emptied together when the outermost scope ends or forget_lookups is called.
 */
#include "platform/data/lookup_memory.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/data/sql_values.h"

namespace data {
namespace {

// By name (lookup_name): the row, or null when there is none.
struct Lookups {
  // Open scopes on this thread. forget_lookups leaves it alone, so remembering goes on after a
  // write.
  int depth = 0;
  std::unordered_map<std::string, std::shared_ptr<const StoredRow>> answers;
  // Not owned: a holder must withdraw its rows before destroying them, since offered_rows
  // dereferences each pointer.
  std::vector<KeyedRows*> offered;
};

Lookups& lookups() {
  thread_local Lookups current;
  return current;
}

// Appends the bytes of a number: names are compared, never read back.
template <class Number>
void append_bytes(std::string& name, Number number) {
  name.append(reinterpret_cast<const char*>(&number), sizeof number);
}

}  // namespace

LookupScope::LookupScope() {
  ++lookups().depth;
}

LookupScope::~LookupScope() {
  // An inner scope takes the depth from 2 to 1 and keeps the answers for the outer one.
  if (--lookups().depth == 0) {
    detail::forget_lookups();
  }
}

void detail::forget_lookups() {
  lookups().answers.clear();
  lookups().offered.clear();
}

bool detail::remembering() {
  return lookups().depth > 0;
}

void detail::append_key_text(std::string& name, std::string_view text) {
  name += static_cast<char>('0' + Value(std::string()).index());
  // The length goes first so that neighbouring texts cannot run together, whatever bytes they
  // hold.
  append_bytes(name, text.size());
  name += text;
}

void detail::append_key_value(std::string& name, const Value& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    append_key_text(name, *text);
    return;
  }
  // A missing value (std::monostate) adds this digit alone, which keeps it apart from a zero.
  name += static_cast<char>('0' + value.index());
  if (const auto* i = std::get_if<int64_t>(&value)) {
    append_bytes(name, *i);
  } else if (const auto* d = std::get_if<rt::Date>(&value)) {
    append_bytes(name, d->serial());
  } else if (const auto* c = std::get_if<rt::ClockTime>(&value)) {
    append_bytes(name, c->value());
  } else if (const auto* dt = std::get_if<DateTime>(&value)) {
    append_bytes(name, dt->date.serial());
    append_bytes(name, dt->time.value());
  }
}

std::string detail::lookup_name(const FileManager* manager, const Key* key,
                                const std::vector<Value>& values) {
  std::string name;
  name.reserve(2 * sizeof manager + 24 * values.size());
  append_bytes(name, manager);
  append_bytes(name, key);
  for (const auto& value : values) {
    append_key_value(name, value);
  }
  return name;
}

const std::shared_ptr<const StoredRow>* detail::remembered_answer(const std::string& name) {
  const auto found = lookups().answers.find(name);
  return found == lookups().answers.end() ? nullptr : &found->second;
}

void detail::remember_answer(std::string name, std::shared_ptr<const StoredRow> row) {
  lookups().answers.insert_or_assign(std::move(name), std::move(row));
}

void detail::offer_rows(KeyedRows* rows) {
  auto& offered = lookups().offered;
  if (std::find(offered.begin(), offered.end(), rows) == offered.end()) {
    offered.push_back(rows);
  }
}

void detail::withdraw_rows(KeyedRows* rows) {
  auto& offered = lookups().offered;
  offered.erase(std::remove(offered.begin(), offered.end(), rows), offered.end());
}

KeyedRows* detail::offered_rows(const FileManager* manager, const Key* key) {
  for (KeyedRows* rows : lookups().offered) {
    if (&rows->file() == manager && &rows->key() == key) {
      return rows;
    }
  }
  return nullptr;
}

}  // namespace data

/*
 * Holds rows looked up by one key, so that repeated lookups are answered from memory. Note turns
 * the buffer's key into a byte string and queues it; ReadTogether asks for the queues of several
 * tables in batches, and ReadBatch files the returned rows under their keys. Put then copies a
 * held row into a record, or answers kUnread, after which a caller can fetch alone and file the
 * result with Keep. Each of these entry points runs Check first, which may drop everything held,
 * so slot pointers and row numbers last only until the next drop.
 */
#include "platform/data/keyed_rows.h"

#include <algorithm>

#include "platform/data/key_batches.h"
#include "platform/data/lookup_memory.h"
#include "platform/data/sql_values.h"

namespace data {

KeyedRows::KeyedRows(FileManager& file, const Key& key)
    : file_(file), key_(key), statements_(std::make_unique<detail::KeyTexts>()) {
  // Collects the fields outside the key: with five fields and a key on fields 0 and 2, written_
  // becomes 1, 3, 4.
  for (std::size_t i = 0; i < file.table().fields().size(); ++i) {
    if (std::none_of(key.parts.begin(), key.parts.end(),
                     [&](const KeyPart& part) { return part.field == i; })) {
      written_.push_back(i);
    }
  }
}

KeyedRows::~KeyedRows() {
  // Pairs with offer_rows in ReadTogether, which passes out a raw pointer to this object.
  detail::withdraw_rows(this);
}

// The parts go in key order, and ReadBatch must build the same bytes from a returned row or its
// slot is not found. On false, probe_ may be partly filled and must not be looked up.
bool KeyedRows::Probe(const void* record) {
  probe_.clear();
  const auto& fields = file_.table().fields();
  for (const KeyPart& part : key_.parts) {
    const Field& field = fields[part.field];
    if (field.type() == FieldType::kText && field.has_text_view()) {
      detail::append_key_text(probe_, field.text(record));
      continue;
    }
    const Value value = field.get(record);
    if (is_null(value)) {
      return false;
    }
    detail::append_key_value(probe_, value);
  }
  return true;
}

void KeyedRows::Check() {
  if (checked_) {
    return;
  }
  checked_ = true;
  FileError error;
  const sqldb::Connection* connection = detail::connection_for(file_.table(), error);
  std::optional<sqldb::DataMark> now;
  if (connection != nullptr) {
    now = connection->data_mark();
  }
  // The first page has no mark_ yet and so starts empty. The cap is tested only here: 4096 held
  // keys stay, 4097 are dropped, and one page may go past it.
  if (!now || now != mark_ || held_ > kMostKeys) {
    DropRows();
  }
  mark_ = now;
}

// Pointers to map elements survive a rehash, which is what lets noted_ and pending_slots_ keep
// them while more keys are added.
std::pair<KeyedRows::Place*, bool> KeyedRows::Take() {
  const auto [place, added] = slots_.try_emplace(probe_);
  if (!added && place->second.generation == generation_) {
    return {&*place, false};
  }
  place->second = {generation_, kNoted};
  ++held_;
  return {&*place, true};
}

int32_t* KeyedRows::Held() {
  const auto slot = slots_.find(probe_);
  if (slot == slots_.end() || slot->second.generation != generation_) {
    return nullptr;
  }
  return &slot->second.row;
}

void KeyedRows::Note() {
  // Must come before Take, because a drop empties the queues the new key is about to join.
  Check();
  const void* record = file_.buffer();
  if (!Probe(record)) {
    return;
  }
  const auto [place, added] = Take();
  // Clearing noted_ costs only the shortcut in Put, which falls back on hashing; keys waiting in
  // pending_slots_ are still read.
  if (next_noted_ > 0 || noted_.size() >= kMostKeys) {
    noted_.clear();  // another page, noted without NextPage
    next_noted_ = 0;
  }
  noted_.push_back(place);
  if (!added) {
    return;
  }
  const auto& fields = file_.table().fields();
  const std::size_t parts = key_.parts.size();
  // With a key of two parts and two keys waiting, the third one's values go to places 4 and 5, so
  // pending_ must hold at least 6.
  const std::size_t at = pending_slots_.size() * parts;
  if (pending_.size() < at + parts) {
    pending_.resize(at + parts);
  }
  for (std::size_t p = 0; p < parts; ++p) {
    fields[key_.parts[p].field].get_into(record, pending_[at + p]);
  }
  pending_slots_.push_back(&place->second.row);
}

// pending_ keeps its old values; the length of pending_slots_ alone says how many are in use.
void KeyedRows::DropPending() {
  pending_slots_.clear();
}

void KeyedRows::ReadTogether(const std::vector<KeyedRows*>& tables) {
  std::vector<detail::KeyBatch> batches;
  sqldb::Connection* connection = nullptr;
  for (std::size_t t = 0; t < tables.size(); ++t) {
    KeyedRows& rows = *tables[t];
    rows.Check();
    const Table& table = rows.file_.table();
    FileError error;
    sqldb::Connection* own = rows.pending_slots_.empty() || !table.owns(rows.key_)
                                 ? nullptr
                                 : detail::connection_for(table, error);
    if (own == nullptr) {
      continue;  // nothing to read, or its keys stay unread: fetched alone when asked
    }
    connection = own;
    const std::size_t parts = rows.key_.parts.size();
    // A statement that cannot be prepared leaves its keys unread.
    detail::PrepareKeyBatches(
        *own, table, rows.key_, rows.pending_slots_.size(),
        [&](std::size_t n, std::size_t p) -> const Value& { return rows.pending_[n * parts + p]; },
        t, *rows.statements_, batches, error);
  }
  if (connection != nullptr) {
    detail::RunKeyBatches(*connection, batches);
  }
  // A batch's range indexes its table's pending_slots_, and its statement is bound to values in
  // pending_, so the queues are emptied only after the batches are read.
  for (detail::KeyBatch& batch : batches) {
    tables[batch.owner]->ReadBatch(*batch.statement, batch.from, batch.count);
  }
  const bool remembering = detail::remembering();
  for (KeyedRows* rows : tables) {
    rows->DropPending();
    if (remembering) {
      detail::offer_rows(rows);
    }
  }
}

// Row r owns the cells from r times the field count: row 3 of a table of five fields has 15 to 19.
// Growing cells_ can move it, so callers take their cell pointer after this call.
int32_t KeyedRows::AddRow(int64_t version) {
  const auto row = static_cast<int32_t>(versions_.size());
  versions_.push_back(version);
  cells_.resize(cells_.size() + file_.table().fields().size());
  return row;
}

void KeyedRows::ReadBatch(sqldb::Statement& statement, std::size_t from, std::size_t count) {
  const Table& table = file_.table();
  const auto& fields = table.fields();
  sqldb::StepResult step;
  while ((step = statement.step()) == sqldb::StepResult::kRow) {
    // The row is read once, then found by its key's cells: a row not asked
    // for is taken back.
    const std::size_t texts_before = texts_.size();
    const int32_t row = AddRow(detail::read_version(statement, table));
    Cell* cells = &cells_[static_cast<std::size_t>(row) * fields.size()];
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const int column = static_cast<int>(i);
      if (fields[i].type() == FieldType::kText) {
        const std::string_view text = statement.column_text(column);
        // Texts are kept as offsets, since appending can move the block: "Anna" added to 10 bytes
        // gets at 10 and size 4.
        cells[i].at = static_cast<uint32_t>(texts_.size());
        cells[i].size = static_cast<uint32_t>(text.size());
        texts_ += text;
      } else {
        cells[i].value = detail::read_value(statement, column, fields[i]);
      }
    }
    probe_.clear();
    for (const KeyPart& part : key_.parts) {
      const Cell& cell = cells[part.field];
      if (fields[part.field].type() == FieldType::kText) {
        detail::append_key_text(probe_, std::string_view(texts_).substr(cell.at, cell.size));
      } else {
        detail::append_key_value(probe_, cell.value);
      }
    }
    int32_t* slot = Held();
    if (slot == nullptr || *slot != kNoted) {
      // Not asked, or not the first row of its value.
      versions_.pop_back();
      // The row was appended last, so cutting back to the earlier lengths removes it and nothing
      // else.
      cells_.resize(static_cast<std::size_t>(row) * fields.size());
      texts_.resize(texts_before);
      continue;
    }
    *slot = row;
    ++answered_;
  }
  if (step == sqldb::StepResult::kError) {
    return;  // the keys not yet answered stay unread
  }
  // Only a statement that ran to its end proves a key has no row. For 40 keys asked in lists of
  // 32, the second batch checks slots 32 to 39.
  for (std::size_t n = from; n < from + count; ++n) {
    if (*pending_slots_[n] == kNoted) {
      *pending_slots_[n] = kMissing;
      ++answered_;
    }
  }
}

KeyedRows::Answer KeyedRows::Put(void* record, int64_t& version) {
  Check();
  if (!Probe(record)) {
    return Answer::kUnread;
  }
  const int32_t* slot = nullptr;
  // The cursor moves only on a match. After noting A, B, A, a request for C in between is hashed
  // and leaves the next expected key in place.
  if (next_noted_ < noted_.size() && noted_[next_noted_]->first == probe_) {
    const Slot& next = noted_[next_noted_++]->second;
    slot = next.generation == generation_ ? &next.row : nullptr;
  } else {
    slot = Held();
  }
  if (slot == nullptr || *slot == kNoted) {
    return Answer::kUnread;
  }
  if (*slot == kMissing) {
    return Answer::kNone;
  }
  const auto& fields = file_.table().fields();
  const auto row = static_cast<std::size_t>(*slot);
  const Cell* cells = &cells_[row * fields.size()];
  for (const std::size_t i : written_) {
    if (fields[i].type() == FieldType::kText) {
      fields[i].set_text(record, std::string_view(texts_).substr(cells[i].at, cells[i].size));
    } else {
      fields[i].set(record, cells[i].value);
    }
  }
  version = versions_[row];
  return Answer::kRow;
}

void KeyedRows::Keep(const void* record, bool found, int64_t version) {
  Check();
  if (!Probe(record)) {
    return;
  }
  // Makes the place if the key was never noted. If it is still waiting to be read, the answer
  // filed here stands, and ReadBatch later discards its own row for that key.
  int32_t* slot = &Take().first->second.row;
  if (*slot != kNoted) {
    return;
  }
  if (found) {
    const auto& fields = file_.table().fields();
    const int32_t row = AddRow(version);
    Cell* cells = &cells_[static_cast<std::size_t>(row) * fields.size()];
    for (std::size_t i = 0; i < fields.size(); ++i) {
      Value value = fields[i].get(record);
      if (const auto* text = std::get_if<std::string>(&value)) {
        cells[i].at = static_cast<uint32_t>(texts_.size());
        cells[i].size = static_cast<uint32_t>(text->size());
        texts_ += *text;
      } else {
        cells[i].value = std::move(value);
      }
    }
    *slot = row;
  } else {
    *slot = kMissing;
  }
  ++answered_;
}

void KeyedRows::DropRows() {
  detail::withdraw_rows(this);
  // The places stay for the next keys, of an earlier generation now; too
  // many are let go.
  if (slots_.size() > kMostKeys || ++generation_ == 0) {
    // Also reached when the generation counter wraps to 0, where places left from long ago could
    // otherwise pass as current.
    slots_.clear();
    generation_ = 0;
  }
  held_ = 0;
  // These point into slots_ and must go with the rows. Keys noted but not yet read are forgotten
  // too, so Put answers kUnread for them.
  noted_.clear();
  next_noted_ = 0;
  DropPending();
  texts_.clear();
  cells_.clear();
  versions_.clear();
  answered_ = 0;
}

void KeyedRows::Clear() {
  DropRows();
  mark_.reset();
  // Makes the next use take a fresh mark; rows filed without one would be dropped at the following
  // page.
  checked_ = false;
}

}  // namespace data

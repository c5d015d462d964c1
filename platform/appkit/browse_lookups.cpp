/*
 * Answers a browse's row lookups from memory, with one data::KeyedRows for each pair of file and
 * key in use. Lookups are noted first, ReadNoted reads them together, and Fetch then asks the rows
 * held before it turns to the file manager and keeps what that found. Calls by key name and calls
 * by key end at the same rows.
 */
#include "platform/appkit/browse_lookups.h"

namespace appkit {

data::KeyedRows& BrowseLookups::RowsOf(data::FileManager& file, const data::Key& key) {
  for (const auto& rows : tables_) {
    // Files and keys are matched by address, so a copy of a key would get rows of its own.
    if (&rows->file() == &file && &rows->key() == &key) {
      return *rows;
    }
  }
  // Each KeyedRows has its own allocation, so this reference and the pointers in named_ stay valid
  // when the vector grows.
  return *tables_.emplace_back(std::make_unique<data::KeyedRows>(file, key));
}

data::KeyedRows* BrowseLookups::RowsNamed(data::FileManager& file, std::string_view key_name) {
  for (const Named& named : named_) {
    if (named.file == &file && named.name == key_name) {
      return named.rows;
    }
  }
  const data::Key* key = file.table().find_key(key_name);
  if (key == nullptr) {
    // An unknown name is not stored, so it is looked up in the table again each time.
    return nullptr;
  }
  data::KeyedRows& rows = RowsOf(file, *key);
  named_.push_back({&file, std::string(key_name), &rows});
  return &rows;
}

void BrowseLookups::Note(data::FileManager& file, std::string_view key_name) {
  if (data::KeyedRows* rows = RowsNamed(file, key_name)) {
    rows->Note();
  }
}

void BrowseLookups::Note(data::FileManager& file, const data::Key& key) {
  RowsOf(file, key).Note();
}

void BrowseLookups::ReadNoted() {
  std::vector<data::KeyedRows*> tables;
  tables.reserve(tables_.size());
  for (const auto& rows : tables_) {
    tables.push_back(rows.get());
  }
  data::KeyedRows::ReadTogether(tables);
}

void BrowseLookups::NextPage() {
  for (const auto& rows : tables_) {
    rows->NextPage();
  }
}

void BrowseLookups::Clear() {
  for (const auto& rows : tables_) {
    rows->Clear();
  }
}

std::size_t BrowseLookups::size() const {
  std::size_t answered = 0;
  for (const auto& rows : tables_) {
    answered += rows->size();
  }
  return answered;
}

data::Level BrowseLookups::Fetch(data::FileManager& file, std::string_view key_name) {
  const data::KeyedRows* rows = RowsNamed(file, key_name);
  if (rows == nullptr) {
    return file.TryFetch(key_name);  // reports the unknown key as the file manager does
  }
  return Fetch(file, rows->key());
}

data::Level BrowseLookups::Fetch(data::FileManager& file, const data::Key& key) {
  data::KeyedRows& rows = RowsOf(file, key);
  int64_t version = 0;
  // Put answers from memory for the key values now in the buffer. Only kUnread goes on to the
  // database.
  switch (rows.Put(file.buffer(), version)) {
    case data::KeyedRows::Answer::kRow:
      return data::Level::kBenign;
    case data::KeyedRows::Answer::kNone:
      return data::Level::kNotify;
    case data::KeyedRows::Answer::kUnread:
      break;
  }
  const data::Level level = file.TryFetch(key);
  if (level != data::Level::kFatal) {  // a failed read is tried again next time
    // A key without a row is kept as well, so the next row asking for it needs no statement.
    rows.Keep(file.buffer(), level == data::Level::kBenign, file.RememberedVersion().value_or(0));
  }
  return level;
}

data::Level BrowseLookups::FetchOrClear(data::FileManager& file, std::string_view key_name) {
  data::KeyedRows* named = RowsNamed(file, key_name);
  if (named == nullptr) {
    const data::Level level = file.Fetch(key_name);  // reports the unknown key
    file.Clear();
    return level;
  }
  data::KeyedRows& rows = *named;
  int64_t version = 0;
  switch (rows.Put(file.buffer(), version)) {
    case data::KeyedRows::Answer::kRow:
      file.Forget();
      return data::Level::kBenign;
    case data::KeyedRows::Answer::kNone:
      file.Clear();
      return data::Level::kNotify;
    case data::KeyedRows::Answer::kUnread:
      break;
  }
  // Fetch asks the memory again, finds the key still unread, and then reads and keeps it.
  data::Level level = Fetch(file, rows.key());
  if (level == data::Level::kFatal) {
    // TryFetch was used for the read, so the failure is reported here.
    level = file.Report(data::last_error(), data::Level::kFatal);
  }
  if (level != data::Level::kBenign) {
    file.Clear();
  }
  return level;
}

}  // namespace appkit

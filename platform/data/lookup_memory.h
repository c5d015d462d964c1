#pragma once

// What fetches answered inside a LookupScope on this thread; internal to the
// data layer (the file manager's Fetch and FetchMany).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/file_manager.h"
#include "platform/data/keyed_rows.h"

namespace data::detail {

// Inside a LookupScope on this thread.
bool remembering();

// A key's value as the bytes lookup names and KeyedRows compare: its kind,
// then its contents. A text appended by append_key_text gives the same bytes
// as the text as a value.
void append_key_value(std::string& name, const Value& value);
void append_key_text(std::string& name, std::string_view text);

// Rows read for a page that serve the fetches of this scope too, by their
// table and key, until the scope ends or the thread writes.
void offer_rows(KeyedRows* rows);
void withdraw_rows(KeyedRows* rows);
KeyedRows* offered_rows(const FileManager* manager, const Key* key);

// A text naming one fetch: the manager, the key and each value with its kind.
std::string lookup_name(const FileManager* manager, const Key* key,
                        const std::vector<Value>& values);

// The answer remembered under `name` (the row, or null when there is none),
// or nothing when the fetch was not made in this scope.
const std::shared_ptr<const StoredRow>* remembered_answer(const std::string& name);
void remember_answer(std::string name, std::shared_ptr<const StoredRow> row);

}  // namespace data::detail

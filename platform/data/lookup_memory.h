#pragma once

// What fetches answered inside a LookupScope on this thread; internal to the
// data layer (the file manager's Fetch and FetchMany).

#include <memory>
#include <string>
#include <vector>

#include "platform/data/file_manager.h"

namespace data::detail {

// Inside a LookupScope on this thread.
bool remembering();

// A text naming one fetch: the manager, the key and each value with its kind.
std::string lookup_name(const FileManager* manager, const Key* key,
                        const std::vector<Value>& values);

// The answer remembered under `name` (the row, or null when there is none),
// or nothing when the fetch was not made in this scope.
const std::shared_ptr<const StoredRow>* remembered_answer(const std::string& name);
void remember_answer(std::string name, std::shared_ptr<const StoredRow> row);

}  // namespace data::detail

#pragma once

#include <string_view>
#include <vector>

#include "platform/data/errors.h"
#include "platform/data/file_manager.h"
#include "platform/data/relation_manager.h"
#include "suite/kd70/dictionary.h"
#include "suite/kd70/records.h"

namespace kd70 {

namespace detail {
const data::Table& TableOf(std::string_view prefix);
std::vector<data::FileManager*> RelatedOf(std::string_view prefix);
}  // namespace detail

// The file manager of each table, reading and writing this thread's buffer
// (the same record as kd70::RSO): kd70::Access().RSO.Fetch("RSO:RSOLLAVE").
struct FileManagers {
#define KD70_DECLARE_FILE(PREFIX, RECORD)            \
  data::FileManager PREFIX{detail::TableOf(#PREFIX), \
                           [] { return static_cast<void*>(&kd70::PREFIX); }};
  KD70_TABLES(KD70_DECLARE_FILE)
#undef KD70_DECLARE_FILE
};

// Built on first use, shared by every thread.
FileManagers& Access();

// The relation manager of each table: opens it with the tables related to it
// and applies the relations' rules on delete and key changes.
struct RelationManagers {
#define KD70_DECLARE_RELATE(PREFIX, RECORD) \
  data::RelationManager PREFIX{Access().PREFIX, Dictionary(), detail::RelatedOf(#PREFIX)};
  KD70_TABLES(KD70_DECLARE_RELATE)
#undef KD70_DECLARE_RELATE
};

RelationManagers& Relate();

// Every file manager of the suite, e.g. to give them all one error handler.
const std::vector<data::FileManager*>& AllFileManagers();
// By table prefix (case-insensitive); null when there is none.
data::FileManager* FindFileManager(std::string_view prefix);

// SetErrors on every file manager of the suite.
void SetErrorsOnAll(data::ErrorReporter* reporter);

}  // namespace kd70

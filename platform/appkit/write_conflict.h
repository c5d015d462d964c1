#pragma once

#include <string_view>
#include <vector>

#include "platform/appkit/error_class.h"
#include "platform/data/file_manager.h"
#include "platform/data/value.h"

namespace appkit {

// What a window does when its write was refused because another window,
// thread or program changed or deleted the row since the window read it
// (kChangedElsewhere, kDeletedElsewhere). The user is told so and, for a row
// changed elsewhere, chooses: reload the row as stored, with the fields the
// user changed kept over it (and named when the other side changed them too),
// or go back to the window as it was left. Nothing is written here and
// nothing the user typed is dropped without being asked.
class WriteConflict {
 public:
  enum class Write { kChange, kDelete };
  enum class Outcome {
    kReloaded,  // the buffer holds the stored row (with the user's changes); writes go to its
                // version
    kBack,      // nothing changed: the buffer keeps what the user typed
    kGone,      // the row no longer exists; nothing changed
  };

  // `read`: the record as the window read it, the base the user's changes are
  // measured from; it becomes the stored row on a reload. The buffer holds
  // what the user typed. Messages go through `errors` when given.
  static Outcome Resolve(data::FileManager& file, Write write, std::vector<data::Value>& read,
                         const ErrorClass* errors, std::string_view caption);
  // The buffer's values, one per field: a `read` base.
  static std::vector<data::Value> ValuesOf(const data::FileManager& file);
};

}  // namespace appkit

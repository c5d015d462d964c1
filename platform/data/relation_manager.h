#pragma once

#include <vector>

#include "platform/data/dictionary.h"
#include "platform/data/errors.h"
#include "platform/data/file_manager.h"

namespace data {

// A table with the tables related to it, as a window opens them, and the
// relations' rules applied when its rows are deleted or their keys change.
// One relation manager serves every thread; open counts are per thread.
class RelationManager {
 public:
  // `related`: the file managers of the tables opened with this one.
  RelationManager(FileManager& file, const Dictionary& dictionary,
                  std::vector<FileManager*> related = {});

  FileManager& file() const { return file_; }

  // Opens the file and its related files (each counted per thread); Close
  // undoes one Open. Closing more often than opening is harmless.
  Level Open();
  Level Close();
  bool IsOpen() const;

  // Deletes the buffer's row in one transaction (under a savepoint inside the
  // caller's), first applying every relation's delete rule to its child rows
  // (cascading further down). A restricting relation with rows refuses it:
  // kRestricted, nothing deleted.
  Level Delete();
  // Updates the buffer's row (FileManager::Update) in one transaction; when
  // its key fields changed, each relation's update rule is applied first.
  Level Update();

 private:
  FileManager& file_;
  const Dictionary& dictionary_;
  std::vector<FileManager*> related_;
};

}  // namespace data

#pragma once

#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/atomic_file.h"
#include "platform/runtime/file_lock.h"

namespace rt {

// A settings file of "[Section]" headers and "key=value" lines, read and written
// the way the desk's settings files have always behaved:
// - section and key names compare without regard to case (accented letters too)
//   and without the blanks around them; a value loses the blanks around it and one
//   pair of surrounding quotes ("..." or '...') when read;
// - lines starting with ";" or "#" are comments; they, blank lines, unknown lines,
//   the order of everything and the file's line endings (LF or CR LF) are kept;
// - where a name appears twice, its first appearance counts; keys above the first
//   section belong to no section and are never found;
// - reading a missing file gives the defaults; the first write creates the file
//   (its folder must exist); a file that exists but cannot be read also reads as
//   the defaults, and changes to it are refused rather than written over it;
// - every read sees what was last saved, by this object or anyone else, because
//   the file is read again whenever it has changed on disk.
// Every change is saved at once, atomically (see write_file_atomically): a crash
// leaves the old file or the new one, never part of one. One object may be used
// from several threads. Each change reads, changes and saves the file under a
// FileLock on it (on the file itself: nothing is added beside it), so changes
// made at the same time by other objects or other processes are all kept. A
// file this class creates is readable and writable by its owner only.
class IniFile {
 public:
  explicit IniFile(std::filesystem::path path, BeforeReplace before_replace = {});

  const std::filesystem::path& path() const { return path_; }

  std::string get(std::string_view section, std::string_view key,
                  std::string_view fallback = {}) const;
  bool has_key(std::string_view section, std::string_view key) const;
  // Names as spelt in the file, in file order, each once.
  std::vector<std::string> sections() const;
  std::vector<std::string> keys(std::string_view section) const;

  // Changes an existing key in place, or adds the key at the end of its section,
  // or adds the section at the end of the file. False, with `error` set, when a
  // name or value cannot be written (a line break, a section name with "]", a key
  // with "=" or starting with "[", ";" or "#") or the file cannot be saved.
  bool set(std::string_view section, std::string_view key, std::string_view value,
           std::string* error = nullptr);
  // Removing what is not there succeeds and writes nothing.
  bool remove_key(std::string_view section, std::string_view key, std::string* error = nullptr);
  // Removes the header and every line up to the next section.
  bool remove_section(std::string_view section, std::string* error = nullptr);

 private:
  struct Content {
    std::vector<std::string> lines;
    bool crlf = false;
    bool bom = false;
    bool final_newline = true;
  };
  struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const Stamp& other) const;
  };

  enum class IfMissing { kCreate, kNothingToDo };
  // Reads, edits and saves the file under mutex_ and the writers' lock. `edit`
  // answers false when it changed nothing: nothing is saved then.
  bool change(IfMissing missing, const std::function<bool(Content&)>& edit, std::string* error);

  // All three expect mutex_ held. Writers read, change and save under the file's
  // lock, so changes of other objects and processes are never lost.
  std::optional<FileLock> lock_writers(std::string* error) const;
  // The file as it stands; null (with `why`) when it exists but cannot be read.
  const Content* current(std::string* why = nullptr) const;
  bool save(const Content& content, FileLock& lock, std::string* error);

  std::filesystem::path path_;
  BeforeReplace before_replace_;
  mutable std::mutex mutex_;
  mutable Content cache_;
  mutable Stamp cache_stamp_;
  mutable bool cache_valid_ = false;
  // False while the file is so fresh that a later save could carry the same
  // stamp; the file is then read again on every access.
  mutable bool cache_settled_ = false;
};

}  // namespace rt

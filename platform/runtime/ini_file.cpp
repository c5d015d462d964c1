/*
 * Reads and edits an INI file as a list of text lines, so that comments, blank lines and the
 * spelling of keys outlast a change made elsewhere in the file. Readers take their answers from
 * current(), which parses the file again unless its stamp shows the cached lines still hold. Edits
 * go through change(), which locks out other writers, reads, lets a callback alter a copy of the
 * lines, and has save() replace the file. The mutex guards the cache between threads, while the
 * file lock orders the writers.
 */
#include "platform/runtime/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "platform/runtime/file_lock.h"
#include "platform/runtime/text.h"

namespace rt {
namespace {

// Taken off before the lines are split, since a first line starting with these bytes would not be
// seen as a "[Section]" header; save() puts it back.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool same_name(std::string_view a, std::string_view b) {
  return upper(trim(a)) == upper(trim(b));
}

// The name of a "[Section]" line.
std::optional<std::string_view> section_of(std::string_view line) {
  // Text after the bracket is ignored: "[Red] x" names "Red". A line with no closing bracket is no
  // header and may still count as a key line.
  const auto t = trim(line);
  if (!t.starts_with('[')) {
    return std::nullopt;
  }
  const auto close = t.find(']');
  if (close == std::string_view::npos) {
    return std::nullopt;
  }
  return trim(t.substr(1, close - 1));
}

bool is_comment(std::string_view line) {
  const auto t = trim(line);
  return t.starts_with(';') || t.starts_with('#');
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// Comments and headers are ruled out first, so ";a=b" and "[a=b]" are not keys. The split is at
// the first "=": "url=a=b" has the value "a=b". The result points into `line` and must not outlive
// it or a change to it.
std::optional<KeyLine> key_of(std::string_view line) {
  if (is_comment(line) || section_of(line)) {
    return std::nullopt;
  }
  const auto eq = line.find('=');
  if (eq == std::string_view::npos || trim(line.substr(0, eq)).empty()) {
    return std::nullopt;
  }
  return KeyLine{trim(line.substr(0, eq)), trim(line.substr(eq + 1))};
}

// Takes off one matching pair only; a single quote character alone is shorter than two and stays.
std::string_view unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Lines [begin, end) of a section's body; begin is the line after its header.
struct Span {
  std::size_t header = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The first header with that name wins, and the body runs to the next header or the end of the
// file. With the lines "[A]", "x=1", "", "[B]", section A gives {0, 1, 3}, so the blank line
// belongs to A.
std::optional<Span> find_section(const std::vector<std::string>& lines, std::string_view name) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto found = section_of(lines[i]);
    if (found && same_name(*found, name)) {
      std::size_t end = i + 1;
      while (end < lines.size() && !section_of(lines[end])) {
        ++end;
      }
      return Span{i, i + 1, end};
    }
  }
  return std::nullopt;
}

// The index returned counts from the start of the file, not of the section; with duplicate keys
// the first one wins.
std::optional<std::size_t> find_key(const std::vector<std::string>& lines, const Span& span,
                                    std::string_view key) {
  for (std::size_t i = span.begin; i < span.end; ++i) {
    const auto found = key_of(lines[i]);
    if (found && same_name(found->key, key)) {
      return i;
    }
  }
  return std::nullopt;
}

bool has_line_break(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

// Returns an empty string when all three will read back as the same kind of line. A "]" would end
// the header early, a "=" would cut the key short, a leading "[", ";" or "#" would turn the key
// line into something else, and a line break would start a new line.
std::string check_names(std::string_view section, std::string_view key, std::string_view value) {
  if (trim(section).empty() || has_line_break(section) ||
      section.find(']') != std::string_view::npos) {
    return "Nombre de sección no válido: \"" + std::string(section) + "\"";
  }
  const auto k = trim(key);
  if (k.empty() || has_line_break(key) || key.find('=') != std::string_view::npos ||
      k.starts_with('[') || k.starts_with(';') || k.starts_with('#')) {
    return "Nombre de clave no válido: \"" + std::string(key) + "\"";
  }
  if (has_line_break(value)) {
    return "Un valor no puede tener saltos de línea (clave \"" + std::string(key) + "\")";
  }
  return {};
}

// The result is false in every case, so a failing caller can report and return in one statement.
bool report(std::string* error, std::string message) {
  if (error != nullptr) {
    *error = std::move(message);
  }
  return false;
}

// The whole file into `text`; false, with `why`, when it cannot be read. A
// file gone since it was seen reads as empty, as a missing file does.
bool read_whole(const std::filesystem::path& path, std::string& text, std::string* why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return errno == ENOENT || report(why, std::strerror(errno));
  }
  char chunk[8192];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) {
      break;
    }
    if (got < 0) {
      // A signal interrupted the read before any data came; it is simply tried again.
      if (errno == EINTR) {
        continue;
      }
      // Saved first, because close() may overwrite errno.
      const int err = errno;
      ::close(fd);
      return report(why, std::strerror(err));
    }
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return true;
}

}  // namespace

// A file replaced by rename shows up as another inode, and the change time moves even when a
// program sets the modification time back.
bool IniFile::Stamp::operator==(const Stamp& other) const {
  return exists == other.exists && device == other.device && inode == other.inode &&
         size == other.size && modified.tv_sec == other.modified.tv_sec &&
         modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
         changed.tv_nsec == other.changed.tv_nsec;
}

IniFile::IniFile(std::filesystem::path path, BeforeReplace before_replace)
    : path_(std::move(path)), before_replace_(std::move(before_replace)) {}

// The caller holds mutex_ and uses the pointer only while holding it, since a later call may
// refill the cache behind it. Null means the read failed; a missing file gives empty content
// instead.
const IniFile::Content* IniFile::current(std::string* why) const {
  Stamp stamp;
  struct stat st {};
  // The stamp is taken before the reading. If the file changes in between, the cache holds an
  // older stamp and the next call reads again; the other way round, old lines could be kept under
  // a new stamp.
  if (::stat(path_.c_str(), &st) == 0) {
    stamp = Stamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
  }
  if (cache_valid_ && cache_settled_ && stamp == cache_stamp_) {
    return &cache_;
  }
  std::string text;
  if (stamp.exists && !read_whole(path_, text, why)) {
    // Nothing is kept from a read that failed: a later save must not take it
    // for an empty file and write the settings away.
    cache_valid_ = false;
    return nullptr;
  }
  Content content;
  if (text.starts_with(kBom)) {
    content.bom = true;
    text.erase(0, kBom.size());
  }
  // One CRLF anywhere makes save() end every line that way, so a file with mixed endings comes out
  // uniform.
  content.crlf = text.find("\r\n") != std::string::npos;
  // Empty text counts as ending in a newline, so the first lines put into a new file get one too.
  content.final_newline = text.empty() || text.back() == '\n';
  std::size_t start = 0;
  while (start < text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) {
      end = text.size();
    }
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    content.lines.push_back(std::move(line));
    // For "a\n" this moves start to 2, the size of the text, so the final newline adds no empty
    // line.
    start = end + 1;
  }
  cache_ = std::move(content);
  cache_stamp_ = stamp;
  cache_valid_ = true;
  // A save within the same clock tick could leave an identical stamp, so a file
  // younger than this is not trusted from the cache.
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto modified = std::chrono::seconds{stamp.modified.tv_sec} +
                        std::chrono::nanoseconds{stamp.modified.tv_nsec};
  // A file read one second after it was modified is read again at the next call; one read three
  // seconds after is kept until its stamp changes. A modification time in the future never counts
  // as settled.
  cache_settled_ = !stamp.exists || now - modified > std::chrono::seconds{2};
  return &cache_;
}

std::optional<FileLock> IniFile::lock_writers(std::string* error) const {
  std::string why;
  auto lock = FileLock::acquire(path_, &why);
  if (!lock) {
    report(error, "No se pudo guardar " + path_.string() + ": " + why);
  }
  return lock;
}

// The lock parameter makes the caller hold the writers' lock across both its read and this write.
bool IniFile::save(const Content& content, FileLock& lock, std::string* error) {
  const std::string_view eol = content.crlf ? "\r\n" : "\n";
  std::string text;
  if (content.bom) {
    text += kBom;
  }
  for (std::size_t i = 0; i < content.lines.size(); ++i) {
    text += content.lines[i];
    // Without a final newline in the original, lines "a" and "b" are written as "a\nb", so an edit
    // does not add one by itself.
    if (i + 1 < content.lines.size() || content.final_newline) {
      text += eol;
    }
  }
  std::string why;
  if (!write_file_atomically(path_, text, lock, &why, before_replace_)) {
    return report(error, "No se pudo guardar " + path_.string() + ": " + why);
  }
  // The next read sees the new stamp and rereads; the content is already known.
  cache_valid_ = false;
  return true;
}

// An unreadable file, a missing section and a missing key all give the fallback, but a key with
// nothing after its "=" gives an empty string.
std::string IniFile::get(std::string_view section, std::string_view key,
                         std::string_view fallback) const {
  std::lock_guard lock(mutex_);
  const Content* read = current();
  if (read == nullptr) {
    return std::string(fallback);
  }
  const Content& content = *read;
  const auto span = find_section(content.lines, section);
  if (!span) {
    return std::string(fallback);
  }
  const auto at = find_key(content.lines, *span, key);
  if (!at) {
    return std::string(fallback);
  }
  // The dereference holds because find_key() returns only lines that key_of() accepts. The text is
  // copied, as the view points into the cache.
  return std::string(unquote(key_of(content.lines[*at])->value));
}

// Tells a key with an empty value from a missing one, which get() with an empty fallback cannot.
bool IniFile::has_key(std::string_view section, std::string_view key) const {
  std::lock_guard lock(mutex_);
  const Content* read = current();
  if (read == nullptr) {
    return false;
  }
  const Content& content = *read;
  const auto span = find_section(content.lines, section);
  return span && find_key(content.lines, *span, key).has_value();
}

// Names come in file order, a repeated one once, in its first spelling.
std::vector<std::string> IniFile::sections() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  const Content* read = current();
  if (read == nullptr) {
    return names;
  }
  for (const auto& line : read->lines) {
    const auto name = section_of(line);
    if (!name) {
      continue;
    }
    bool seen = false;
    for (const auto& known : names) {
      seen = seen || same_name(known, *name);
    }
    if (!seen) {
      names.emplace_back(*name);
    }
  }
  return names;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  const Content* read = current();
  if (read == nullptr) {
    return names;
  }
  const Content& content = *read;
  const auto span = find_section(content.lines, section);
  if (!span) {
    return names;
  }
  for (std::size_t i = span->begin; i < span->end; ++i) {
    const auto found = key_of(content.lines[i]);
    if (!found) {
      continue;
    }
    bool seen = false;
    for (const auto& known : names) {
      seen = seen || same_name(known, found->key);
    }
    if (!seen) {
      names.emplace_back(found->key);
    }
  }
  return names;
}

bool IniFile::change(IfMissing missing, const std::function<bool(Content&)>& edit,
                     std::string* error) {
  std::lock_guard lock(mutex_);
  // Nothing can be removed from a missing file, so this succeeds without taking the writers' lock.
  if (missing == IfMissing::kNothingToDo && !std::filesystem::exists(path_)) {
    return true;
  }
  auto writers = lock_writers(error);
  if (!writers) {
    return false;
  }
  std::string why;
  // Read only after the lock is held, so the edit starts from what the last writer left and does
  // not undo it.
  const Content* read = current(&why);
  if (read == nullptr) {
    return report(error, "No se pudo leer " + path_.string() + ": " + why);
  }
  // The edit works on a copy: if the save fails, the cache still matches the file.
  Content content = *read;
  // An edit that returns false changed nothing, which is success without writing.
  return !edit(content) || save(content, *writers, error);
}

bool IniFile::set(std::string_view section, std::string_view key, std::string_view value,
                  std::string* error) {
  // Checked before any lock is taken or the file is touched.
  if (auto bad = check_names(section, key, value); !bad.empty()) {
    return report(error, std::move(bad));
  }
  return change(
      IfMissing::kCreate,
      [&](Content& content) {
        auto& lines = content.lines;
        const auto span = find_section(lines, section);
        if (!span) {
          // Sets the new section apart with a blank line, unless the file is empty or already ends
          // in one.
          if (!lines.empty() && !trim(lines.back()).empty()) {
            lines.emplace_back();
          }
          lines.push_back("[" + std::string(trim(section)) + "]");
          lines.push_back(std::string(trim(key)) + "=" + std::string(value));
          content.final_newline = true;
          return true;
        }
        if (const auto at = find_key(lines, *span, key)) {
          // Keep the key as the file spells it; only the value changes.
          lines[*at] = std::string(key_of(lines[*at])->key) + "=" + std::string(value);
          return true;
        }
        // After the section's last non-blank line, so a blank line before the
        // next section stays where it is.
        std::size_t insert_at = span->end;
        // With "[A]", "x=1", "", "[B]" this goes from 3 back to 2, so the new key follows "x=1"
        // and the blank line stays before "[B]". In a section with only blank lines it stops right
        // under the header.
        while (insert_at > span->begin && trim(lines[insert_at - 1]).empty()) {
          --insert_at;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at),
                     std::string(trim(key)) + "=" + std::string(value));
        // True when the new line became the last of the file; it then gets a newline even if the
        // old last line had none.
        if (insert_at == lines.size() - 1) {
          content.final_newline = true;
        }
        return true;
      },
      error);
}

// A missing section or key makes the edit return false, so the call succeeds and the file is not
// rewritten.
bool IniFile::remove_key(std::string_view section, std::string_view key, std::string* error) {
  return change(
      IfMissing::kNothingToDo,
      [&](Content& content) {
        const auto span = find_section(content.lines, section);
        const auto at = span ? find_key(content.lines, *span, key) : std::nullopt;
        if (!at) {
          return false;
        }
        content.lines.erase(content.lines.begin() + static_cast<std::ptrdiff_t>(*at));
        return true;
      },
      error);
}

bool IniFile::remove_section(std::string_view section, std::string* error) {
  return change(
      IfMissing::kNothingToDo,
      [&](Content& content) {
        const auto span = find_section(content.lines, section);
        if (!span) {
          return false;
        }
        // Everything up to the next header goes, including comments and blank lines just above
        // that header.
        content.lines.erase(content.lines.begin() + static_cast<std::ptrdiff_t>(span->header),
                            content.lines.begin() + static_cast<std::ptrdiff_t>(span->end));
        return true;
      },
      error);
}

}  // namespace rt

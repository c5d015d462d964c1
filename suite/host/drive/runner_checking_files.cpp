// The checking commands about files: their lines, bytes, line ends and
// encoding, and the messages the mail service left in the outbox.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "suite/host/drive/file_text.h"
#include "suite/host/drive/outbox_reader.h"
#include "suite/host/drive/runner.h"
#include "suite/host/drive/sign_in_globals.h"

namespace host::drive {
namespace {

// Binary mode keeps the line ends as they are on disk, which the bytes and line-ends checks depend
// on. A file that cannot be opened gives nullopt, while an empty file gives an empty text, so the
// two are told apart.
std::optional<std::string> FileBytesOf(const std::string& path) {
  std::ifstream file{path, std::ios::binary};
  if (!file) {
    return std::nullopt;
  }
  return std::string{std::istreambuf_iterator<char>(file), {}};
}

}  // namespace

// Handles no-file and file first and treats what is left as outbox. The last word is the expected
// value in the file and outbox forms.
Runner::Outcome Runner::ExpectFile(const Command& c) {
  const auto& a = c.args;
  const std::string& what = a[0].text;
  const std::string& expected = a.back().text;
  if (what == "no-file") {
    std::error_code error;
    if (!std::filesystem::exists(a[1].text, error)) {
      return {};
    }
    return "expected no file " + a[1].text + "\nfound:    the file is there";
  }
  if (what == "file") {
    const std::optional<std::string> bytes = FileBytesOf(a[1].text);
    if (!bytes) {
      return "expected the file " + a[1].text + " to hold \"" + expected +
             "\"\nfound:    no such file";
    }
    // Four words name a property of the file, as in file, path, encoding, value. With three words
    // the file's lines are compared.
    const std::string property = a.size() == 4 ? a[2].text : "lines";
    std::string found;
    if (property == "bytes") {
      // The script's hex digits are decoded and the comparison is made on bytes, so the way the
      // digits are spelled does not decide the result. For the report both sides are written out
      // again by the same function, which makes them easy to compare.
      const std::optional<std::string> wanted = FromHex(expected);
      if (!wanted) {
        return "expect file bytes takes pairs of hex digits (\"48 6f 0d 0a\"), not \"" + expected +
               "\"";
      }
      found = Hex(*bytes);
      return *bytes == *wanted ? Outcome{} : Mismatch(Hex(*wanted), found);
    }
    if (property == "line-ends") {
      found = LineEndsOf(*bytes);
    } else if (property == "encoding") {
      found = EncodingOf(*bytes);
    } else {
      found = JoinedLines(TextLines(*bytes));
    }
    return found == expected ? Outcome{} : Mismatch(expected, found);
  }
  // outbox
  const std::filesystem::path folder = OutboxFolder(SignInGlobal("GLO.CIAUSR").value_or(""));
  const std::vector<std::filesystem::path> messages = OutboxMessages(folder);
  // Two words ask for the number of messages, as in outbox 2. Longer forms give a message number,
  // a part and the expected text.
  if (a.size() == 2) {
    const std::string found = std::to_string(messages.size());
    return found == expected ? Outcome{}
                             : Mismatch(expected, found) + "\nin the outbox " + folder.string();
  }
  const int number = std::stoi(a[1].text);
  // Messages are counted from 1, so the range is checked before one is subtracted for the index.
  // With two messages 1 and 2 are accepted, while 0 and 3 are reported with the count that was
  // found.
  if (number < 1 || number > static_cast<int>(messages.size())) {
    return "expected message " + a[1].text + " of the outbox " + folder.string() +
           "\nfound:    " + std::to_string(messages.size()) + " messages";
  }
  const std::optional<ReadMessage> message = ReadOutboxMessage(messages[number - 1]);
  if (!message) {
    return "the message " + messages[number - 1].string() + " could not be read";
  }
  const std::string& part = a[2].text;
  // A part name other than these four selects the body, whose lines are joined for the comparison.
  const std::string found = part == "to"        ? message->to
                            : part == "cc"      ? message->cc
                            : part == "from"    ? message->from
                            : part == "subject" ? message->subject
                                                : JoinedLines(TextLines(message->body));
  return found == expected ? Outcome{} : Mismatch(expected, found);
}

}  // namespace host::drive

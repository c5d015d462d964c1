#pragma once

#include <string>

namespace sqldb {

// What kind of failure an engine reported, so callers can react without
// knowing either engine's codes.
enum class ErrorKind {
  kNone,
  kDuplicateKey,  // a unique key already holds the value
  kConstraint,    // another constraint (not null, check, foreign key)
  kConnection,    // the database cannot be reached or the connection was lost
  kBusy,          // locked by another connection longer than the busy timeout
  kSyntax,        // the statement is not valid SQL or names an unknown object
  kBadValue,      // a bound value the engine cannot take (e.g. a text with NUL)
  kOther,
  kCancelled,  // stopped by interrupt() while it ran
};

// A failure with the engine's own code and text: SQLite's extended result code
// as a number ("2067"), PostgreSQL's SQLSTATE ("23505").
struct Error {
  ErrorKind kind = ErrorKind::kNone;
  std::string code;
  std::string text;

  explicit operator bool() const { return kind != ErrorKind::kNone; }
  void clear() { *this = Error{}; }
};

}  // namespace sqldb

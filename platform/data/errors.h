#pragma once

#include <string>
#include <string_view>

namespace data {

// What a caller does after an operation: the levels of the class library.
enum class Level : int {
  kBenign = 0,   // all well
  kUser = 1,     // the user is asked or told; the operation did not happen
  kProgram = 2,  // a fault of the program (an unknown label, a bad call)
  kFatal = 3,    // the operation failed; the window does not go on with it
  kCancel = 4,   // the user chose not to go on
  kNotify = 5,   // not an error as such: no record found, the end of a view
};

enum class ErrorCode : int {
  kNone = 0,
  kNotFound = 33,          // no record with that key
  kNotOpen = 37,           // the database cannot be opened
  kDuplicateKey = 40,      // a unique key already holds the value
  kRestricted = 47,        // a delete or key change refused by a relation's rule
  kBadValue = 48,          // a value the database cannot store
  kUnknownField = 49,      // a label, key or column the dictionary does not know
  kTooLong = 50,           // a text longer than its field
  kNotANumber = 51,        // not a whole number, or one outside its field's range
  kBadDate = 52,           // not a calendar date the database can keep
  kBadTime = 53,           // not a time of day
  kBadText = 54,           // bytes that are no UTF-8 characters, or a NUL
  kChangedElsewhere = 55,  // the row was changed by another window, thread or program
  kDeletedElsewhere = 56,  // the row was deleted by another window, thread or program
  kConnectionLost = 90,    // the database went away during the operation
  kDatabase = 91,          // any other error the engine reported
};

// The message for a code, in the users' language ("Registro no encontrado").
std::string_view message_of(ErrorCode code);

// A write refused because the row is no longer as this thread read it.
inline bool is_conflict(ErrorCode code) {
  return code == ErrorCode::kChangedElsewhere || code == ErrorCode::kDeletedElsewhere;
}

// A file or database error, as the error handler is told of it.
struct FileError {
  std::string file;  // the table's name, "RSOS"
  ErrorCode code = ErrorCode::kNone;
  std::string message;      // message_of(code), or what a refused value needs
  std::string engine_code;  // the engine's code ("2067", "23505"); empty when not from the engine
  std::string engine_text;  // the engine's text
  std::string sql;          // the statement that failed, when one did

  explicit operator bool() const { return code != ErrorCode::kNone; }
};

// The error handler in force for a file manager (SetErrors). The class
// library's error class implements it; it decides what the user sees and
// returns the level the caller is to act on.
class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  virtual Level ReportFileError(const FileError& error) = 0;
};

// The last file error on this thread (kNone after an operation that went
// well), whether or not it was reported.
const FileError& last_error();
void set_last_error(FileError error);
void clear_last_error();

}  // namespace data

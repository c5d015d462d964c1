#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/sql/connection.h"

namespace bench {

// What a Qt program would pick to show the same requests: a QSqlQueryModel
// over the request browse's statement (without the page's LIMIT: the model
// fetches as the view scrolls), on Qt's own driver for the engine, and its
// first 30 rows read cell by cell as a view reads them.
class QtReference {
 public:
  // Null when Qt's driver cannot open `target` (the reason is printed).
  static std::unique_ptr<QtReference> Open(sqldb::Engine engine, const std::string& target);
  ~QtReference();
  QtReference(const QtReference&) = delete;
  QtReference& operator=(const QtReference&) = delete;

  // Runs `sql` into the model and reads `rows` rows of every column; the
  // rows read, or nothing when the statement failed (error() says why).
  std::optional<int> FirstRows(const std::string& sql, int rows);
  std::string error() const;

 private:
  struct Parts;
  explicit QtReference(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace bench

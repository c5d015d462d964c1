/*
 * Times nothing itself: it opens a separately named Qt connection, runs statements through one
 * model on it and pulls the cells out as text. The model and connection live together in one
 * object, so error() describes the latest FirstRows call and must be read before the next one
 * replaces the query.
 */
#include "bench/qt_reference.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QVariant>
#include <atomic>
#include <cstdio>

#include "platform/sql/engines.h"

namespace bench {
namespace {

// Built on first use and shared by later calls. QCoreApplication keeps references to argc and
// argv, so these are static to outlive it.
QCoreApplication& Application() {
  static int argc = 1;
  static char name[] = "zorva_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication application{argc, argv};
  return application;
}

}  // namespace

struct QtReference::Parts {
  QString name;
  QSqlDatabase database;
  QSqlQueryModel model;
};

QtReference::QtReference(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

// Qt needs every query and QSqlDatabase copy on a connection gone before removeDatabase, so the
// model and handle are destroyed first. The name is copied out because it dies with them.
QtReference::~QtReference() {
  parts_->model.clear();
  parts_->database.close();
  const QString name = parts_->name;
  parts_.reset();
  QSqlDatabase::removeDatabase(name);
}

std::unique_ptr<QtReference> QtReference::Open(sqldb::Engine engine, const std::string& target) {
  Application();
  static std::atomic<int> opened{0};
  auto parts = std::make_unique<Parts>();
  // Adding a connection under a name already in use would replace the earlier one, so the counter
  // gives each its own.
  parts->name = QString::fromStdString("reference" + std::to_string(++opened));
  const bool sqlite = engine == sqldb::Engine::kSqlite;
  parts->database = QSqlDatabase::addDatabase(sqlite ? "QSQLITE" : "QPSQL", parts->name);
  if (sqlite) {
    parts->database.setDatabaseName(QString::fromStdString(target));
  } else {
    // Qt's driver passes its connect options on to libpq as they stand.
    parts->database.setConnectOptions(QString::fromStdString(target));
  }
  if (!parts->database.open()) {
    std::fprintf(stderr, "bench: Qt cannot open %s: %s\n", target.c_str(),
                 parts->database.lastError().text().toStdString().c_str());
    return nullptr;
  }
  if (sqlite) {
    // The browse's condition calls YEAR(), which every SQLite connection of
    // the desk registers; Qt's connection is given the same function.
    const QVariant handle = parts->database.driver()->handle();
    // data() points at the variant's stored pointer, hence the extra dereference; the type name is
    // checked before that cast is made.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0 ||
        sqldb::detail::register_sqlite_functions(*static_cast<void* const*>(handle.data())) != 0) {
      std::fprintf(stderr, "bench: YEAR() cannot be given to Qt's SQLite connection\n");
      return nullptr;
    }
  }
  return std::unique_ptr<QtReference>(new QtReference(std::move(parts)));
}

std::optional<int> QtReference::FirstRows(const std::string& sql, int rows) {
  parts_->model.setQuery(QSqlQuery(QString::fromStdString(sql), parts_->database));
  if (parts_->model.lastError().isValid()) {
    return std::nullopt;
  }
  const int columns = parts_->model.columnCount();
  int read = 0;
  for (int row = 0; row < rows; ++row) {
    // The model may hold only part of the result, so rowCount() can grow with each fetch. With 30
    // rows asked and 12 in the result, row 12 ends the loop and 12 is returned.
    while (row >= parts_->model.rowCount() && parts_->model.canFetchMore()) {
      parts_->model.fetchMore();
    }
    if (row >= parts_->model.rowCount()) {
      break;
    }
    for (int column = 0; column < columns; ++column) {
      const QVariant cell = parts_->model.data(parts_->model.index(row, column));
      (void)cell.toString();
    }
    ++read;
  }
  return read;
}

std::string QtReference::error() const {
  return parts_->model.lastError().text().toStdString();
}

}  // namespace bench

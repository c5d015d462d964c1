#include "suite/kd70/module.h"

#include <atomic>
#include <mutex>
#include <string>

#include "platform/runtime/clock.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"
#include "suite/kd70/schema.h"

namespace kd70 {
namespace {

std::atomic<data::ErrorReporter*> given_errors{nullptr};
// The year whose indexes were last made; 0 before the first time.
std::atomic<int> served_year{0};
std::mutex year_mutex;

data::Level Fail(data::ErrorCode code, std::string text) {
  data::FileError error;
  error.file = "KD70";
  error.code = code;
  error.message = std::string{data::message_of(code)};
  error.engine_text = std::move(text);
  // Any table's manager carries the handler in force; RSO is always there.
  return Access().RSO.Report(std::move(error), data::Level::kFatal);
}

data::Level Prepare(int year) {
  sqldb::Error error;
  sqldb::Connection* connection = sqldb::thread_connection(&error);
  if (connection == nullptr) {
    return Fail(data::ErrorCode::kNotOpen,
                error.code.empty() ? error.text : error.code + ": " + error.text);
  }
  std::string message;
  if (!EnsureSchema(*connection, year, message)) {
    return Fail(data::ErrorCode::kDatabase, message);
  }
  served_year.store(year);
  return data::Level::kBenign;
}

}  // namespace

data::Level Init(data::ErrorReporter* errors, const SettingsSource* settings) {
  if (errors != nullptr) {
    given_errors.store(errors);
    SetErrorsOnAll(errors);
  }
  if (sqldb::database().empty()) {
    sqldb::set_database(DatabaseTarget(settings));
  }
  std::lock_guard lock{year_mutex};
  return Prepare(rt::today().year());
}

void Kill() {
  if (data::ErrorReporter* errors = given_errors.exchange(nullptr); errors != nullptr) {
    for (data::FileManager* file : AllFileManagers()) {
      if (file->Errors() == errors) {
        file->SetErrors(nullptr);
      }
    }
  }
  sqldb::close_thread_connection();
}

data::Level KeepCurrentYear() {
  const int year = rt::today().year();
  if (served_year.load() == year) {
    return data::Level::kBenign;
  }
  std::lock_guard lock{year_mutex};
  if (served_year.load() == year) {
    return data::Level::kBenign;
  }
  return Prepare(year);
}

}  // namespace kd70

#include "suite/kd70/module.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/runtime/clock.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"
#include "suite/kd70/search_queue_drainer.h"

namespace kd70 {
namespace {

std::atomic<data::ErrorReporter*> given_errors{nullptr};
// The year whose indexes were last made; 0 before the first time.
std::atomic<int> served_year{0};
std::mutex year_mutex;

// The search index's queue is drained in the background while the module
// is started.
std::mutex drainer_mutex;
std::unique_ptr<SearchQueueDrainer> drainer;

std::mutex progress_mutex;
Progress progress_observer;

// Tells the observer in force, if any, what the preparation is doing.
void Tell(std::string_view step) {
  std::lock_guard lock{progress_mutex};
  if (progress_observer) {
    progress_observer(step);
  }
}

// `cause` says why, in the user's words.
data::Level Fail(data::ErrorCode code, std::string_view what, std::string cause) {
  data::FileError error;
  error.code = code;
  error.message = std::string{what} + ":";
  error.engine_text = std::move(cause);
  // Any table's manager carries the handler in force; RSO is always there.
  return Access().RSO.Report(std::move(error), data::Level::kFatal);
}

data::Level Prepare(int year) {
  sqldb::Error error;
  sqldb::Connection* connection = sqldb::thread_connection(&error);
  if (connection == nullptr) {
    // The engines name the cause: the server and port, the folder, the permission.
    return Fail(data::ErrorCode::kNotOpen, data::message_of(data::ErrorCode::kNotOpen), error.text);
  }
  std::string message;
  // The search index is built once (a database from before it, a million
  // requests in some seconds): told as it goes, once a percent of each stage.
  int told_percent = -1;
  SearchIndexStage told_stage = SearchIndexStage::kFill;
  const auto searching = [&](SearchIndexStage stage, int64_t done, int64_t total) {
    const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
    if (percent != told_percent || stage != told_stage) {
      told_percent = percent;
      told_stage = stage;
      Tell((stage == SearchIndexStage::kFill
                ? "Preparando el índice de búsqueda de los requerimientos: "
                : "Ordenando las palabras del índice de búsqueda: ") +
           std::to_string(percent) + " %…");
    }
  };
  if (!EnsureSchema(*connection, year, message, searching, Tell)) {
    return Fail(data::ErrorCode::kDatabase, "No se puede preparar la base de datos", message);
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
  data::Level level;
  {
    std::lock_guard lock{year_mutex};
    level = Prepare(rt::today().year());
  }
  if (level == data::Level::kBenign) {
    std::lock_guard lock{drainer_mutex};
    if (!drainer) {
      drainer = std::make_unique<SearchQueueDrainer>();
    }
  }
  return level;
}

void Kill() {
  {
    std::lock_guard lock{drainer_mutex};
    drainer.reset();
  }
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

bool DatabaseReady() {
  return served_year.load() != 0;
}

void ObservePreparation(Progress observer) {
  std::lock_guard lock{progress_mutex};
  progress_observer = std::move(observer);
}

}  // namespace kd70

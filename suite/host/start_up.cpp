/*
 * Prepares the database on a thread of its own and publishes the state and its text under a mutex.
 * Each change is announced by an event to the window given to Tell, which then reads state() and
 * said() for itself. A failed preparation can be run again through Retry.
 */
#include "suite/host/start_up.h"

#include "platform/runtime/front_end.h"
#include "suite/kd70/module.h"

namespace host {
namespace {

// Names the start-up to the error handler, so a stop box says what failed.
constexpr std::string_view kProcedure = "Inicio del Sistema de Soporte";

}  // namespace

StartUp::StartUp(Session& session) : session_(session) {
  kd70::ObservePreparation([this](std::string_view step) { Step(std::string{step}); });
}

StartUp::~StartUp() {
  // The observer holds this object's address, so it is removed before the wait and the end of the
  // object's life.
  kd70::ObservePreparation({});
  rt::ThreadNumber thread = 0;
  {
    std::lock_guard lock{mutex_};
    thread = thread_;
  }
  rt::wait_thread_end(thread, std::chrono::minutes(10));
}

bool StartUp::Begin() {
  return StartThread(Run::kFirst);
}

void StartUp::Retry() {
  {
    // The lock ends with this block because Set takes the same mutex.
    std::lock_guard lock{mutex_};
    if (state_ != State::kFailed) {
      return;
    }
  }
  Set(State::kPreparing, {});
  StartThread(Run::kAgain);
}

bool StartUp::StartThread(Run run) {
  const rt::ThreadNumber thread = rt::start([this, run] { Prepare(run); }, kProcedureStack);
  {
    std::lock_guard lock{mutex_};
    thread_ = thread;
  }
  if (thread == 0) {
    Set(State::kFailed, "no se pudo iniciar la preparación de la base de datos");
    return false;
  }
  return true;
}

void StartUp::Prepare(Run run) {
  appkit::ErrorClass& errors = session_.errors();
  errors.SetProcedureName(kProcedure);
  // Cleared so that the cause read below comes from this run, not an earlier one.
  errors.Status().ClearLastError();
  if (run == Run::kFirst) {
    session_.Init();
  } else {
    // Session::Init acts only on its first call, so a retry takes this step instead.
    kd70::KeepCurrentYear();
  }
  const bool ready = kd70::DatabaseReady();
  std::string cause = errors.Status().LastError().file_message;
  errors.SetProcedureName();
  if (ready) {
    Set(State::kReady, {});
  } else {
    Set(State::kFailed, cause.empty() ? "la base de datos no está disponible" : std::move(cause));
  }
}

void StartUp::Set(State state, std::string said) {
  rt::WindowId told = 0;
  {
    std::lock_guard lock{mutex_};
    state_ = state;
    said_ = std::move(said);
    told = told_;
  }
  // Posted outside the lock, with the window number copied while it was held, so the mutex is not
  // held during the call.
  if (told != 0) {
    rt::post(told, rt::Event::user(kChangedEvent));
  }
}

void StartUp::Step(std::string step) {
  rt::WindowId told = 0;
  {
    std::lock_guard lock{mutex_};
    // A renewal later in the session (a browse opened in a new year) is no
    // start-up's.
    if (state_ != State::kPreparing) {
      return;
    }
    said_ = std::move(step);
    told = told_;
  }
  if (told != 0) {
    rt::post(told, rt::Event::user(kChangedEvent));
  }
}

StartUp::State StartUp::state() const {
  std::lock_guard lock{mutex_};
  return state_;
}

std::string StartUp::said() const {
  std::lock_guard lock{mutex_};
  return said_;
}

void StartUp::Tell(rt::WindowId window) {
  std::lock_guard lock{mutex_};
  // A window passes 0 when it closes, and later changes are then stored without an event.
  told_ = window;
}

}  // namespace host

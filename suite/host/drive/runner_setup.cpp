// The setup commands and the starting of procedures.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/runtime/clock.h"
#include "platform/runtime/text.h"
#include "platform/sql/thread_connection.h"
#include "suite/host/drive/runner.h"
#include "suite/host/profile.h"
#include "suite/host/session.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/sign_in.h"

namespace host::drive {
namespace {

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('|', start);
    lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) {
      return lines;
    }
    start = end + 1;
  }
}

template <std::size_t N>
std::function<void(std::string_view)> Setter(kd70::SharedText<N>& text) {
  return [&text](std::string_view value) { text = value; };
}

// What sets the sign-in global a script names ("VLX.PROCESO" or
// "VLX:PROCESO", any case); empty when there is none of that name.
std::function<void(std::string_view)> Global(std::string name) {
  for (char& c : name) {
    if (c == ':') {
      c = '.';
    }
  }
  name = rt::upper(name);
  const std::pair<const char*, std::function<void(std::string_view)>> globals[] = {
      {"VLX.USUARIO", Setter(kd70::VLX.USUARIO)},
      {"VLX.IDFUSR", Setter(kd70::VLX.IDFUSR)},
      {"VLX.APLICACION", Setter(kd70::VLX.APLICACION)},
      {"VLX.GRUPO", Setter(kd70::VLX.GRUPO)},
      {"VLX.PROCESO", Setter(kd70::VLX.PROCESO)},
      {"VLX.CNFOPCION", Setter(kd70::VLX.CNFOPCION)},
      {"VLX.OCULTAARBOL", Setter(kd70::VLX.OCULTAARBOL)},
      {"GLO.BOTON", Setter(kd70::GLO.BOTON)},
      {"GLO.CIAUSR", Setter(kd70::GLO.CIAUSR)},
  };
  for (const auto& [global, setter] : globals) {
    if (name == global) {
      return setter;
    }
  }
  return {};
}

std::string SignInRefusal(kd70::SignInResult result, const std::string& user) {
  switch (result) {
    case kd70::SignInResult::kUnknownUser:
      return "no user \"" + user + "\" in the database";
    case kd70::SignInResult::kInactive:
      return "user \"" + user + "\" is inactive";
    case kd70::SignInResult::kDatabaseError:
      return "the users table could not be read";
    default:
      return {};
  }
}

}  // namespace

Runner::Outcome Runner::Setup(const Command& c) {
  const auto& a = c.args;
  if (c.name == "sql") {
    sqldb::Error error;
    sqldb::Connection* connection = sqldb::thread_connection(&error);
    if (connection == nullptr) {
      return "the database could not be opened: " + error.text;
    }
    std::unique_ptr<sqldb::Statement> statement = connection->prepare(a[0].text);
    if (!statement) {
      return "the statement was refused: " + connection->last_error().text;
    }
    sqldb::StepResult step;
    while ((step = statement->step()) == sqldb::StepResult::kRow) {
    }
    if (step == sqldb::StepResult::kError) {
      return "the statement failed: " + statement->error().text;
    }
    return {};
  }
  if (c.name == "signin") {
    const kd70::SignInResult result =
        kd70::SignInWithoutPassword(a[0].text, surroundings_.application);
    return SignInRefusal(result, a[0].text);
  }
  if (c.name == "set") {
    const std::function<void(std::string_view)> set = Global(a[0].text);
    if (!set) {
      return "no sign-in global \"" + a[0].text +
             "\" (VLX.USUARIO, VLX.IDFUSR, VLX.APLICACION, VLX.GRUPO, VLX.PROCESO, "
             "VLX.CNFOPCION, VLX.OCULTAARBOL, GLO.BOTON, GLO.CIAUSR)";
    }
    set(a[1].text);
    return {};
  }
  if (c.name == "clock") {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    int hours = -1;
    int minutes = -1;
    int seconds = -1;
    char rest = 0;
    std::optional<rt::Date> date;
    std::optional<rt::ClockTime> time;
    if (std::sscanf(a[0].text.c_str(), "%d-%u-%u%c", &year, &month, &day, &rest) == 3) {
      date = rt::Date::from_ymd(year, month, day);
    }
    if (std::sscanf(a[1].text.c_str(), "%d:%d:%d%c", &hours, &minutes, &seconds, &rest) == 3) {
      time = rt::ClockTime::from_hms(hours, minutes, seconds);
    }
    if (!date || !time) {
      return "clock takes a date yyyy-mm-dd and a time hh:mm:ss, not \"" + a[0].text + " " +
             a[1].text + "\"";
    }
    rt::set_fixed_clock(*date, *time);
    return {};
  }
  // file-content
  std::ofstream file{a[0].text, std::ios::binary | std::ios::trunc};
  for (const std::string& line : SplitLines(a[1].text)) {
    file << line << "\n";
  }
  file.close();
  if (!file) {
    return "the file \"" + a[0].text + "\" could not be written";
  }
  return {};
}

Runner::Outcome Runner::Start(const std::string& name) {
  rt::Procedure procedure = surroundings_.find_procedure(name);
  if (!procedure) {
    return "no procedure \"" + name + "\" in the module or the sibling modules";
  }
  std::shared_ptr<Responses> responses = responses_;
  const rt::ThreadNumber thread = driver_.start(
      [procedure = std::move(procedure), responses] {
        procedure();
        std::lock_guard lock{responses->mutex};
        responses->by_thread[rt::current_thread()] = kd70::GlobalResponse;
      },
      kProcedureStack);
  if (thread == 0) {
    return "no thread could be started for \"" + name + "\"";
  }
  last_started_ = thread;
  last_was_call_ = false;
  return {};
}

Runner::Outcome Runner::Call(const Command& c) {
  rt::Procedure procedure = surroundings_.find_procedure(c.args[0].text);
  if (!procedure) {
    return "no procedure \"" + c.args[0].text + "\" in the module or the sibling modules";
  }
  // The procedure runs on the script's own thread and nothing can act on it
  // until it returns: a procedure waiting for input there would hang the
  // session, so a watchdog ends it with a report naming what it waits for.
  std::mutex mutex;
  std::condition_variable returned;
  bool done = false;
  const rt::ThreadNumber script_thread = rt::current_thread();
  std::thread watchdog([&] {
    std::unique_lock lock{mutex};
    if (returned.wait_for(lock, driver_.timeout(), [&] { return done; })) {
      return;
    }
    std::string waiting = "input";
    if (rt::Driven<rt::MirroredWindow> w = driver_.window(rt::top_window(script_thread))) {
      waiting = "window \"" + w->state.caption + "\"";
    }
    for (const rt::ShownDialog& d : driver_.dialogs()) {
      if (const auto* box = std::get_if<rt::MessageBoxRequest>(&d.dialog)) {
        waiting = "the message box \"" + box->text + "\"";
      }
    }
    Report(c, "timed out after " + std::to_string(driver_.timeout().count()) +
                  " ms: the called procedure has not returned; it waits in " + waiting +
                  "\ncall is for procedures that return by themselves; start opens a window "
                  "on a thread of its own");
    out_.flush();
    std::_Exit(1);
  });
  procedure();
  {
    std::lock_guard lock{mutex};
    done = true;
  }
  returned.notify_one();
  watchdog.join();
  last_called_response_ = kd70::GlobalResponse;
  last_was_call_ = true;
  return {};
}

}  // namespace host::drive

// The setup commands and the starting of procedures.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/runtime/clock.h"
#include "platform/sql/thread_connection.h"
#include "suite/host/drive/file_text.h"
#include "suite/host/drive/record_fields.h"
#include "suite/host/drive/runner.h"
#include "suite/host/drive/sign_in_globals.h"
#include "suite/host/session.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/sign_in.h"

namespace host::drive {
namespace {

// The result has at least one line: an empty text gives one empty line, "a||b" gives three with
// the middle one empty, and a bar at the end adds an empty last line.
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

// The request a script names for the procedure it starts.
int RequestNamed(const std::string& name) {
  const std::pair<const char*, int> requests[] = {
      {"insert", kd70::kInsertRecord}, {"change", kd70::kChangeRecord},
      {"delete", kd70::kDeleteRecord}, {"select", kd70::kSelectRecord},
      {"view", kd70::kViewRecord},
  };
  for (const auto& [word, code] : requests) {
    if (name == word) {
      return code;
    }
  }
  // Zero tells Gather that the word is not a request, and it is then read as a field's name.
  return 0;
}

// What start and call give a procedure: a request and record buffer values.
struct Handover {
  int request = 0;
  BufferValues buffers;
};

// The words after the procedure's name; empty when they can be handed over.
std::string Gather(const std::vector<Word>& a, Handover& handover) {
  // Word 0 is the procedure's name, so reading starts at 1. A request word is optional and counts
  // only without quotes; after it come pairs of field and value. For Invoices change RSO:REVISOR 7
  // the request is change and there is one pair.
  std::size_t i = 1;
  if (i < a.size() && !a[i].quoted && RequestNamed(a[i].text) != 0) {
    handover.request = RequestNamed(a[i].text);
    ++i;
  }
  std::vector<std::pair<std::string, std::string>> fields;
  for (; i + 1 < a.size(); i += 2) {
    fields.emplace_back(a[i].text, a[i + 1].text);
  }
  return GatherBuffers(fields, handover.buffers);
}

// Must run on the thread that will run the procedure, because that thread's request is the one
// being set. Start therefore calls it inside the new thread, and Call calls it directly.
void HandOver(const Handover& handover) {
  ApplyBuffers(handover.buffers);
  kd70::GlobalRequest = static_cast<uint8_t>(handover.request);
}

// A result outside the three named cases gives an empty text, which Setup passes on as success.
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

// The command's name picks the step, and what matches none of the tests is handled as file-content
// at the end. As with the checks, an empty Outcome means the step was done.
Runner::Outcome Runner::Setup(const Command& c) {
  const auto& a = c.args;
  if (c.name == "watch-assignments") {
    return WatchAssignments();
  }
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
    // The statement is stepped until it is finished, and rows it may return are dropped. Stopping
    // at the first row would leave a statement that returns rows only partly run.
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
    // The sign-in globals are tried first, then the two request globals, and a record buffer field
    // last.
    if (SetSignInGlobal(a[0].text, a[1].text)) {
      return {};
    }
    if (a[0].text == "GlobalRequest" || a[0].text == "GlobalResponse") {
      const int code = std::atoi(a[1].text.c_str());
      // Turning the number back into text and comparing it refuses words that atoi accepts in
      // part: "7x" reads as 7 and "007" as 7, but neither equals "7". The range keeps the value
      // within the uint8_t it is stored in.
      if (code < 0 || code > 255 || std::to_string(code) != a[1].text) {
        return a[0].text + " takes a number from 0 to 255, not \"" + a[1].text + "\"";
      }
      (a[0].text == "GlobalRequest" ? kd70::GlobalRequest : kd70::GlobalResponse) =
          static_cast<uint8_t>(code);
      return {};
    }
    std::optional<BufferField> field = FindBufferField(a[0].text);
    if (!field) {
      return "no sign-in global or record buffer field \"" + a[0].text +
             "\" (VLX.USUARIO, VLX.IDFUSR, VLX.APLICACION, VLX.GRUPO, VLX.PROCESO, "
             "VLX.CNFOPCION, VLX.OCULTAARBOL, GLO.BOTON, GLO.CIAUSR, GlobalRequest, "
             "GlobalResponse, RSO:REVISOR...)";
    }
    std::string why;
    std::optional<data::Value> value = FieldValue(field->field(), a[1].text, why);
    if (!value) {
      return why;
    }
    // The value goes into the file's record buffer, where a later check of the field finds it.
    field->field().set(field->file->buffer(), *value);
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
    // The extra %c catches anything after the day. "2024-05-06" fills exactly three values, but
    // "2024-05-06x" fills four and is refused. The time below is read in the same way.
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
    // Reached only when both parts are valid, so a bad time cannot leave the clock half changed.
    rt::set_fixed_clock(*date, *time);
    return {};
  }
  // file-content
  LineFormat format;
  // The words after the path and the content each adjust the format, in the order they are
  // written.
  for (std::size_t i = 2; i < a.size(); ++i) {
    ChooseFormat(a[i].text, format);
  }
  std::string why;
  const std::optional<std::string> bytes = FileBytes(SplitLines(a[1].text), format, why);
  if (!bytes) {
    return "the file \"" + a[0].text + "\" was not written: " + why;
  }
  const std::filesystem::path path{a[0].text};
  std::error_code made;
  // A bare file name has no parent folder, so there is nothing to create.
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), made);
  }
  std::ofstream file{path, std::ios::binary | std::ios::trunc};
  file << *bytes;
  // Closing writes out what is still buffered, so it comes before the test of the stream; a write
  // that fails only at this point is then reported too.
  file.close();
  if (made || !file) {
    return "the file \"" + a[0].text + "\" could not be written" +
           (made ? ": " + made.message() : std::string{});
  }
  return {};
}

// Runs the procedure on a thread of its own and returns without waiting for it to finish.
// Everything that can be refused, an unknown name or unusable fields, is checked before the thread
// is started.
Runner::Outcome Runner::Start(const Command& c) {
  const std::string& name = c.args[0].text;
  rt::Procedure procedure = surroundings_.find_procedure(name);
  if (!procedure) {
    return "no procedure \"" + name + "\" in the module or the sibling modules";
  }
  Handover handover;
  if (std::string why = Gather(c.args, handover); !why.empty()) {
    return why;
  }
  // The new thread gets its own share of the table, so the table outlives the thread's last write
  // to it.
  std::shared_ptr<Threads> threads = threads_;
  const rt::ThreadNumber thread = driver_.start(
      [procedure = std::move(procedure), threads, handover = std::move(handover), name] {
        // The values are set first, on the new thread, so the procedure finds them when it begins.
        HandOver(handover);
        {
          // The inner block frees the mutex before the procedure runs. Held any longer, it would
          // block each check that reads the table until the procedure returned.
          std::lock_guard lock{threads->mutex};
          // The thread adds its own entry under its own number. The pointers let a check read this
          // thread's globals from outside while the procedure runs.
          ThreadGlobals& mine = threads->by_thread[rt::current_thread()];
          mine.procedure = name;
          mine.request = &kd70::GlobalRequest;
          mine.response = &kd70::GlobalResponse;
        }
        procedure();
        std::lock_guard lock{threads->mutex};
        ThreadGlobals& mine = threads->by_thread[rt::current_thread()];
        // The final values are copied before the pointers are cleared, all under one lock, so a
        // check sees either the live pointers or the finished copies and never a mix.
        mine.last_request = kd70::GlobalRequest;
        mine.last_response = kd70::GlobalResponse;
        mine.request = nullptr;
        mine.response = nullptr;
        mine.returned = true;
      },
      kProcedureStack);
  if (thread == 0) {
    return "no thread could be started for \"" + name + "\"";
  }
  last_started_ = thread;
  last_was_call_ = false;
  return {};
}

// Runs the procedure on the script's own thread, so the next command waits until it is done. A
// procedure that needs the script to answer its windows belongs to Start instead.
Runner::Outcome Runner::Call(const Command& c) {
  const std::string& name = c.args[0].text;
  rt::Procedure procedure = surroundings_.find_procedure(name);
  if (!procedure) {
    return "no procedure \"" + name + "\" in the module or the sibling modules";
  }
  Handover handover;
  if (std::string why = Gather(c.args, handover); !why.empty()) {
    return why;
  }
  HandOver(handover);
  Guarded(c, "the called procedure", procedure);
  // The response is read on the same thread right after the call, before another command can
  // change it. The flag then makes expect response use this value and not the thread table.
  last_called_response_ = kd70::GlobalResponse;
  last_was_call_ = true;
  return {};
}

}  // namespace host::drive

// The checking commands about the session: dialogs, notifications, the
// procedures' globals and buffers, threads, the database and the clipboard.
#include <chrono>

#include "platform/runtime/text.h"
#include "platform/sql/thread_connection.h"
#include "suite/host/drive/file_text.h"
#include "suite/host/drive/record_fields.h"
#include "suite/host/drive/runner.h"
#include "suite/host/drive/sign_in_globals.h"
#include "suite/kd70/globals.h"
#include "suite/siblings/common/module_life.h"

namespace host::drive {
namespace {

// Each part goes through rt::clip before it is joined, and an empty part keeps its place between
// the bars: "a", "" and "b" give "a||b". An empty list gives an empty text.
std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    text += (i == 0 ? "" : "|") + std::string{rt::clip(parts[i])};
  }
  return text;
}

// The first row of a query, its columns joined by "|"; nothing with `error`
// set when it fails.
std::optional<std::string> FirstRow(const std::string& query, std::string& error) {
  sqldb::Error opened;
  sqldb::Connection* connection = sqldb::thread_connection(&opened);
  if (connection == nullptr) {
    error = "the database could not be opened: " + opened.text;
    return std::nullopt;
  }
  // With no statement to ask, the reason is read from the connection here; once a statement
  // exists, a failed step is explained by the statement's own error instead.
  std::unique_ptr<sqldb::Statement> statement = connection->prepare(query);
  if (!statement) {
    error = "the query was refused: " + connection->last_error().text;
    return std::nullopt;
  }
  std::vector<std::string> columns;
  // A single step is taken, so rows after the first are never read. A query without rows gives an
  // empty text rather than nullopt, which lets a script expect "" for "nothing found" and keeps
  // nullopt for real failures.
  switch (statement->step()) {
    case sqldb::StepResult::kRow:
      for (int i = 0; i < statement->column_count(); ++i) {
        columns.emplace_back(statement->column_text(i));
      }
      return Joined(columns);
    case sqldb::StepResult::kDone:
      return std::string{};
    case sqldb::StepResult::kError:
      break;
  }
  error = "the query failed: " + statement->error().text;
  return std::nullopt;
}

// Turns the icon into the word a script writes. kNone, and a value outside the listed cases, both
// end at "none".
const char* IconName(rt::MessageIcon icon) {
  switch (icon) {
    case rt::MessageIcon::kInformation:
      return "information";
    case rt::MessageIcon::kQuestion:
      return "question";
    case rt::MessageIcon::kExclamation:
      return "exclamation";
    case rt::MessageIcon::kError:
      return "error";
    case rt::MessageIcon::kNone:
      break;
  }
  return "none";
}

// The order of this table fixes the order of the names in ButtonsOf, so a box with Cancel, No and
// Yes reads "yes|no|cancel" however its bits were combined. Changing the order changes the text
// that scripts compare with.
constexpr std::pair<rt::Button, const char*> kButtonNames[] = {
    {rt::kButtonOk, "ok"},         {rt::kButtonYes, "yes"},     {rt::kButtonNo, "no"},
    {rt::kButtonAbort, "abort"},   {rt::kButtonRetry, "retry"}, {rt::kButtonIgnore, "ignore"},
    {rt::kButtonCancel, "cancel"},
};

// The argument is a set of bits, one per button, tested against the table one entry at a time. No
// known bit set gives an empty text.
std::string ButtonsOf(int buttons) {
  std::string names;
  for (const auto& [button, name] : kButtonNames) {
    if ((buttons & button) != 0) {
      names += (names.empty() ? "" : "|") + std::string{name};
    }
  }
  return names;
}

// What a message box shows of the part a script names.
std::string MessagePart(const rt::MessageBoxRequest& box, const std::string& part) {
  if (part == "caption") {
    return box.caption;
  }
  if (part == "icon") {
    return IconName(box.icon);
  }
  if (part == "buttons") {
    return ButtonsOf(box.buttons);
  }
  // The fallback button is passed through the same table, so the default is spelled exactly as it
  // is in the list of buttons.
  if (part == "default") {
    return ButtonsOf(rt::fallback_button(box));
  }
  // The text is the answer for "text" and also for a part name that none of the tests above
  // recognises.
  return JoinedLines(rt::message_lines(box.text));
}

// A disabled item is put in square brackets, so one comparison checks the wording, the order and
// the state of the menu: "Open|[Delete]|Close" has its middle item disabled.
std::string MenuItems(const rt::PopupMenuRequest& menu) {
  std::string items;
  for (const rt::MenuItem& item : menu.items) {
    items += (items.empty() ? "" : "|") + (item.enabled ? item.text : "[" + item.text + "]");
  }
  return items;
}

// Code, parameter and sender in one text, such as "5 12 from 3". The expected text in
// ExpectSession is built in the same shape, so the two can be read side by side.
std::string NotificationText(const rt::Notification& n) {
  return std::to_string(n.code) + " " + std::to_string(n.parameter) + " from " +
         std::to_string(n.from_thread);
}

}  // namespace

// The first word picks the method that does the check. A word not listed here is taken as a
// control's name by ExpectControl, so a new keyword must be added to these lists, and from then on
// a control of that name can no longer be reached this way. The first argument is read without a
// test, so a command must arrive with at least one.
Runner::Outcome Runner::Expect(const Command& c) {
  const std::string& what = c.args[0].text;
  if (what == "window" || what == "no-window" || what == "focus" || what == "status" ||
      what == "no-control") {
    return ExpectWindow(c);
  }
  if (what == "message" || what == "stop" || what == "menu") {
    return ExpectDialog(c);
  }
  if (what == "file" || what == "no-file" || what == "outbox") {
    return ExpectFile(c);
  }
  if (what == "help") {
    return ExpectHelp(c);
  }
  if (what == "notice" || what == "no-notice") {
    return ExpectNotice(c);
  }
  if (what == "notify" || what == "no-notify" || what == "response" || what == "sql" ||
      what == "global" || what == "field" || what == "threads" || what == "thread" ||
      what == "clipboard" || what == "lifecycle") {
    return ExpectSession(c);
  }
  return ExpectControl(c);
}

// Waits through the driver for the kind of dialog named and compares one text of it. The last word
// is the expected text in each form. An empty Outcome means the check held; otherwise the Outcome
// is the message to report, with the driver's error in place of the found text when the wait
// failed.
Runner::Outcome Runner::ExpectDialog(const Command& c) {
  const auto& a = c.args;
  const std::string& expected = a.back().text;
  if (a[0].text == "message") {
    rt::Driven<rt::MessageBoxRequest> box = driver_.wait_message_box();
    if (!box) {
      return "expected the message box \"" + expected + "\"\nfound:    " + box.error();
    }
    // With three words the middle one names the part to compare, as in message caption "Delete";
    // with two words the box's text is compared.
    const std::string found = MessagePart(*box, a.size() == 3 ? a[1].text : "text");
    return found == expected ? Outcome{} : Mismatch(expected, found);
  }
  if (a[0].text == "stop") {
    rt::Driven<rt::StopBoxRequest> box = driver_.wait_stop_box();
    if (!box) {
      return "expected the stop box \"" + expected + "\"\nfound:    " + box.error();
    }
    const std::string found = JoinedLines(rt::message_lines(box->text));
    return found == expected ? Outcome{} : Mismatch(expected, found);
  }
  // Only "menu" is left, because Expect sends no other word here.
  rt::Driven<rt::PopupMenuRequest> menu = driver_.wait_popup_menu();
  if (!menu) {
    return "expected the popup menu \"" + expected + "\"\nfound:    " + menu.error();
  }
  const std::string found = MenuItems(*menu);
  return found == expected ? Outcome{} : Mismatch(expected, found);
}

// The notify, no-notify, response and sql checks return their own results. The other branches only
// fill `found` and share the comparison at the end, so a new kind of value needs just a branch
// that sets it.
Runner::Outcome Runner::ExpectSession(const Command& c) {
  const auto& a = c.args;
  const std::string& what = a[0].text;
  const std::string& expected = a.back().text;
  if (what == "notify") {
    rt::Driven<rt::Notification> n = driver_.wait_notification();
    std::string wanted = a[1].text + " " + a[2].text;
    // With five words the last one names the thread the notification must come from.
    if (a.size() == 5) {
      wanted += " from " + std::to_string(ThreadNamed(a[4]));
    }
    if (!n) {
      return "expected notification " + wanted + "\nfound:    " + n.error();
    }
    // Numbers are compared as text, so "07" does not match code 7. A parameter of "*" accepts
    // whatever parameter came.
    const bool same = std::to_string(n->code) == a[1].text &&
                      (a[2].text == "*" || std::to_string(n->parameter) == a[2].text) &&
                      (a.size() != 5 || n->from_thread == ThreadNamed(a[4]));
    if (same) {
      return {};
    }
    // The sender is shown only when the script asked for one, so both sides of the mismatch have
    // the same shape.
    const std::string found = a.size() == 5
                                  ? NotificationText(*n)
                                  : std::to_string(n->code) + " " + std::to_string(n->parameter);
    return Mismatch(wanted, found);
  }
  if (what == "no-notify") {
    // The driver has one timeout for its waits, so it is replaced by the script's milliseconds for
    // this wait alone. It is put back before the result is looked at, so both returns leave the
    // old value in force for later commands.
    const auto saved = driver_.timeout();
    driver_.set_timeout(std::chrono::milliseconds(std::stoi(a[1].text)));
    rt::Driven<rt::Notification> n = driver_.wait_notification();
    driver_.set_timeout(saved);
    if (!n) {
      return {};
    }
    return "expected no notification within " + a[1].text + " ms\nfound:    notification " +
           NotificationText(*n);
  }
  if (what == "response") {
    std::optional<int> response;
    // Call stores the response directly, while a procedure begun by Start leaves it in the shared
    // thread table. The flag tells which of the two came last.
    if (last_was_call_) {
      response = last_called_response_;
    } else if (last_started_ != 0) {
      // The thread must have ended before its entry is read, because the response is written to
      // the table only after the procedure comes back.
      if (rt::DriveResult ended = driver_.wait_thread_end(last_started_); !ended) {
        return "the procedure started last has not returned: " + ended.error();
      }
      // Started threads write their entries under this mutex. The test of `returned` keeps an
      // entry whose procedure never came back from giving a response; the check then reports that
      // there is none yet.
      std::lock_guard lock{threads_->mutex};
      if (auto found = threads_->by_thread.find(last_started_);
          found != threads_->by_thread.end() && found->second.returned) {
        response = found->second.last_response;
      }
    }
    if (!response) {
      return "no procedure has returned a response yet";
    }
    return std::to_string(*response) == expected ? Outcome{}
                                                 : Mismatch(expected, std::to_string(*response));
  }
  if (what == "sql") {
    std::string error;
    std::optional<std::string> row = FirstRow(a[1].text, error);
    if (!row) {
      return error;
    }
    return *row == expected ? Outcome{} : Mismatch(expected, *row);
  }
  std::string found;
  // Names are tried in a fixed order: the two request globals, then the sign-in globals, then the
  // module's variables. The first match wins, so a module variable that shares a name with an
  // earlier group is not reached.
  if (what == "global") {
    const std::string& name = a[1].text;
    if (name == "GlobalRequest" || name == "GlobalResponse") {
      const bool request = name == "GlobalRequest";
      // Without a thread in the command, the value is the one seen by the thread that runs this
      // check.
      if (a.size() == 3) {
        found = std::to_string(request ? kd70::GlobalRequest : kd70::GlobalResponse);
      } else {
        const rt::ThreadNumber thread = ThreadNamed(a[3]);
        // The thread's globals are read once it has settled: idle in a
        // window, or returned.
        if (rt::thread_running(thread)) {
          // A failed wait is reported only if the driver has nothing waiting and the thread still
          // runs. A thread that ended during the wait, or one with something waiting, has settled
          // well enough for its globals to be read.
          if (rt::Driven<rt::WindowId> idle = driver_.wait_window(thread);
              !idle && driver_.waiting().empty() && rt::thread_running(thread)) {
            return "thread " + a[3].text + " did not settle: " + idle.error();
          }
        }
        // The pointers in an entry lead to the running thread's own globals and are cleared by
        // that thread under this mutex when its procedure returns. Holding the lock while choosing
        // between the saved numbers and the pointers means a pointer is never followed after it
        // was cleared.
        std::lock_guard lock{threads_->mutex};
        auto known = threads_->by_thread.find(thread);
        if (known == threads_->by_thread.end()) {
          return "thread " + a[3].text + " was not started by the script";
        }
        const ThreadGlobals& g = known->second;
        found = std::to_string(g.returned ? (request ? g.last_request : g.last_response)
                                          : *(request ? g.request : g.response));
      }
    } else if (std::optional<std::string> global = SignInGlobal(name)) {
      found = *global;
    } else if (std::optional<std::string> variable = surroundings_.module_variable(name)) {
      found = std::string{rt::clip(*variable)};
    } else {
      return "no sign-in global, GlobalRequest, GlobalResponse or module-wide variable \"" + name +
             "\"";
    }
  } else if (what == "field") {
    std::optional<BufferField> field = FindBufferField(a[1].text);
    if (!field) {
      return "no record buffer has a field " + a[1].text;
    }
    found = FieldText(*field);
  } else if (what == "threads") {
    found = std::to_string(rt::running_threads().size());
  } else if (what == "thread") {
    // A thread that is no longer running reads "ended" even if the script started it. A running
    // one gives its procedure's name when it is in the table, otherwise the caption of its top
    // window in brackets, such as "[Customers]". If neither is known the found text stays empty.
    const rt::ThreadNumber thread = ThreadNamed(a[1]);
    if (!rt::thread_running(thread)) {
      found = "ended";
    } else {
      std::lock_guard lock{threads_->mutex};
      auto known = threads_->by_thread.find(thread);
      if (known != threads_->by_thread.end()) {
        found = known->second.procedure;
      } else if (rt::Driven<rt::MirroredWindow> w = driver_.window(rt::top_window(thread))) {
        found = "[" + w->state.caption + "]";
      }
    }
  } else if (what == "clipboard") {
    // Only the latest text written counts, and its lines are joined so that a script can state it
    // in one word.
    const std::vector<std::string> written = driver_.clipboard();
    found = written.empty() ? "" : JoinedLines(TextLines(written.back()));
    if (written.empty() && expected.empty()) {
      return {};
    }
  } else {
    // What remains is "lifecycle", the last of the words Expect sends here.
    found = JoinedLines(siblings::LifecycleCalls());
  }
  return found == expected ? Outcome{} : Mismatch(expected, found);
}

}  // namespace host::drive

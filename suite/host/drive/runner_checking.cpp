// The checking commands: what the script expects to see.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/runtime/text.h"
#include "platform/sql/thread_connection.h"
#include "suite/host/drive/runner.h"

namespace host::drive {
namespace {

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
  std::unique_ptr<sqldb::Statement> statement = connection->prepare(query);
  if (!statement) {
    error = "the query was refused: " + connection->last_error().text;
    return std::nullopt;
  }
  std::vector<std::string> columns;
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

// A file's lines joined by "|" (line ends CR LF or LF); nothing when it
// cannot be read.
std::optional<std::string> FileLines(const std::string& path) {
  std::ifstream file{path, std::ios::binary};
  if (!file) {
    return std::nullopt;
  }
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += (i == 0 ? "" : "|") + lines[i];
  }
  return text;
}

// The mail service's outbox: ZORVA_OUTBOX, else BandejaSalida in the
// current folder.
std::filesystem::path Outbox() {
  if (const char* named = std::getenv("ZORVA_OUTBOX"); named != nullptr && *named != '\0') {
    return named;
  }
  return "BandejaSalida";
}

int OutboxCount() {
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(Outbox(), error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".eml") {
      ++count;
    }
  }
  return count;
}

}  // namespace

Runner::Outcome Runner::Expect(const Command& c) {
  const auto& a = c.args;
  const std::string& what = a[0].text;
  if (what == "window" || what == "no-window") {
    const bool wanted = what == "window";
    const auto deadline = std::chrono::steady_clock::now() + driver_.timeout();
    while (FindWindow(a[1].text, false).has_value() != wanted) {
      if (std::chrono::steady_clock::now() >= deadline) {
        return "timed out after " + std::to_string(driver_.timeout().count()) +
               " ms waiting for window \"" + a[1].text + "\" to " + (wanted ? "be open" : "close");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
  }
  if (what == "message") {
    rt::Driven<rt::MessageBoxRequest> box = driver_.wait_message_box();
    if (!box) {
      return "expected the message box \"" + a[1].text + "\"\nfound:    " + box.error();
    }
    return box->text == a[1].text ? Outcome{} : Mismatch(a[1].text, box->text);
  }
  if (what == "notify") {
    rt::Driven<rt::Notification> n = driver_.wait_notification();
    const std::string expected = a[1].text + " " + a[2].text;
    if (!n) {
      return "expected notification " + expected + "\nfound:    " + n.error();
    }
    const std::string found = std::to_string(n->code) + " " + std::to_string(n->parameter);
    const bool same = std::to_string(n->code) == a[1].text &&
                      (a[2].text == "*" || std::to_string(n->parameter) == a[2].text);
    return same ? Outcome{} : Mismatch(expected, found);
  }
  if (what == "response") {
    std::optional<int> response;
    if (last_was_call_) {
      response = last_called_response_;
    } else if (last_started_ != 0) {
      if (rt::DriveResult ended = driver_.wait_thread_end(last_started_); !ended) {
        return "the procedure started last has not returned: " + ended.error();
      }
      std::lock_guard lock{responses_->mutex};
      if (auto found = responses_->by_thread.find(last_started_);
          found != responses_->by_thread.end()) {
        response = found->second;
      }
    }
    if (!response) {
      return "no procedure has returned a response yet";
    }
    return std::to_string(*response) == a[1].text ? Outcome{}
                                                  : Mismatch(a[1].text, std::to_string(*response));
  }
  if (what == "sql") {
    std::string error;
    std::optional<std::string> row = FirstRow(a[1].text, error);
    if (!row) {
      return error;
    }
    return *row == a[2].text ? Outcome{} : Mismatch(a[2].text, *row);
  }
  if (what == "file") {
    std::optional<std::string> lines = FileLines(a[1].text);
    if (!lines) {
      return "expected the file " + a[1].text + " to hold \"" + a[2].text +
             "\"\nfound:    no such file";
    }
    return *lines == a[2].text ? Outcome{} : Mismatch(a[2].text, *lines);
  }
  if (what == "outbox") {
    const std::string found = std::to_string(OutboxCount());
    return found == a[1].text ? Outcome{} : Mismatch(a[1].text, found);
  }
  return ExpectControl(c);
}

Runner::Outcome Runner::ExpectControl(const Command& c) {
  if (Outcome none = NeedWindow(); !none.empty()) {
    return none;
  }
  const auto& a = c.args;
  const std::string& name = a[0].text;
  const std::string& property = a[1].text;
  rt::Driven<rt::MirroredWindow> w = driver_.window(window_);
  if (!w) {
    return w.error();
  }
  const rt::ControlId id = w->control(name);
  if (id == 0) {
    return "window \"" + w->state.caption + "\" has no control " + name;
  }
  const rt::ControlState& s = w->controls[id - 1];
  const std::vector<rt::ListRow>& rows = w->rows[id - 1];
  auto flag = [&](bool holds, const char* yes, const char* no) -> Outcome {
    return holds ? Outcome{} : Mismatch(yes, no);
  };
  if (property == "enabled") {
    return flag(s.enabled, "enabled", "disabled");
  }
  if (property == "disabled") {
    return flag(!s.enabled, "disabled", "enabled");
  }
  if (property == "hidden") {
    return flag(s.hidden, "hidden", "visible");
  }
  if (property == "visible") {
    return flag(!s.hidden, "visible", "hidden");
  }
  if (property == "required") {
    return flag(s.required, "required", "not required");
  }
  std::string found;
  const std::string& expected = a.back().text;
  if (property == "text") {
    found = s.text;
  } else if (property == "rows") {
    found = std::to_string(rows.size());
  } else if (property == "selected") {
    found = std::to_string(s.selected_row);
  } else {
    const int row = std::stoi(a[2].text);
    if (row < 1 || row > static_cast<int>(rows.size())) {
      return "expected row " + a[2].text + " of " + name +
             "\nfound:    " + std::to_string(rows.size()) + " rows";
    }
    const std::vector<std::string>& cells = rows[row - 1].cells;
    if (property == "row") {
      found = Joined(cells);
    } else {
      const int column = std::stoi(a[3].text);
      if (column < 1 || column > static_cast<int>(cells.size())) {
        return "expected column " + a[3].text + " of row " + a[2].text +
               "\nfound:    " + std::to_string(cells.size()) + " columns";
      }
      found = std::string{rt::clip(cells[column - 1])};
    }
  }
  return found == expected ? Outcome{} : Mismatch(expected, found);
}

}  // namespace host::drive

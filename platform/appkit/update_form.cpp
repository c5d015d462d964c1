/*
 * Runs a form that inserts, changes, deletes or views one record held in the primary file's
 * buffer. Init copies the caller's buffer and prepares the record, Open shows it and starts
 * watching for writes made elsewhere, and TakeCompleted checks, saves and closes. Kill ends the
 * watch and puts the caller's values back unless the form completed. The version remembered by the
 * file links these steps: it filters change notices.
 */
#include "platform/appkit/update_form.h"

#include <cstdint>
#include <optional>

#include "platform/appkit/error_class.h"
#include "platform/appkit/write_conflict.h"
#include "platform/runtime/dialogs.h"

namespace appkit {
namespace {

// The status-bar zone of the action message.
constexpr int kActionZone = 2;
// The parameter of a data-changed event for a record deleted elsewhere (else
// the record's version after the write).
constexpr std::int64_t kDeletedElsewhere = -1;

bool writes(int request) {
  return request == request::kInsert || request == request::kChange || request == request::kDelete;
}

}  // namespace

UpdateForm::UpdateForm(rt::WindowDescription description, data::FileManager& primary,
                       RequestChannel& requests)
    : WindowManager(std::move(description), requests), primary_(primary) {
  action_messages_[request::kInsert] = "Record Will Be Added";
  action_messages_[request::kChange] = "Record Will Be Changed";
  action_messages_[request::kView] = "View Record";
}

void UpdateForm::SetActionMessage(int request, std::string_view text) {
  if (request >= 0 && request < static_cast<int>(action_messages_.size())) {
    action_messages_[request] = text;
  }
}

const std::string& UpdateForm::ActionMessage(int request) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string kNone;
  if (request < 0 || request >= static_cast<int>(action_messages_.size())) {
    return kNone;
  }
  return action_messages_[request];
}

Level UpdateForm::Init() {
  if (const Level level = WindowManager::Init(); level != Level::kBenign) {
    return level;
  }
  // Taken before PrimeRecord touches the buffer, so Kill can give the caller back exactly what it
  // had.
  callers_record_.clear();
  for (const data::Field& field : primary_.table().fields()) {
    callers_record_.push_back(field.get(primary_.buffer()));
  }
  switch (Request()) {
    case request::kInsert:
      if (PrimeRecord() != Level::kBenign) {
        return Level::kFatal;
      }
      break;
    case request::kChange:
    case request::kDelete:
      // Remembers the row as read; WatchRecord and TakeWindowEvent compare later versions with
      // this one, and read_record_ goes to the conflict dialog.
      primary_.Remember();
      read_record_ = callers_record_;
      break;
    default:
      break;
  }
  return Level::kBenign;
}

void UpdateForm::Open() {
  // Values and message first, so the window shows them as it appears.
  if (const std::string& message = ActionMessage(Request()); !message.empty()) {
    window().set_status_text(kActionZone, message);
  }
  window().display();
  WindowManager::Open();
  WatchRecord();
}

void UpdateForm::WatchRecord() {
  // A record being inserted has no stored row to watch, and a table that is not announced is not
  // subscribed to.
  if (Request() == request::kInsert || !primary_.table().announced()) {
    return;
  }
  // Key and version are copied into the callback, which runs on another thread and so must not
  // read the buffer or the file.
  const std::vector<std::string> key = data::notice_key(primary_.table(), primary_.buffer());
  const std::optional<int64_t> version = primary_.RememberedVersion();
  rt::Window* shown = &window();
  // On the watcher thread: only the window's queue is touched; the
  // subscription ends in Kill, before the window does.
  record_watch_ = data::subscribe_changes(
      {primary_.table().prefix()}, [shown, key, version](const data::ChangeBatch& batch) {
        for (const data::ChangeNotice& notice : batch) {
          // Skips notices that name no particular record, those for other keys, and a write whose
          // version the form already held when it opened. A deletion of this key passes whatever
          // its version.
          if (notice.kind == data::ChangeKind::kAnything || notice.key != key ||
              (notice.kind != data::ChangeKind::kDelete && version == notice.version)) {
            continue;
          }
          // Control 0 marks the event as one for the whole window, which is what TakeWindowEvent
          // tests for.
          rt::Event event = rt::Event::data_changed(0);
          event.parameter =
              notice.kind == data::ChangeKind::kDelete ? kDeletedElsewhere : notice.version;
          shown->post(event);
        }
      });
}

Reply UpdateForm::TakeWindowEvent(const rt::Event& event) {
  if (event.kind != rt::EventKind::kDataChanged || event.control != 0) {
    return WindowManager::TakeWindowEvent(event);
  }
  // The version the form holds now (a reload after a conflict took it) is
  // no news.
  if (event.parameter != kDeletedElsewhere && primary_.RememberedVersion() == event.parameter) {
    return Reply::kConsumed;
  }
  // Only tells the user; the values stay as typed, and a conflict is dealt with when the save
  // fails in TakeCompleted.
  window().set_status_text(kActionZone, event.parameter == kDeletedElsewhere
                                            ? "Otro usuario o programa borró este registro "
                                              "después de que usted lo leyó"
                                            : "Otro usuario o programa cambió este registro "
                                              "después de que usted lo leyó");
  return Reply::kConsumed;
}

Level UpdateForm::Kill() {
  record_watch_.reset();
  const Level level = WindowManager::Kill();
  // The size test covers an Init that stopped before copying the record: the list is then empty
  // and the buffer is left alone.
  if (level == Level::kBenign && Response() != response::kCompleted &&
      callers_record_.size() == primary_.table().fields().size()) {
    for (std::size_t i = 0; i < callers_record_.size(); ++i) {
      primary_.table().fields()[i].set(primary_.buffer(), callers_record_[i]);
    }
  }
  return level;
}

Level UpdateForm::PrimeRecord() {
  if (const Level level = primary_.Prime(); level != Level::kBenign) {
    return level;
  }
  // Runs after Prime, so values set here go over those Prime left in the buffer.
  PrimeFields();
  return Level::kBenign;
}

// Each early return leaves the form open, except for a request that writes nothing, which closes
// as cancelled. The order matters: checks, then the question, then the write, so the user is never
// asked to confirm something the checks would stop.
Reply UpdateForm::TakeCompleted() {
  if (!writes(Request())) {
    SetResponse(response::kCancelled);
    Close();
    return Reply::kConsumed;
  }
  // A record about to be deleted needs no values.
  if (!ReadyToComplete(Request() == request::kDelete ? RequiredCheck::kSkip
                                                     : RequiredCheck::kCheck)) {
    return Reply::kConsumed;
  }
  if (Request() == request::kDelete && !ConfirmDelete()) {
    return Reply::kConsumed;
  }
  if (SaveRecord() != Level::kBenign) {
    // Reads the error straight after the failed save, before another file operation can replace
    // it.
    if (data::is_conflict(data::last_error().code)) {
      const auto write = Request() == request::kDelete ? WriteConflict::Write::kDelete
                                                       : WriteConflict::Write::kChange;
      if (WriteConflict::Resolve(primary_, write, read_record_, Errors(),
                                 window().state().caption) == WriteConflict::Outcome::kReloaded) {
        RecordReloaded();
      }
    } else {
      ShowFailure();
    }
    // Shows the buffer again, as resolving a conflict may have reloaded it, and the form stays
    // open for another try.
    window().display();
    return Reply::kConsumed;
  }
  if (Request() != request::kDelete) {
    // Items hear of the save while the window is still open; a deletion leaves no record for them
    // to follow up.
    for (WindowItem* item : items()) {
      item->RecordSaved(*this);
    }
  }
  // Set before closing, because Kill restores the caller's values for any other response.
  SetResponse(response::kCompleted);
  Close();
  return Reply::kPass;
}

Level UpdateForm::SaveRecord() {
  switch (Request()) {
    case request::kInsert:
      return primary_.Insert();
    case request::kChange:
      // A change or deletion goes through the relation when one is set, while an insert always
      // goes straight to the file.
      return relation_ ? relation_->Update() : primary_.Update();
    case request::kDelete:
      return relation_ ? relation_->Delete() : primary_.Delete();
    default:
      return Level::kBenign;
  }
}

bool UpdateForm::ConfirmDelete() {
  const rt::Button answer =
      rt::message_box(delete_question_, window().state().caption, rt::MessageIcon::kQuestion,
                      rt::kButtonYes | rt::kButtonNo, rt::kButtonNo);
  // Any answer other than Yes, which includes the default button, keeps the record.
  return answer == rt::kButtonYes;
}

void UpdateForm::ShowFailure() const {
  // A handler has shown the error already, unless it was a missing row, which
  // handlers keep quiet because lookups expect it.
  const data::FileError& error = data::last_error();
  if (primary_.Errors() != nullptr && error.code != data::ErrorCode::kNotFound) {
    return;
  }
  // Prefers the error's own message, then the general text for its code, and adds the file's name
  // in parentheses when known.
  std::string text =
      error.message.empty() ? std::string(data::message_of(error.code)) : error.message;
  if (!error.file.empty()) {
    text += " (" + error.file + ")";
  }
  if (Errors() != nullptr) {
    Errors()->Message(text);
  } else {
    rt::message_box(text, window().state().caption, rt::MessageIcon::kExclamation);
  }
}

}  // namespace appkit

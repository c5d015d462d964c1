#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/window_manager.h"
#include "platform/data/change_notice.h"
#include "platform/data/file_manager.h"
#include "platform/data/relation_manager.h"

namespace appkit {

// A window that edits one record of a primary table, as its caller asked:
// insert (a new record primed first), change or delete the record the caller
// left in the table's buffer, or only view it. OK completes: the screen is
// read into the record, required controls are checked (the first blank one
// gets the focus, nothing is saved), then the record is saved through the
// file manager (or its relation manager, which applies the relations' rules);
// a delete asks first. A failed save is shown and the window stays open. A
// change or delete refused because the row was changed or deleted elsewhere
// since the form read it offers to reload it or to go back to the form
// (WriteConflict). While a change, delete or view form is open, a write
// elsewhere to its record (of an announced table) is told at once, quietly,
// in the status bar's second zone, before any save finds it. The response is
// completed after a save, cancelled otherwise; a form that saved nothing
// gives the caller back its buffer as it left it.
class UpdateForm : public WindowManager {
 public:
  UpdateForm(rt::WindowDescription description, data::FileManager& primary,
             RequestChannel& requests = ThisThreadRequests());

  // Changes and deletes go through `relation` (whose file is the primary table).
  void SetRelation(data::RelationManager* relation) { relation_ = relation; }
  data::FileManager& Primary() const { return primary_; }

  // The text shown in the status bar's second zone for a request; empty shows nothing.
  void SetActionMessage(int request, std::string_view text);
  const std::string& ActionMessage(int request) const;
  // The delete confirmation's text.
  void SetDeleteQuestion(std::string_view text) { delete_question_ = text; }

  // Init prepares the record: a new one is primed for insert; a failed
  // priming is fatal (the window does not open). Change and delete take the
  // buffer's record as the row they write over.
  Level Init() override;
  void Open() override;
  // Puts the caller's record back in the buffer unless the form saved.
  Level Kill() override;
  // View: closes, nothing saved. Otherwise the checks, the delete question and the save.
  Reply TakeCompleted() override;
  // A write elsewhere to the record shows in the status bar.
  Reply TakeWindowEvent(const rt::Event& event) override;

 protected:
  // Primes a new record: the file manager's priming (blank record, counter
  // drawn), then PrimeFields.
  virtual Level PrimeRecord();
  // The window's own values of a new record.
  virtual void PrimeFields() {}
  // Writes the record as the request says; kBenign when saved.
  virtual Level SaveRecord();
  // Asks before a delete; true to delete.
  virtual bool ConfirmDelete();
  // After the record was reloaded (a write conflict): the window's own values
  // drawn from the record, beyond its bound controls, are drawn again.
  virtual void RecordReloaded() {}

 private:
  // Shows a failed save when no error handler showed it already.
  void ShowFailure() const;
  // Hears of writes elsewhere to the record the form shows.
  void WatchRecord();

  data::FileManager& primary_;
  std::vector<data::Value> callers_record_;  // the buffer as the caller left it
  std::vector<data::Value> read_record_;     // the row as read, the base of the user's changes
  data::RelationManager* relation_ = nullptr;
  std::array<std::string, 7> action_messages_;  // by request code
  std::string delete_question_ = "¿Desea borrar este registro?";
  data::ChangeSubscription record_watch_;
};

}  // namespace appkit

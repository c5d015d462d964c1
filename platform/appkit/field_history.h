#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/appkit/window_item.h"
#include "platform/data/file_manager.h"

namespace appkit {

// Remembers the fields of the last record a window saved and, on the history
// key (734) in one of the listed controls, puts that field's value back into
// the record and the control. The memory outlives one opening of the window
// (a form closes on each save and the next opening repeats the last values);
// windows share it by their history name, in the whole process.
class FieldHistory : public WindowItem {
 public:
  // Adds itself to the manager's items. `name` tells whose history it is;
  // empty: the window's caption and the table.
  FieldHistory(WindowManager& manager, data::FileManager& file, std::string_view name = {});

  // A control showing a field of the record: "?RSOS:CNS" shows RSOS:CNS.
  // False when the window has no such control or the table no such field.
  bool AddField(std::string_view use_name);
  bool AddField(rt::ControlId control, std::string_view label);

  // True once a record was saved under this history's name.
  bool HasHistory() const;
  // Forgets every history of the process (for a new session).
  static void ForgetAll();

  void WindowOpened(WindowManager& manager) override;
  Reply TakeEvent(WindowManager& manager, const rt::Event& event) override;
  void RecordSaved(WindowManager& manager) override;

 private:
  struct Entry {
    rt::ControlId control;
    std::size_t field;
    bool time_half;  // the _TIME half of a date-time pair
  };
  void Restore(WindowManager& manager, const Entry& entry);

  data::FileManager& file_;
  std::string name_;
  std::vector<Entry> entries_;
  WindowManager& manager_;
};

}  // namespace appkit

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vlx {

// One securable control of a procedure and its restriction for one group.
struct ControlRight {
  std::string control;               // use-name, "?Button9"
  std::string not_executable = "0";  // "1" not executable, "2" restricted on change, "0" free
  std::string view = "O";            // "D" disabled, "O" hidden
  friend bool operator==(const ControlRight&, const ControlRight&) = default;
};

// The restrictions of a procedure's controls for one group, as the security
// tables hold them: read, changed in memory, saved in one transaction.
class ControlRights {
 public:
  ControlRights(std::string application, std::string procedure, std::vector<std::string> controls);

  const std::string& group() const { return group_; }
  const std::vector<ControlRight>& rights() const { return rights_; }
  bool changed() const { return changed_; }

  // Reads the group's restrictions (controls without one are free). False when
  // the tables could not be read (told to the error handler).
  bool Load(std::string_view group);
  void Set(std::size_t index, std::string_view not_executable, std::string_view view);
  // Writes every control's restriction (a free control has no row) and marks the
  // procedure restricted while any row of it remains. False, with nothing
  // written, when the database refused (told to the error handler).
  bool Save();

 private:
  std::string application_;
  std::string procedure_;
  std::string group_;
  std::vector<ControlRight> rights_;
  bool changed_ = false;
};

// The user groups defined, as (code, description), by code.
std::vector<std::pair<std::string, std::string>> UserGroups();

}  // namespace vlx

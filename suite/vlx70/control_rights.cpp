/*
 * Edits which controls of a procedure are restricted for one user group. The constructor fixes the
 * list of controls, Load picks the group and fills in their stored state, Set changes it in memory
 * and Save replaces the rows in the database. Load has to come before Save, because it sets the
 * group that Save writes for. Names are compared in folded form throughout, but inserted as they
 * were given.
 */
#include "suite/vlx70/control_rights.h"

#include <algorithm>
#include <map>

#include "platform/runtime/text.h"
#include "platform/sql/connection.h"
#include "platform/sql/thread_connection.h"
#include "suite/vlx70/security_store.h"

namespace vlx {

using security_store::folded;
using security_store::Query;

ControlRights::ControlRights(std::string application, std::string procedure,
                             std::vector<std::string> controls)
    : application_(rt::clip(application)), procedure_(rt::clip(procedure)) {
  // Blank names are dropped and names that differ only in folding are kept once, the first
  // spelling winning. Indexes passed to Set therefore refer to rights(), not to the list given
  // here.
  for (auto& control : controls) {
    const std::string name(rt::clip(control));
    const bool seen = std::any_of(rights_.begin(), rights_.end(), [&](const ControlRight& r) {
      return folded(r.control) == folded(name);
    });
    if (!name.empty() && !seen) {
      rights_.push_back({name});
    }
  }
}

bool ControlRights::Load(std::string_view group) {
  group_ = std::string(rt::clip(group));
  std::map<std::string, ControlRight> stored;
  Query query("SCC",
              "SELECT CONTROL, SCCNOEJEC, SCCVER FROM SCC WHERE UPPER(APLICACION) = ? AND "
              "UPPER(PROCEDIMIENTO) = ? AND GRUPO = ?");
  query.text(folded(application_)).text(folded(procedure_)).text(group_);
  while (query.next()) {
    const std::string not_executable = query.column_text(1);
    // Stored values are normalised as they are read: anything but "1" or "2" counts as free, and
    // any view but "D" as hidden. Rows whose control names fold alike share one entry, the last
    // one read.
    stored[folded(query.column_text(0))] = {
        query.column_text(0), not_executable == "1" || not_executable == "2" ? not_executable : "0",
        rt::upper(query.column_text(2)) == "D" ? "D" : "O"};
  }
  // Every control is reset, also those without a row, so nothing from a previously loaded group
  // remains. Rows for controls that are not in the list are ignored.
  for (auto& right : rights_) {
    const auto it = stored.find(folded(right.control));
    right.not_executable = it == stored.end() ? "0" : it->second.not_executable;
    right.view = it == stored.end() ? "O" : it->second.view;
  }
  changed_ = false;
  return query.ok();
}

void ControlRights::Set(std::size_t index, std::string_view not_executable, std::string_view view) {
  if (index >= rights_.size()) {
    return;
  }
  ControlRight& right = rights_[index];
  const std::string next_not_executable(not_executable);
  const std::string next_view(view);
  // Setting the values already held does not raise the changed flag. The values are stored as
  // passed, without the normalising that Load does.
  if (right.not_executable != next_not_executable || right.view != next_view) {
    right.not_executable = next_not_executable;
    right.view = next_view;
    changed_ = true;
  }
}

bool ControlRights::Save() {
  sqldb::Error error;
  sqldb::Connection* connection = sqldb::thread_connection(&error);
  if (connection == nullptr) {
    security_store::report("SCC", "BEGIN", error.code, error.text);
    return false;
  }
  // The deletes, the inserts and the procedure's mark belong together. Each early return below
  // leaves without a commit, and changed_ then keeps its value so the edits still count as
  // unsaved.
  sqldb::Transaction transaction(*connection, sqldb::TxMode::kWrite);
  if (!transaction.ok()) {
    security_store::report("SCC", "BEGIN", connection->last_error().code,
                           connection->last_error().text);
    return false;
  }
  for (const auto& right : rights_) {
    // Deleting first makes the save a replacement: it also removes a row stored with another
    // letter case, and it is all that a free control needs. Rows of controls outside the list stay
    // untouched.
    Query remove("SCC",
                 "DELETE FROM SCC WHERE UPPER(APLICACION) = ? AND UPPER(PROCEDIMIENTO) = ? AND "
                 "UPPER(CONTROL) = ? AND GRUPO = ?");
    remove.text(folded(application_)).text(folded(procedure_)).text(folded(right.control));
    remove.text(group_);
    remove.next();
    if (!remove.ok()) {
      return false;
    }
    if (right.not_executable == "0") {
      continue;
    }
    Query insert("SCC",
                 "INSERT INTO SCC (APLICACION, PROCEDIMIENTO, CONTROL, GRUPO, SCCNOEJEC, SCCVER) "
                 "VALUES (?, ?, ?, ?, ?, ?)");
    insert.text(application_).text(procedure_).text(right.control).text(group_);
    insert.text(right.not_executable).text(right.view);
    insert.next();
    if (!insert.ok()) {
      return false;
    }
  }
  // This looks at the rows of all groups, after the changes above. Freeing every control for one
  // group still leaves the procedure restricted if another group has a row, or if a control
  // outside the list does.
  Query any("SCC", "SELECT 1 FROM SCC WHERE UPPER(APLICACION) = ? AND UPPER(PROCEDIMIENTO) = ?");
  any.text(folded(application_)).text(folded(procedure_));
  const std::string restricted = any.next() ? "1" : "0";
  if (!any.ok()) {
    return false;
  }
  Query mark("PRC",
             "UPDATE PRC SET RESTRINGIDO = ?, ZORVA_VERSION = ZORVA_VERSION + 1 WHERE "
             "UPPER(APLICACION) = ? AND "
             "UPPER(PROCEDIMIENTO) = ?");
  mark.text(restricted).text(folded(application_)).text(folded(procedure_));
  mark.next();
  if (!mark.ok()) {
    return false;
  }
  // The update above changes nothing when the procedure has no PRC row, so one is added, but only
  // if there is a restriction to record. An unrestricted procedure without a row needs none.
  if (restricted == "1") {
    Query known("PRC",
                "SELECT 1 FROM PRC WHERE UPPER(APLICACION) = ? AND UPPER(PROCEDIMIENTO) = ?");
    known.text(folded(application_)).text(folded(procedure_));
    if (!known.next()) {
      // No row and a failed query both make next() false; ok() tells them apart, so a failure does
      // not lead to an insert.
      if (!known.ok()) {
        return false;
      }
      Query add("PRC",
                "INSERT INTO PRC (APLICACION, PROCEDIMIENTO, DESCRIPCION, RESTRINGIDO) VALUES "
                "(?, ?, ?, ?)");
      add.text(application_).text(procedure_).text("").text("1");
      add.next();
      if (!add.ok()) {
        return false;
      }
    }
  }
  if (!transaction.commit()) {
    security_store::report("SCC", "COMMIT", connection->last_error().code,
                           connection->last_error().text);
    return false;
  }
  changed_ = false;
  return true;
}

std::vector<std::pair<std::string, std::string>> UserGroups() {
  std::vector<std::pair<std::string, std::string>> groups;
  Query query("GRP", "SELECT GRUPO, DESCRIPCION FROM GRP ORDER BY GRUPO");
  while (query.next()) {
    groups.emplace_back(query.column_text(0), query.column_text(1));
  }
  return groups;
}

}  // namespace vlx

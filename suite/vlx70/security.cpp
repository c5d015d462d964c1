/*
 * Answers permission questions from the security tables: whether a user may run a procedure, with
 * which rights, and which controls are restricted for a group. Each lookup is one bound query, and
 * names are folded on both sides of the comparison where case must not matter. A check leaves its
 * rights in two places, a copy for the calling thread and the shared sign-in globals, so that code
 * on either side can read them afterwards.
 */
#include "suite/vlx70/security.h"

#include "platform/runtime/text.h"
#include "suite/kd70/globals.h"
#include "suite/vlx70/security_store.h"

namespace vlx {
namespace {

using security_store::folded;
using security_store::Query;

// The defaults deny everything, so a check that finds nothing needs no further handling.
struct Rights {
  bool access = false;
  uint8_t add = 0;
  uint8_t change = 0;
  uint8_t remove = 0;
  uint8_t view_only = 0;
};

// Of several rows that match without regard to case, the one spelt exactly as
// asked wins, so a stray differently-cased row cannot override it.
constexpr std::string_view kRightsColumns = "SELECT ACCESO, A_ADI, A_MOD, A_BOR, A_VERONLY FROM ";

// Column numbers follow the order of kRightsColumns, with 0 as ACCESO. Nonzero values become 1. An
// empty result means no row, which callers must tell apart from a row that denies.
std::optional<Rights> rights_row(Query& query) {
  if (!query.next()) {
    return std::nullopt;
  }
  const auto flag = [&query](int column) {
    return static_cast<uint8_t>(query.column_int(column) != 0);
  };
  return Rights{query.column_int(0) != 0, flag(1), flag(2), flag(3), flag(4)};
}

std::optional<Rights> user_rights(std::string_view user, std::string_view application,
                                  std::string_view procedure) {
  // At most one row comes back. The fourth value is the procedure unfolded, used only to rank the
  // exact spelling first.
  Query query("SPU", std::string(kRightsColumns) +
                         "SPU WHERE USUARIO = ? AND UPPER(APLICACION) = ? AND "
                         "UPPER(PROCEDIMIENTO) = ? ORDER BY CASE WHEN PROCEDIMIENTO = ? THEN 0 "
                         "ELSE 1 END LIMIT 1");
  query.text(user).text(folded(application)).text(folded(procedure)).text(rt::clip(procedure));
  return rights_row(query);
}

std::optional<Rights> group_rights(std::string_view group, std::string_view application,
                                   std::string_view procedure) {
  Query query("SPR", std::string(kRightsColumns) +
                         "SPR WHERE GRUPO = ? AND UPPER(APLICACION) = ? AND "
                         "UPPER(PROCEDIMIENTO) = ? ORDER BY CASE WHEN PROCEDIMIENTO = ? THEN 0 "
                         "ELSE 1 END LIMIT 1");
  query.text(group).text(folded(application)).text(folded(procedure)).text(rt::clip(procedure));
  return rights_row(query);
}

// The group of an active user; nothing for an unknown or inactive one.
std::optional<std::string> active_user_group(std::string_view user) {
  Query query("USR", "SELECT GRUPO, ACTIVO FROM USR WHERE USUARIO = ?");
  query.text(user);
  // A missing row, a failed read and an ACTIVO of 0 all end the same way.
  if (!query.next() || query.column_int(1) == 0) {
    return std::nullopt;
  }
  return query.column_text(0);
}

thread_local ProcedureRights thread_rights;

// Writes both copies together, also after a denial, so rights from an earlier check do not linger.
void publish(const Rights& rights) {
  thread_rights = ProcedureRights{rights.add, rights.change, rights.remove, rights.view_only};
  kd70::VLX.A_ADI = rights.add;
  kd70::VLX.A_MOD = rights.change;
  kd70::VLX.A_BOR = rights.remove;
  kd70::VLX.A_VERONLY = rights.view_only;
}

}  // namespace

ProcedureRights ThreadRights() {
  return thread_rights;
}

void RestoreThreadRights(const ProcedureRights& rights) {
  thread_rights = rights;
}

// The user's own row settles the matter even when it denies: with ACCESO 0 there, a group row with
// ACCESO 1 is never read. The group counts only when the user has no row at all.
int O_VERIFI(std::string_view user, std::string_view application, std::string_view procedure) {
  const std::string who(rt::clip(user));
  Rights granted;
  if (!who.empty() && !rt::is_blank(application) && !rt::is_blank(procedure)) {
    if (const auto group = active_user_group(who)) {
      std::optional<Rights> found = user_rights(who, application, procedure);
      if (!found && !rt::is_blank(*group)) {
        found = group_rights(rt::clip(*group), application, procedure);
      }
      // Rights are taken over only with access: a row with ACCESO 0 and A_MOD 1 still publishes
      // all zeros.
      if (found && found->access) {
        granted = *found;
      }
    }
  }
  publish(granted);
  return granted.access ? 1 : 0;
}

// Only the presence of a row matters, so the two tables are joined with UNION ALL and the first
// step decides. The statement has four parameters, hence the same pair is bound twice.
std::string LEERSPR(std::string_view application, std::string_view procedure) {
  // Marked on the procedure, or simply present: restrictions an administrator
  // wrote straight into the table count as well.
  Query query("SCC",
              "SELECT 1 FROM PRC WHERE UPPER(APLICACION) = ? AND UPPER(PROCEDIMIENTO) = ? AND "
              "RESTRINGIDO = '1' UNION ALL SELECT 1 FROM SCC WHERE UPPER(APLICACION) = ? AND "
              "UPPER(PROCEDIMIENTO) = ?");
  query.text(folded(application)).text(folded(procedure));
  query.text(folded(application)).text(folded(procedure));
  return query.next() ? "1" : "0";
}

ControlRestriction LEERSCC(std::string_view application, std::string_view procedure,
                           std::string_view control, std::string_view group) {
  // The group is compared as spelt, apart from clipping, unlike the three folded names. The last
  // two values rank a row first when both procedure and control are spelt exactly as asked. The
  // binding order below must match the question marks.
  Query query("SCC",
              "SELECT SCCNOEJEC, SCCVER FROM SCC WHERE UPPER(APLICACION) = ? AND "
              "UPPER(PROCEDIMIENTO) = ? AND UPPER(CONTROL) = ? AND GRUPO = ? ORDER BY CASE WHEN "
              "PROCEDIMIENTO = ? AND CONTROL = ? THEN 0 ELSE 1 END LIMIT 1");
  query.text(folded(application))
      .text(folded(procedure))
      .text(folded(control))
      .text(rt::clip(group))
      .text(rt::clip(procedure))
      .text(rt::clip(control));
  ControlRestriction restriction;
  // Without a row both fields keep their defaults, which means no restriction.
  if (query.next()) {
    restriction.SCCNOEJEC = query.column_text(0);
    restriction.SCCVER = query.column_text(1);
  }
  return restriction;
}

}  // namespace vlx

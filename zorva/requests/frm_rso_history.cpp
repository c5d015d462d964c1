/*
 * Copies the request's number and reviewer from the RSO buffer into a cleared RSOH buffer, stamps
 * it and tries one insert.
 */
#include "zorva/requests/frm_rso_history.h"

#include "platform/runtime/clock.h"
#include "zorva/module/suite_services.h"

namespace zorva {

void AddAssignmentHistoryRow() {
  data::FileManager& history = kd70::Access().RSOH;
  history.Clear();
  kd70::RSOH.CODACCIDENTE = kd70::RSO.CODACCIDENTE;
  kd70::RSOH.IDCONTACTO = kd70::RSO.REVISOR;
  kd70::RSOH.FECHA_DATE = rt::today();
  kd70::RSOH.FECHA_TIME = rt::clock();
  (void)history.TryInsert();
}

}  // namespace zorva

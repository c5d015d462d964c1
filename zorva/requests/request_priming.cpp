#include "zorva/requests/request_priming.h"

#include "platform/runtime/clock.h"
#include "zorva/module/suite_services.h"

namespace zorva {

void PrimeRequestFields() {
  // Read once, so the request and its reception carry the same moment.
  const rt::Date today = rt::today();
  const rt::ClockTime now = rt::clock();
  kd70::RSO.FECHACCIDENTE = today;
  kd70::RSO.HORA = now;
  kd70::RSO.FECHA_REQUERIMIENTO_DATE = today;
  kd70::RSO.FECHA_REQUERIMIENTO_TIME = now;

  kd70::CIA.IDCIA = kd70::GLO.CIAUSR.get();
  // Not found is no failure here: the buffer's values stand, as the desk has
  // always primed them.
  kd70::Access().CIA.Fetch("CIA:CIALLAVE");
  kd70::RSO.ESTADO = kd70::CIA.ESTADOINICIAL;
  kd70::RSO.PRIORIDAD = kd70::CIA.PRIORIDADINICIAL;

  kd70::RSO.IDAPLICATIVO = "NR";
}

void PrimeRequestAttachment(int32_t request) {
  kd70::RSOA.CODACCIDENTE = request;
}

void PrimeResponseAttachment(int32_t request, int32_t response) {
  kd70::RSOA.CODACCIDENTE = request;
  kd70::RSOA.CNS = response;
}

}  // namespace zorva

/*
 * Turns a stored response state into the word shown for it, ignoring trailing blanks, so that "1"
 * padded to its field's width still matches.
 */
#include "zorva/requests/response_state.h"

#include "platform/runtime/text.h"

namespace zorva {

std::string_view ResponseStateDescription(std::string_view state) {
  const std::string_view stored = rt::clip(state);
  if (stored == response_state::kFinal) {
    return "Definitiva";
  }
  if (stored == response_state::kWaitingForClient) {
    return "Cliente";
  }
  if (stored == response_state::kWaitingForDesk) {
    return "Korvex";
  }
  return "Sin definir";
}

}  // namespace zorva

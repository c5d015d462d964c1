#pragma once

#include <string_view>

namespace zorva {

// The states a response (RSOS:INDDEFINTIVA) is stored with.
namespace response_state {
inline constexpr std::string_view kFinal = "1";
inline constexpr std::string_view kWaitingForClient = "2";
inline constexpr std::string_view kWaitingForDesk = "3";
}  // namespace response_state

// What the lists show for a response's state: "Definitiva", "Cliente",
// "Korvex", and "Sin definir" for a blank or any other value.
std::string_view ResponseStateDescription(std::string_view state);

// A request is solved when any of its responses is final. The request views
// alias their table A; this condition keeps the requests not yet solved.
inline constexpr std::string_view kUnsolvedRequestCondition =
    "NOT EXISTS( SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 AND CODACCIDENTE = "
    "A.CODACCIDENTE )";

}  // namespace zorva

#pragma once

#include "platform/runtime/date.h"

namespace vlx {

// Use-names of the calendar window's controls.
namespace calendar_controls {
inline constexpr const char* kPreviousYear = "?AnoAnterior";
inline constexpr const char* kPreviousMonth = "?MesAnterior";
inline constexpr const char* kTitle = "?Mes";
inline constexpr const char* kNextMonth = "?MesSiguiente";
inline constexpr const char* kNextYear = "?AnoSiguiente";
inline constexpr const char* kChosen = "?Elegida";
inline constexpr const char* kToday = "?Hoy";
inline constexpr const char* kAccept = "?Aceptar";
inline constexpr const char* kCancel = "?Cancelar";
// The day buttons are "?Dia01" to "?Dia42", Monday of the first week first.
}  // namespace calendar_controls

// A calendar window on the calling thread: the month of `date` (today's when
// none) as a grid of days, today marked. A day is chosen with the mouse (which
// also closes the window) or with the keys: arrows move by a day or a week, Page
// Up and Page Down by a month (with Ctrl by a year), Home goes to today, Enter
// takes the chosen day. Returns the chosen date, or `date` itself when the user
// cancels or closes the window.
rt::Date O_CALENDAR(rt::Date date);

}  // namespace vlx

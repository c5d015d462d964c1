/*
 * Joins folder, date, time, client, application and suffix into one file name, padding the numbers
 * with zeros so that date and time keep fixed widths.
 */
#include "zorva/requests/frm_rso_document_name.h"

#include <cstdio>

#include "platform/runtime/text.h"

namespace zorva {
namespace {

std::string Digits(int a, int a_width, int b, int c) {
  char text[16];
  // Width 4 with 2024, 3 and 7 gives "20240307"; width 2 with 9, 5 and 0 gives "090500".
  std::snprintf(text, sizeof text, "%0*d%02d%02d", a_width, a, b, c);
  return text;
}

}  // namespace

std::string AutomaticDocumentName(std::string_view folder, rt::Date date, rt::ClockTime time,
                                  std::string_view client, std::string_view application,
                                  std::string_view suffix) {
  std::string name(rt::clip(folder));
  if (date.is_null()) {
    name += "00000000";
  } else {
    name += Digits(date.year(), 4, static_cast<int>(date.month()), static_cast<int>(date.day()));
  }
  if (time.is_null()) {
    name += "000000";
  } else {
    name += Digits(time.hours(), 2, time.minutes(), time.seconds());
  }
  name += rt::clip(client);
  name += rt::clip(application);
  name += '.';
  name += rt::clip(suffix);
  return name;
}

}  // namespace zorva

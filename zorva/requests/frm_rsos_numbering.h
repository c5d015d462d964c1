#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/data/errors.h"

namespace data {
class View;
}

namespace zorva {

// The statement that lists a request's responses in number order, the
// request number written as an SQL literal by the suite's formatter.
std::string ResponseNumberingStatement(std::int32_t request);

// The number a new response of `request` takes: one more than the highest
// present (the last row of the numbering statement run on `responses`, a
// view of RSOS), 1 when there is none. The rows pass through this thread's
// RSOS buffer. A statement the database refuses goes to the clipboard and
// the stop box (the error, " RSOS ", the engine's text, " ", the statement),
// and gives kFatal with `next` left as it was.
data::Level NextResponseNumber(data::View& responses, std::int32_t request, std::int32_t& next);

// A new response's document: the documents' folder, the request number, the
// solver's code, the response number, "." and the support type's suffix,
// texts without trailing blanks and numbers in plain digits (".\125E073.doc").
std::string AutomaticDocumentName(std::string_view folder, std::int32_t request,
                                  std::string_view solver, std::int32_t response,
                                  std::string_view suffix);

}  // namespace zorva

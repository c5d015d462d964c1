/*
 * Finds the number a new response takes within its request and puts together the name of its
 * document, the numbering through a view that the caller lends and gets back closed on success and
 * on failure alike.
 */
#include "zorva/requests/frm_rsos_numbering.h"

#include "platform/appkit/error_class.h"
#include "platform/data/view.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/text.h"
#include "zorva/module/module_objects.h"
#include "zorva/module/suite_services.h"

namespace zorva {

std::string ResponseNumberingStatement(std::int32_t request) {
  return "SELECT * FROM RSOS  WHERE  RSOS.CODACCIDENTE = " + drav::FNSQLFMT(request) +
         " ORDER BY RSOS.CNS";
}

data::Level NextResponseNumber(data::View& responses, std::int32_t request, std::int32_t& next) {
  const std::string sql = ResponseNumberingStatement(request);
  if (responses.Execute(sql) != data::Level::kBenign) {
    const data::FileError& error = data::last_error();
    const std::string statement(rt::clip(sql));
    const std::string text = error.message + " RSOS " + error.engine_text + " " + statement;
    // Without an error class in place the clipboard and the stop box are driven directly, so a
    // refused statement is still reported.
    if (appkit::ErrorClass* errors = ErrorHandler.load()) {
      errors->StopWithStatement(text, statement);
    } else {
      rt::clipboard_write(statement);
      rt::stop_box(text);
    }
    responses.Close();
    return data::Level::kFatal;
  }
  // Zero stands for no rows. The statement sorts by CNS, so the value read last is the highest:
  // rows 1, 2 and 5 give 6, and the gaps at 3 and 4 are not filled.
  std::int32_t last = 0;
  while (responses.Next() == data::Level::kBenign) {
    last = kd70::RSOS.CNS;
  }
  responses.Close();
  next = last + 1;
  return data::Level::kBenign;
}

std::string AutomaticDocumentName(std::string_view folder, std::int32_t request,
                                  std::string_view solver, std::int32_t response,
                                  std::string_view suffix) {
  std::string name(rt::clip(folder));
  name += std::to_string(request);
  name += rt::clip(solver);
  name += std::to_string(response);
  name += '.';
  name += rt::clip(suffix);
  return name;
}

}  // namespace zorva

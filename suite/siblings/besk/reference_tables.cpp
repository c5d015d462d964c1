/*
 * Shows a fixed list of reference tables and opens the browse of the chosen one. Tables holds the
 * rows together with the procedures they start, and ReferenceTablesWindow registers those
 * procedures by row number, fills the list and runs the selected one. WINTBL names the procedure
 * to the error handler for as long as the window lives.
 */
#include <string>
#include <vector>

#include "platform/appkit/error_class.h"
#include "platform/appkit/resizer.h"
#include "platform/appkit/window_manager.h"
#include "suite/siblings/besk/besk.h"
#include "suite/siblings/besk/besk_life.h"
#include "suite/siblings/common/global_requests.h"
#include "suite/siblings/crola/crola.h"
#include "suite/siblings/fando/fando.h"
#include "suite/siblings/mirt/mirt.h"
#include "suite/siblings/pexor/pexor.h"
#include "suite/siblings/tavi0/tavi0.h"
#include "suite/siblings/tavi1/tavi1.h"

namespace besk {
namespace {

constexpr std::string_view kList = "?List";
constexpr std::string_view kOpen = "?Open";
constexpr std::string_view kClose = "?Close";

struct ReferenceTable {
  const char* name;
  const char* content;
  void (*procedure)();
};

// The order here is both the order on screen and the numbering of the procedures, so a new table
// needs only a new entry.
const std::vector<ReferenceTable>& Tables() {
  static const std::vector<ReferenceTable> tables = {
      {"Tipos de Soporte", "Clases de requerimiento y sufijo de sus documentos", &mirt::BRWTSP},
      {"Aplicaciones", "Aplicativos atendidos y sus documentos de ayuda", &fando::BRWAPL},
      {"Modificaciones", "Cambios hechos a los aplicativos", &fando::BRWMDF},
      {"Actualizaciones", "Versiones entregadas de los aplicativos", &fando::BRWMTZ},
      {"Clientes", "Clientes de la mesa de soporte", &tavi0::BRWPRO},
      {"Funcionarios", "Funcionarios que atienden los requerimientos", &tavi1::BRWFUN},
      {"Empleados", "Empleados de la mesa de soporte", &pex::SLCEMP},
      {"Propuestas", "Propuestas hechas a los clientes", &crola::BRWPPT},
  };
  return tables;
}

rt::WindowDescription Layout() {
  rt::WindowDescription d;
  d.caption = "Tablas de Referencia";
  d.help_id = "~Tablas_de_Referencia";
  d.width = 300;
  d.height = 170;
  d.font = {"MS Sans Serif", 8};
  // The two columns take 90 and 200 units, 290 of the list's 292; each row has to supply its cells
  // in this order.
  d.controls = {rt::control(rt::ControlKind::kList, std::string(kList))
                    .format("90L(2)|M~Tabla~200L(2)|M~Contenido~")
                    .at(4, 4, 292, 140),
                rt::control(rt::ControlKind::kButton, std::string(kOpen))
                    .text("&Abrir")
                    .default_button()
                    .at(188, 150, 50, 14),
                rt::control(rt::ControlKind::kButton, std::string(kClose))
                    .text("C&errar")
                    .at(244, 150, 50, 14)};
  return d;
}

class ReferenceTablesWindow : public appkit::WindowManager {
 public:
  ReferenceTablesWindow() : WindowManager(Layout(), siblings::GlobalRequests()) {
    SetErrors(&Life().Errors());
    SetCancelControl(control(kClose));
    // Procedures are numbered from 1 to match list rows: row 3 is Tables()[2], "Modificaciones",
    // and runs fando::BRWMDF.
    for (std::size_t i = 0; i < Tables().size(); ++i) {
      AddUpdateWindow(static_cast<int>(i) + 1, Tables()[i].procedure);
    }
    AddItem(resizer_);
  }

  // The base class opens the window first, since the rows and the selection are set on its
  // controls.
  void Open() override {
    WindowManager::Open();
    std::vector<rt::ListRow> rows;
    for (const ReferenceTable& table : Tables()) {
      rows.push_back(rt::ListRow{{table.name, table.content}, {}, 0, 1});
    }
    window().set_rows(control(kList), std::move(rows));
    // Selecting the first row gives the Abrir button a table to open from the start.
    window().select_row(control(kList), 1);
    window().select(control(kList));
  }

  appkit::Reply TakeAccepted(const rt::Event& event) override {
    // The base class sees the event first; what it consumes must not also open a browse.
    if (WindowManager::TakeAccepted(event) == appkit::Reply::kConsumed) {
      return appkit::Reply::kConsumed;
    }
    // Accepting the list itself does the same as pressing Abrir.
    if (event.control == control(kOpen) || event.control == control(kList)) {
      // The table's own browse opens on this thread, asked for nothing.
      Run(window().selected_row(control(kList)), appkit::request::kNone);
      return appkit::Reply::kConsumed;
    }
    return appkit::Reply::kPass;
  }

 private:
  // A member, so that it lasts as long as the window it is added to.
  appkit::Resizer resizer_;
};

}  // namespace

void WINTBL() {
  appkit::ErrorClass& errors = Life().Errors();
  errors.SetProcedureName("Besk:WinTbl");
  {
    // The inner block destroys the window before the procedure name is cleared below.
    ReferenceTablesWindow window;
    window.Execute();
  }
  errors.SetProcedureName();
}

}  // namespace besk

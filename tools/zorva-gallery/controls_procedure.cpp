/*
 * Runs the gallery's main window, which shows sample values and lets its buttons open dialogs and
 * the other windows. controls_procedure fills the window and loops over its events, and
 * on_accepted answers each accepted control, mostly by writing to the second status field. The two
 * short procedures show one dialog each without a window. start_procedure puts any of them on a
 * thread of its own.
 */
#include "platform/runtime/dialogs.h"
#include "platform/runtime/threads.h"
#include "platform/runtime/window.h"
#include "tools/zorva-gallery/procedures.h"
#include "tools/zorva-gallery/sample_windows.h"

namespace gallery {

namespace {

// Called from the event loop, so a dialog opened here holds up this window's next event until it
// is answered.
void on_accepted(rt::Window& w, rt::ControlId control) {
  using namespace controls;
  switch (control) {
    case kMessage:
      rt::message_box("Se guardó el requerimiento 1234.|El contacto recibirá el aviso por correo.",
                      "Requerimientos", rt::MessageIcon::kInformation, rt::kButtonOk);
      break;
    case kQuestion: {
      const rt::Button answer = rt::message_box(
          "'soporte' not found.\r\n\r\nContinue search from beginning?", "Search results",
          rt::MessageIcon::kQuestion, rt::kButtonYes | rt::kButtonNo, rt::kButtonYes);
      // The answer is compared with Yes alone, so whatever else comes back is shown as "No".
      w.set_status_text(2, answer == rt::kButtonYes ? "Respuesta: Sí" : "Respuesta: No");
      break;
    }
    case kStop:
      rt::clipboard_write("SELECT * FROM RSOS WHERE CODACCIDENTE = 12");
      rt::stop_box("no such column: CODACCIDENTE RSOS  SELECT * FROM RSOS WHERE CODACCIDENTE = 12");
      break;
    case kFile: {
      // The result is empty when no file was chosen, so it is tested before it is read.
      const auto chosen =
          rt::file_dialog("Buscar Documentos", "All Files|*.*", {true, true, false});
      w.set_status_text(2, chosen ? *chosen : std::string("Sin documento"));
      break;
    }
    case kCopy:
      rt::clipboard_write("SELECT * FROM RSO WHERE YEAR(FECHACCIDENTE) >= 2026");
      w.set_status_text(2, "Copiado al portapapeles");
      break;
    case kLists:
      // The list window gets its own thread and event loop, and this window goes on taking events
      // meanwhile. Each press starts another one.
      start_procedure(lists_procedure);
      break;
    case kTree:
      start_procedure(tree_procedure);
      break;
    case kClose:
      // Posting the event instead of closing here lets the loop leave by its usual way, through
      // the close and halt at its end.
      w.post(rt::Event::close_window());
      break;
    case kNumber:
    case kDate:
      w.set_status_text(2, "Aceptado: " + w.text(control));
      break;
    case kApplication:
      w.set_status_text(2, "Aplicativo: " + w.value(control));
      break;
    case kExact:
      w.set_status_text(2, std::string("Exactamente: ") + w.value(control));
      break;
    // Buttons without a case of their own only show their text, so a new control needs no change
    // here to be seen working.
    default:
      w.set_status_text(2, "Botón: " + w.text(control));
      break;
  }
}

}  // namespace

// Opens the window before filling it, then takes events until one asks to close. Other events than
// acceptance are passed over.
void controls_procedure() {
  rt::Window w(controls_window());
  w.open();
  using namespace controls;
  w.set_text(kClient, "Distribuidora Andina de Repuestos S.A.");
  w.set_text(kNumber, "2026-000123");
  w.set_text(kDate, "22.12.2026");
  w.set_choice(kApplication, 1);
  w.set_checked(kExact, true);
  w.set_text(kNotes,
             "Requerimiento recibido por teléfono.\n"
             "El cliente informa que la factura de venta no se imprime desde la "
             "actualización del martes.\n\nAcción: revisar la plantilla de impresión.");
  w.set_status_text(1, "Galería de controles");
  w.set_status_text(2, "Listo");
  w.disable(kSelect);
  // The loop also ends when accept returns nothing.
  while (auto event = w.accept()) {
    if (event->kind == rt::EventKind::kCloseWindow || event->kind == rt::EventKind::kCloseDown) {
      break;
    }
    if (event->kind == rt::EventKind::kAccepted)
      on_accepted(w, event->control);
  }
  w.close();
  // Closing this window ends the whole program, while the other procedures simply return.
  rt::halt(0);
}

void question_procedure() {
  rt::message_box("'soporte' not found.\r\n\r\nContinue search from beginning?", "Search results",
                  rt::MessageIcon::kQuestion, rt::kButtonYes | rt::kButtonNo, rt::kButtonYes);
}

void file_procedure() {
  rt::file_dialog("Buscar Documentos", "All Files|*.*", {true, true, false});
}

// The runtime answers 0 when no thread started, which becomes false here.
bool start_procedure(void (*procedure)()) {
  return rt::start(procedure, 25000) != 0;
}

}  // namespace gallery

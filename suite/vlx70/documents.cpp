/*
 * Finds the document of a procedure and hands it to the program that opens it. The search goes
 * from the registered file to the module's subfolder and then to the documents folder, stopping at
 * the first hit. Both a fruitless search and a failed opening end in the same small window, which
 * runs its own event loop until it is closed.
 */
#include "suite/vlx70/documents.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/runtime/desktop_open.h"
#include "platform/runtime/help.h"
#include "platform/runtime/native_path.h"
#include "platform/runtime/text.h"
#include "platform/runtime/window.h"
#include "suite/drav/user_variable.h"
#include "suite/kd70/files.h"
#include "suite/kd70/records.h"

namespace vlx {
namespace {

namespace fs = std::filesystem;

// Guards the instance inside opener(); every read or replacement of it takes this lock.
std::mutex opener_mutex;
DocumentOpener& opener() {
  static DocumentOpener instance;
  return instance;
}

int open_with_program(const fs::path& path) {
  // The opener is copied under the lock and called after it is released. A slow opener then blocks
  // nobody, and one that calls set_document_opener does not deadlock.
  DocumentOpener current;
  {
    std::lock_guard lock(opener_mutex);
    current = opener();
  }
  return current ? current(path.string()) : rt::desktop_open(path.string());
}

fs::path folder_setting() {
  const std::string folder =
      drav::LEERVSV("VLX:pathDocumentos", 0, "Carpeta de Documentos de Procedimientos",
                    "Alfanumerica", ".\\DOCTOS");
  return fs::path(rt::native_path(rt::clip(folder)));
}

// The file registered for the document, relative paths under the folder.
std::optional<fs::path> registered_file(std::string_view document, std::string_view application,
                                        const fs::path& folder) {
  // The lookup goes through the shared DCM record, so the caller's content is saved here and
  // restored once the path has been taken from it.
  const kd70::DcmRecord saved = kd70::DCM;
  kd70::DCM.DOCUMENTO = document;
  kd70::DCM.APLICACION = application;
  std::optional<fs::path> found;
  if (kd70::Access().DCM.TryFetch("DCM:DCMLLAVE") == data::Level::kBenign &&
      !kd70::DCM.ARCHIVO.empty()) {
    const fs::path file(rt::native_path(kd70::DCM.ARCHIVO.str()));
    // The file's existence is not checked here. A registered file that is gone still ends the
    // search, and the user is told when opening it fails.
    found = file.is_absolute() ? file : folder / file;
  }
  kd70::DCM = saved;
  return found;
}

// A regular file in `folder` whose name without extension is `document`, without
// regard to case; the first by name when several are.
std::optional<fs::path> named_file(const fs::path& folder, std::string_view document) {
  const std::string wanted = rt::upper(document);
  std::vector<fs::path> matches;
  // With an error code, a folder that is missing or cannot be opened gives an empty loop instead
  // of an exception, which the caller sees as no match.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    std::error_code type_error;
    // The stem drops only the last extension, so "Ventas.v2.pdf" matches the document "Ventas.v2"
    // but not "Ventas". An entry whose type cannot be read counts as not regular and is skipped.
    if (entry.is_regular_file(type_error) && rt::upper(entry.path().stem().string()) == wanted) {
      matches.push_back(entry.path());
    }
  }
  if (matches.empty()) {
    return std::nullopt;
  }
  // Directory order is unspecified, so the smallest path is taken to get the same file each time:
  // "Ventas.doc" comes before "Ventas.pdf".
  return *std::min_element(matches.begin(), matches.end());
}

std::string open_failure(int result) {
  switch (result) {
    case rt::desktop_result::kFileNotFound:
      return "el archivo no existe";
    case rt::desktop_result::kPathNotFound:
      return "la carpeta no existe";
    case rt::desktop_result::kAccessDenied:
      return "no tiene permiso para leerlo";
    case rt::desktop_result::kNoAssociation:
      return "no hay un programa asociado a este tipo de archivo";
    default:
      return "no se pudo iniciar el programa que lo abre (código " + std::to_string(result) + ")";
  }
}

rt::ControlDescription control(const char* use_name, rt::ControlKind kind, std::string text,
                               rt::Rect at) {
  rt::ControlDescription description;
  description.use_name = use_name;
  description.kind = kind;
  description.text = std::move(text);
  description.at = at;
  return description;
}

void tell(std::string_view procedure, std::string message, std::string where) {
  using namespace document_controls;
  using rt::ControlKind;
  rt::WindowDescription description;
  description.caption = "Documento del Procedimiento";
  description.help_id = "~Documento_del_Procedimiento";
  description.width = 260;
  description.height = 78;
  description.font = {"MS Sans Serif", 8};
  // Built apart from the list because it needs its default flag set before it is copied into the
  // controls.
  auto close = control(kClose, ControlKind::kButton, "&Cerrar", {200, 58, 54, 14});
  close.flags.default_button = true;
  description.controls = {
      control(kProcedure, ControlKind::kString,
              "Procedimiento: " + std::string(rt::clip(procedure)), {6, 6, 248, 10}),
      control(kMessage, ControlKind::kString, std::move(message), {6, 20, 248, 10}),
      control(kWhere, ControlKind::kString, std::move(where), {6, 34, 248, 18}),
      close,
  };
  rt::Window window(std::move(description));
  window.open();
  rt::offer_help(window);
  while (const auto event = window.accept()) {
    // Help gets the event first; one it has used must not go on to the closing test.
    if (rt::took_help_key(window, *event)) {
      continue;
    }
    // The button and both kinds of close event leave the loop, as does accept() when it has no
    // more events to give.
    if (event->kind == rt::EventKind::kCloseWindow || event->kind == rt::EventKind::kCloseDown ||
        (event->kind == rt::EventKind::kAccepted && event->control == window.control(kClose))) {
      break;
    }
  }
  window.close();
}

}  // namespace

void set_document_opener(DocumentOpener replacement) {
  std::lock_guard lock(opener_mutex);
  opener() = std::move(replacement);
}

void O_TRAERTF(std::string_view document, std::string_view application, std::string_view module,
               std::string_view procedure) {
  const std::string name(rt::clip(document));
  const fs::path folder = folder_setting();
  std::optional<fs::path> file;
  // With a blank name the search is skipped altogether, because an empty stem is no document to
  // look for, and the user gets the "no document" window.
  if (!name.empty()) {
    file = registered_file(name, rt::clip(application), folder);
    // A blank module is passed over, since joining it would only name the documents folder, which
    // is searched next anyway.
    if (!file && !rt::is_blank(module)) {
      file = named_file(folder / std::string(rt::clip(module)), name);
    }
    if (!file) {
      file = named_file(folder, name);
    }
  }
  if (!file) {
    tell(procedure, "No existe documento para este procedimiento.",
         "Se buscó \"" + name + "\" en " + folder.string());
    return;
  }
  const int result = open_with_program(*file);
  if (!rt::desktop_open_succeeded(result)) {
    tell(procedure, "No se pudo abrir el documento: " + open_failure(result) + ".", file->string());
  }
}

}  // namespace vlx

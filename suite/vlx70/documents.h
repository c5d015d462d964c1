#pragma once

#include <functional>
#include <string_view>

namespace vlx {

// Presents the document of a procedure: the file registered for `document` and
// `application` in the documents table, or else the file named `document` (any
// extension, without regard to case) in the documents folder, first under a
// subfolder named after `module`. The folder is the user variable
// "VLX:pathDocumentos". The file is opened with the program the desktop gives its
// type. When there is no such file, or it cannot be opened, a window says so,
// naming `procedure` and where the document was looked for.
void O_TRAERTF(std::string_view document, std::string_view application, std::string_view module,
               std::string_view procedure);

// Opens a file with its program and answers as rt::desktop_open does (above 32:
// opened). Replaceable so a scripted session or a test can see what would open
// without starting programs; an empty function brings back the desktop's.
using DocumentOpener = std::function<int(std::string_view path)>;
void set_document_opener(DocumentOpener opener);

// Use-names of the window that tells why no document was shown.
namespace document_controls {
inline constexpr const char* kProcedure = "?Procedimiento";
inline constexpr const char* kMessage = "?Mensaje";
inline constexpr const char* kWhere = "?Ruta";
inline constexpr const char* kClose = "?Cerrar";
}  // namespace document_controls

}  // namespace vlx

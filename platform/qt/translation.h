#pragma once

namespace qtfe {

// Loads Qt's own Spanish translation, so standard buttons read "Sí", "No",
// "Cancelar". Returns false (and changes nothing) when it is not installed.
bool install_spanish_translation();

}  // namespace qtfe

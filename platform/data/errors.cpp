/*
 * Maps error codes to Spanish messages and keeps one last error for each thread. Setting or
 * clearing replaces the whole record, so no field of an earlier error lingers, and threads do not
 * see each other's errors.
 */
#include "platform/data/errors.h"

#include <utility>

namespace data {

// The views point at string literals, so callers may keep them.
std::string_view message_of(ErrorCode code) {
  switch (code) {
    case ErrorCode::kNone:
      return "";
    case ErrorCode::kNotFound:
      return "Registro no encontrado";
    case ErrorCode::kNotOpen:
      return "No se puede abrir la base de datos";
    case ErrorCode::kDuplicateKey:
      return "Ya existe un registro con esa llave";
    case ErrorCode::kRestricted:
      return "Existen registros relacionados";
    case ErrorCode::kBadValue:
      return "Valor no válido para la base de datos";
    case ErrorCode::kUnknownField:
      return "Campo desconocido";
    case ErrorCode::kTooLong:
      return "El texto no cabe en el campo";
    case ErrorCode::kNotANumber:
      return "El valor no es un número que el campo admita";
    case ErrorCode::kBadDate:
      return "La fecha no es válida";
    case ErrorCode::kBadTime:
      return "La hora no es válida";
    case ErrorCode::kBadText:
      return "El texto contiene caracteres no válidos";
    case ErrorCode::kChangedElsewhere:
      return "Otro usuario o programa cambió este registro después de que usted lo leyó";
    case ErrorCode::kDeletedElsewhere:
      return "Otro usuario o programa borró este registro después de que usted lo leyó";
    case ErrorCode::kConnectionLost:
      return "Se perdió la conexión con la base de datos";
    case ErrorCode::kDatabase:
      return "Error de la base de datos";
  }
  // Reached only by a number cast to ErrorCode that matches no enumerator; it gets the same text
  // as kDatabase.
  return "Error de la base de datos";
}

namespace {
// Built on a thread's first use, with code kNone, and destroyed when that thread ends.
FileError& thread_error() {
  thread_local FileError error;
  return error;
}
}  // namespace

// The reference shows whatever this thread sets next; copy the error to keep it across another
// operation.
const FileError& last_error() {
  return thread_error();
}
void set_last_error(FileError error) {
  thread_error() = std::move(error);
}
void clear_last_error() {
  thread_error() = FileError{};
}

}  // namespace data

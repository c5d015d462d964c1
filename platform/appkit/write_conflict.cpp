/*
 * Settles a refused change or delete by comparing three copies of the record field by field: as
 * the window read it, as it is stored now and as the buffer holds it. Resolve tells the user what
 * happened and, only on a Yes, merges the stored row into the buffer and moves the base to it. It
 * starts from data::last_error(), so it must run before another data call replaces the refused
 * write's error.
 */
#include "platform/appkit/write_conflict.h"

#include <string>

#include "platform/data/errors.h"
#include "platform/runtime/dialogs.h"

namespace appkit {
namespace {

rt::Button ask(const ErrorClass* errors, std::string_view caption, const std::string& text,
               int buttons) {
  if (errors != nullptr) {
    return errors->Message(text, rt::MessageIcon::kExclamation, buttons, rt::kButtonNone);
  }
  return rt::message_box(text, caption, rt::MessageIcon::kExclamation, buttons);
}

// " (RSO:DESCRIPCION, RSO:REVISOR)" for the fields whose flags are set.
std::string named(const data::Table& table, const std::vector<bool>& which) {
  std::string names;
  for (std::size_t i = 0; i < which.size(); ++i) {
    if (which[i]) {
      names += (names.empty() ? "" : ", ") + table.fields()[i].label();
    }
  }
  return names.empty() ? std::string{} : " (" + names + ")";
}

WriteConflict::Outcome tell_gone(WriteConflict::Write write, const ErrorClass* errors,
                                 std::string_view caption) {
  // A delete finds its aim already met, while a change has typed values at stake, so its text says
  // how to keep them.
  const std::string text =
      write == WriteConflict::Write::kDelete
          ? "Otro usuario o programa ya borró este registro después de que usted lo leyó."
          : "Otro usuario o programa borró este registro después de que usted lo leyó; sus "
            "cambios no se guardaron.|El formulario queda como usted lo dejó: puede copiar lo "
            "que escribió y cancelar.";
  ask(errors, caption, text, rt::kButtonOk);
  return WriteConflict::Outcome::kGone;
}

}  // namespace

std::vector<data::Value> WriteConflict::ValuesOf(const data::FileManager& file) {
  std::vector<data::Value> values;
  for (const data::Field& field : file.table().fields()) {
    values.push_back(field.get(file.buffer()));
  }
  return values;
}

WriteConflict::Outcome WriteConflict::Resolve(data::FileManager& file, Write write,
                                              std::vector<data::Value>& read,
                                              const ErrorClass* errors, std::string_view caption) {
  const data::Table& table = file.table();
  void* buffer = file.buffer();
  data::StoredRow stored;
  // A refusal that already reports the row deleted needs no read; otherwise the row may have
  // vanished since, which ReadStored answers with kNotify.
  const data::Level level = data::last_error().code == data::ErrorCode::kDeletedElsewhere
                                ? data::Level::kNotify
                                : file.ReadStored(stored);
  if (level == data::Level::kNotify) {
    return tell_gone(write, errors, caption);
  }
  // The size check also guards the indexing of stored.values below.
  if (level != data::Level::kBenign || stored.values.size() != table.fields().size()) {
    return Outcome::kBack;  // the handler told of the failed read
  }
  const std::vector<data::Value> typed = ValuesOf(file);
  std::vector<bool> theirs(table.fields().size());
  std::vector<bool> mine(table.fields().size());
  std::vector<bool> both(table.fields().size());
  bool any_both = false;
  for (std::size_t i = 0; i < table.fields().size(); ++i) {
    // A field beyond the end of read has no base, so it counts as changed elsewhere and, for a
    // change, by the user too.
    const bool was_read = i < read.size();
    theirs[i] = !was_read || !(stored.values[i] == read[i]);
    mine[i] = write == Write::kChange && (!was_read || !(typed[i] == read[i]));
    // Read 5, stored 7 and typed 9 is a clash; typed 7 is none, since both sides reached the same
    // value.
    both[i] = theirs[i] && mine[i] && !(typed[i] == stored.values[i]);
    any_both = any_both || both[i];
  }
  std::string text = "Otro usuario o programa cambió este registro después de que usted lo leyó" +
                     named(table, theirs);
  if (write == Write::kChange) {
    text +=
        ". Sus cambios no se guardaron.|¿Desea recargar el registro guardado?|Sí: se muestra como "
        "está guardado, con los campos que usted cambió encima" +
        named(table, mine) +
        ", para revisarlo y aceptar de nuevo.|No: vuelve al formulario tal como lo dejó.";
    if (any_both) {
      text += "|Usted y el otro cambiaron" + named(table, both) +
              ": al recargar se conserva lo que usted escribió.";
    }
  } else {
    text +=
        "; no se borró.|¿Desea recargar el registro guardado?|Sí: se muestra como está guardado, "
        "para decidir de nuevo.|No: vuelve al formulario tal como lo dejó.";
  }
  if (ask(errors, caption, text, rt::kButtonYes | rt::kButtonNo) != rt::kButtonYes) {
    return Outcome::kBack;
  }
  for (std::size_t i = 0; i < table.fields().size(); ++i) {
    // Read (A, 1), stored (B, 1) and typed (A, 2) give (B, 2). For a delete no field is mine, so
    // the stored values replace the whole record.
    table.fields()[i].set(buffer, mine[i] ? typed[i] : stored.values[i]);
  }
  file.Adopt(stored);
  // The base becomes the stored row, not the merged buffer, so the user's kept fields still count
  // as changes if the next save is refused too.
  read = stored.values;
  return Outcome::kReloaded;
}

}  // namespace appkit

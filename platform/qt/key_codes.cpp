/*
 * Translates Qt key numbers to virtual-key numbers and adds the modifier bits. A key without a
 * number gives 0 whatever modifiers are held, so callers never get a code made of modifiers alone.
 */
#include "platform/qt/key_codes.h"

namespace qtfe {

namespace {
int base_key(int qt_key) {
  // These three ranges rely on both numberings being consecutive: Key_C is 0x41 + 2 = 0x43, and
  // Key_F5 is 0x70 + 4 = 0x74.
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z)
    return 0x41 + (qt_key - Qt::Key_A);
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9)
    return 0x30 + (qt_key - Qt::Key_0);
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24)
    return 0x70 + (qt_key - Qt::Key_F1);
  switch (qt_key) {
    case Qt::Key_Backspace:
      return 0x08;
    case Qt::Key_Tab:
      return 0x09;
    // The main Enter key and the keypad's become one code.
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 0x0D;
    case Qt::Key_Escape:
      return 0x1B;
    case Qt::Key_Space:
      return 0x20;
    case Qt::Key_PageUp:
      return 0x21;
    case Qt::Key_PageDown:
      return 0x22;
    case Qt::Key_End:
      return 0x23;
    case Qt::Key_Home:
      return 0x24;
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return 0x26;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return 0x28;
    case Qt::Key_Insert:
      return 0x2D;
    case Qt::Key_Delete:
      return 0x2E;
    // The key right of the semicolon on the layouts the windows were made on:
    // quote or apostrophe. Ctrl with it is the field-history key.
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
      return 0xDE;
    default:
      return 0;
  }
}
}  // namespace

rt::KeyCode key_code(int qt_key, Qt::KeyboardModifiers modifiers) {
  const int base = base_key(qt_key);
  if (base == 0)
    return 0;
  rt::KeyCode code = base;
  // Other modifiers are dropped, among them Qt's keypad flag, so a digit typed on the keypad has
  // the same code as one from the main row.
  if (modifiers & Qt::ShiftModifier)
    code |= rt::key::kShift;
  if (modifiers & Qt::ControlModifier)
    code |= rt::key::kCtrl;
  if (modifiers & Qt::AltModifier)
    code |= rt::key::kAlt;
  return code;
}

rt::KeyCode key_code(const QKeyEvent& event) {
  return key_code(event.key(), event.modifiers());
}

}  // namespace qtfe

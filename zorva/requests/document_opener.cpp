/*
 * Hands a document to the desktop and, when that fails with a known result number, tells the user
 * why. The number is looked up in a fixed table of texts, and an empty text means that nothing is
 * shown.
 */
#include "zorva/requests/document_opener.h"

#include <array>
#include <string>
#include <utility>

#include "platform/runtime/desktop_open.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/text.h"

namespace zorva {
namespace {

// The longest path handed to the desktop, in characters.
constexpr std::size_t kMaxPath = 255;

// The search is linear, so the order of the rows does not matter, but the count in the type must
// grow with a new row or the initializer does not compile.
constexpr std::array<std::pair<int, std::string_view>, 17> kFailureTexts{{
    {0, "Out of memory or file is corrupt when running program"},
    {2, "File not found"},
    {3, "Path not found"},
    {5, "Sharing violation"},
    {6, "Data segment error"},
    {8, "Not enough memory to run program"},
    {10, "Incorrect Windows version"},
    {11, "Invalid program file.  Non Windows or corrupt .exe file"},
    {12, "Not a Windows program"},
    {13, "MS-DOS 4.0 program"},
    {14, "Unknown program type"},
    {15, "Can not run a real mode program"},
    {16, "This program is already running and can only have one instance running"},
    {19, "This is a compressed program file"},
    {20, "One or more run time libraries are missing or corrupt"},
    {21, "This program requires 32bit extension for Windows"},
    {31, "No program associated with this file"},
}};

}  // namespace

std::string_view DocumentFailureText(int result) {
  for (const auto& [number, text] : kFailureTexts) {
    if (number == result) {
      return text;
    }
  }
  return {};
}

void AbrirDocumento([[maybe_unused]] rt::WindowId owner, std::string_view document) {
  const std::string_view passed = rt::clip(document);
  // Only the path given to the desktop is cut; the message below uses the uncut name.
  const int result = rt::desktop_open(rt::cut(passed, kMaxPath));
  if (rt::desktop_open_succeeded(result)) {
    return;
  }
  const std::string_view text = rt::clip(DocumentFailureText(result));
  // A failure number without a row, such as 1, ends here without a message.
  if (text.empty()) {
    return;
  }
  std::string message{text};
  message += "\r\n";
  message += passed;
  rt::message_box(message, {}, rt::MessageIcon::kNone, rt::kButtonOk);
}

}  // namespace zorva

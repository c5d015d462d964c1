#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/window_state.h"

namespace rt {

// Buttons of a message box; a box offers a set of them (bits combined with |).
enum Button : int {
  kButtonNone = 0,
  kButtonOk = 1,
  kButtonYes = 2,
  kButtonNo = 4,
  kButtonAbort = 8,
  kButtonRetry = 16,
  kButtonIgnore = 32,
  kButtonCancel = 64,
};

enum class MessageIcon { kNone, kInformation, kQuestion, kExclamation, kError };

struct MessageBoxRequest {
  // As the program gives it: "|" and line ends (CR LF or LF) break lines; see
  // message_lines().
  std::string text;
  std::string caption;
  MessageIcon icon = MessageIcon::kNone;
  int buttons = kButtonOk;              // a set of Button
  Button default_button = kButtonNone;  // kButtonNone: the first one offered
  friend bool operator==(const MessageBoxRequest&, const MessageBoxRequest&) = default;
};

// The lines a message box shows.
std::vector<std::string> message_lines(std::string_view text);

// A failure the user may stop the application for, or go on.
struct StopBoxRequest {
  std::string text;
  friend bool operator==(const StopBoxRequest&, const StopBoxRequest&) = default;
};
enum class StopChoice { kGoOn, kEndApplication };

struct ClipboardWrite {
  std::string text;
  friend bool operator==(const ClipboardWrite&, const ClipboardWrite&) = default;
};

struct FileFilter {
  std::string name;     // "All Files"
  std::string pattern;  // "*.*"; several patterns separated by ";"
  friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

// "All Files|*.*|Texts|*.txt" -> {"All Files", "*.*"}, {"Texts", "*.txt"}. A name
// without a pattern gets "*.*".
std::vector<FileFilter> parse_file_filters(std::string_view text);

struct FileDialogFlags {
  bool keep_directory = false;  // the current directory stays as it was
  bool long_names = true;       // full names, never shortened 8.3 forms
  bool save = false;            // choose a name to write rather than a file to read
  friend bool operator==(const FileDialogFlags&, const FileDialogFlags&) = default;
};

struct FileDialogRequest {
  std::string title;
  std::vector<FileFilter> filters;
  std::string initial_path;
  FileDialogFlags flags;
  friend bool operator==(const FileDialogRequest&, const FileDialogRequest&) = default;
};

// The application is to end: the front end closes, every window gets a
// close-down event.
struct HaltRequest {
  int exit_code = 0;
  friend bool operator==(const HaltRequest&, const HaltRequest&) = default;
};

// One entry of a popup menu; "&" marks the letter that chooses it.
struct MenuItem {
  std::string text;
  bool enabled = true;
  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// A menu shown where the user last pointed (a right-click on a list).
struct PopupMenuRequest {
  std::vector<MenuItem> items;
  friend bool operator==(const PopupMenuRequest&, const PopupMenuRequest&) = default;
};

// A report to write as a PDF document at `path`: its title and a line under
// it, its table (the column titles, then the rows' cells) and its chart.
struct PdfExportRequest {
  std::string path;
  std::string title;
  std::string subtitle;
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
  ChartData chart;
  friend bool operator==(const PdfExportRequest&, const PdfExportRequest&) = default;
};

// Each function below asks the front end in force and blocks the calling
// procedure thread until it answers. A front end that drops a request, and a
// process without a front end, get the safe answer: the default button, "go
// on", no file.

// The button pressed.
Button message_box(const MessageBoxRequest& request);
Button message_box(std::string_view text, std::string_view caption = {},
                   MessageIcon icon = MessageIcon::kNone, int buttons = kButtonOk,
                   Button default_button = kButtonNone);

// Shows `text` as a stop box; with kEndApplication the runtime halts (halt(1))
// before returning.
StopChoice stop_box(std::string_view text);

void clipboard_write(std::string_view text);

// The chosen path, or nothing when cancelled. Without keep_directory, a chosen
// path makes its folder the current directory.
std::optional<std::string> file_dialog(const FileDialogRequest& request);
std::optional<std::string> file_dialog(std::string_view title, std::string_view filters,
                                       FileDialogFlags flags = {});

// The chosen item's number (from 1), or 0 when the menu was dismissed. An
// answer naming no item or a disabled one counts as dismissed.
int popup_menu(const PopupMenuRequest& request);

// Has the front end write the report as a PDF document (the front end draws
// its chart). False when it could not, or there is no front end.
bool export_pdf(const PdfExportRequest& request);

// Ends the application: tells the front end, then sends a close-down event to
// every open window of every thread. Returns so the caller can unwind.
void halt(int exit_code = 0);

// The button a box's answer falls back to: its default, else its first button.
Button fallback_button(const MessageBoxRequest& request);

}  // namespace rt

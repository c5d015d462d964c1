/*
 * Turns requests for boxes, menus, file choices, clipboard writes and PDF reports into blocking
 * calls. Each request goes through ask(), which delivers it to the front end and sleeps until a
 * reply comes or the request is dropped. Callers that return a result check that the reply has the
 * right type and fits what was offered, and otherwise use their fallback. The shared core is
 * locked briefly before and after the wait, not during it.
 */
#include "platform/runtime/dialogs.h"

#include <filesystem>
#include <utility>

#include "platform/runtime/current_dir.h"
#include "platform/runtime/event_log.h"
#include "platform/runtime/front_end.h"
#include "platform/runtime/reply_channel_state.h"
#include "platform/runtime/runtime_core.h"
#include "platform/runtime/threads.h"

namespace rt {
namespace {

// Asks the front end in force and waits for its answer; nothing when there is
// no front end or it dropped the request.
std::optional<DialogAnswer> ask(Dialog dialog) {
  detail::Core& c = detail::core();
  std::shared_ptr<FrontEnd> screen;
  ThreadNumber self = 0;
  WindowId window = 0;
  {
    // The lock ends with this block, before delivery and the wait; held longer, it would keep
    // other threads out of the core while the user decides.
    std::lock_guard lock(c.mutex);
    screen = c.front_end;
    if (!screen) {
      return std::nullopt;
    }
    self = detail::current_thread_locked(c);
    window = detail::top_window_locked(c, self);
    // Set only once a front end is known to exist, so the early return above leaves no thread
    // marked as waiting.
    c.threads[self].awaiting_dialog = true;
    c.changed.notify_all();
  }
  auto waiter = std::make_shared<ReplyWaiter>();
  screen->deliver(DialogRequested{window, self, std::move(dialog),
                                  ReplyChannel(std::make_shared<ReplyChannel::State>(waiter))});
  // Gives up this thread's share of the front end before sleeping, so a long wait does not keep it
  // alive.
  screen.reset();
  std::optional<DialogAnswer> answer = waiter->wait();
  {
    std::lock_guard lock(c.mutex);
    // Cleared after an answer and after a dropped request alike.
    c.threads[self].awaiting_dialog = false;
    c.changed.notify_all();
  }
  return answer;
}

}  // namespace

std::vector<std::string> message_lines(std::string_view text) {
  // Starting with one empty line means empty text still gives one line, and a break at the very
  // end adds a last empty one.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '|' || ch == '\n') {
      lines.emplace_back();
    } else if (ch == '\r') {
      // CR LF counts as one break, so "a\r\nb" gives two lines, not three; a lone CR breaks as
      // well.
      if (i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
      lines.emplace_back();
    } else {
      lines.back() += ch;
    }
  }
  return lines;
}

std::vector<FileFilter> parse_file_filters(std::string_view text) {
  std::vector<FileFilter> filters;
  while (!text.empty()) {
    std::size_t bar = text.find('|');
    // Without a further bar, substr takes all that is left. In "All|*.*|Texts" the second round
    // reads "Texts", finds nothing after it and keeps the preset "*.*".
    FileFilter filter{std::string(text.substr(0, bar)), "*.*"};
    text = bar == std::string_view::npos ? std::string_view{} : text.substr(bar + 1);
    if (!text.empty()) {
      bar = text.find('|');
      filter.pattern = std::string(text.substr(0, bar));
      text = bar == std::string_view::npos ? std::string_view{} : text.substr(bar + 1);
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

Button fallback_button(const MessageBoxRequest& request) {
  // A default that the box does not offer is ignored.
  if (request.default_button != kButtonNone && (request.buttons & request.default_button) != 0) {
    return request.default_button;
  }
  // Tries the buttons in ascending bit order: Yes and No make 6, so bit 1 fails and bit 2 gives
  // Yes. An empty set ends in OK.
  for (int bit = kButtonOk; bit <= kButtonCancel; bit <<= 1) {
    if ((request.buttons & bit) != 0) {
      return static_cast<Button>(bit);
    }
  }
  return kButtonOk;
}

Button message_box(const MessageBoxRequest& request) {
  // An error box, or a warning the user can only acknowledge; a warning that
  // asks something is a question, not an error.
  const bool acknowledge_only = (request.buttons & (request.buttons - 1)) == 0;
  // One button is a single bit, which the test for acknowledge_only clears to 0: OK gives 1 & 0 =
  // 0, while Yes and No give 6 & 5 = 4.
  if (request.icon == MessageIcon::kError ||
      (request.icon == MessageIcon::kExclamation && acknowledge_only)) {
    // Logged before asking, so the line is written even when no front end can show the box.
    log_event(LogKind::kShown, request.caption, request.text);
  }
  std::optional<DialogAnswer> answer = ask(request);
  if (answer) {
    // A reply of another type, or a button that was not offered, falls through to the fallback.
    if (const Button* pressed = std::get_if<Button>(&*answer);
        pressed != nullptr && (request.buttons & *pressed) != 0) {
      return *pressed;
    }
  }
  return fallback_button(request);
}

Button message_box(std::string_view text, std::string_view caption, MessageIcon icon, int buttons,
                   Button default_button) {
  return message_box(
      MessageBoxRequest{std::string(text), std::string(caption), icon, buttons, default_button});
}

StopChoice stop_box(std::string_view text) {
  log_event(LogKind::kShown, {}, text);
  std::optional<DialogAnswer> answer = ask(StopBoxRequest{std::string(text)});
  const StopChoice* choice = answer ? std::get_if<StopChoice>(&*answer) : nullptr;
  if (choice != nullptr && *choice == StopChoice::kEndApplication) {
    // halt() itself waits on the front end, so this call can block a second time before it
    // returns.
    halt(1);
    return StopChoice::kEndApplication;
  }
  return StopChoice::kGoOn;
}

void clipboard_write(std::string_view text) {
  ask(ClipboardWrite{std::string(text)});
}

std::optional<std::string> file_dialog(const FileDialogRequest& request) {
  std::optional<DialogAnswer> answer = ask(request);
  const FileChoice* choice = answer ? std::get_if<FileChoice>(&*answer) : nullptr;
  if (choice == nullptr || !choice->path) {
    return std::nullopt;
  }
  if (!request.flags.keep_directory) {
    std::filesystem::path folder = std::filesystem::path(*choice->path).parent_path();
    // A bare file name has no parent folder, and the current directory then stays as it is.
    if (!folder.empty()) {
      set_current_directory(folder.string());
    }
  }
  return choice->path;
}

std::optional<std::string> file_dialog(std::string_view title, std::string_view filters,
                                       FileDialogFlags flags) {
  return file_dialog(
      FileDialogRequest{std::string(title), parse_file_filters(filters), std::string(), flags});
}

int popup_menu(const PopupMenuRequest& request) {
  std::optional<DialogAnswer> answer = ask(request);
  const MenuChoice* choice = answer ? std::get_if<MenuChoice>(&*answer) : nullptr;
  // The range is checked first because the item number, less one, indexes the vector on the last
  // test.
  if (choice == nullptr || choice->item < 1 ||
      choice->item > static_cast<int>(request.items.size()) ||
      !request.items[static_cast<std::size_t>(choice->item - 1)].enabled) {
    return 0;
  }
  return choice->item;
}

bool export_pdf(const PdfExportRequest& request) {
  std::optional<DialogAnswer> answer = ask(request);
  const FileChoice* written = answer ? std::get_if<FileChoice>(&*answer) : nullptr;
  // Success is reported by echoing the requested path; an empty choice or a different path
  // compares unequal.
  return written != nullptr && written->path == request.path;
}

void halt(int exit_code) {
  // Asked before the lock below is taken, since ask() locks the same mutex. The reply is ignored,
  // so the windows are closed down even without a front end.
  ask(HaltRequest{exit_code});
  detail::Core& c = detail::core();
  std::lock_guard lock(c.mutex);
  detail::post_close_down_locked(c);
}

}  // namespace rt

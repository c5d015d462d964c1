#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/appkit/request.h"
#include "platform/appkit/window_item.h"
#include "platform/data/errors.h"
#include "platform/runtime/window.h"

namespace appkit {

class ErrorClass;
class TranslatorClass;

using Level = data::Level;

// One window procedure's window and its life: Init, an event loop that hands
// each event to overridable steps, Kill. A window's class derives from it and
// overrides the steps it needs, calling the base step first ("after the
// manager's own handling") and skipping its own work when the base consumed
// the event.
//
// Everything runs on the procedure thread that built the manager; windows
// that call other windows on the same thread simply nest.
class WindowManager {
 public:
  explicit WindowManager(rt::WindowDescription description,
                         RequestChannel& requests = ThisThreadRequests());
  virtual ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // The whole procedure: Init; when it is benign, opens the window (unless
  // Init did) and runs the event loop; then Kill in every case. Leaves the
  // window's response in the request channel and returns it: cancelled
  // unless a step set another.
  int Execute();

  // --- phases ---
  // Takes the caller's request from the channel and clears the channel's
  // request and response. kFatal means the window does not open.
  virtual Level Init();
  // Shows the window, applies the translator and tells the items. Safe to
  // call once more (does nothing).
  virtual void Open();
  // Tells the items, closes the window. A second Kill does nothing and
  // returns kNotify, so closing steps never run twice.
  virtual Level Kill();

  // --- the event loop's steps ---
  // Every event: the items first (in the order added), then the control's
  // steps (accepted, new selection or selected, then the field step) or the
  // window step.
  virtual Reply TakeEvent(const rt::Event& event);
  // The OK control completes, the Cancel control cancels, the help control
  // shows the help page.
  virtual Reply TakeAccepted(const rt::Event& event);
  virtual Reply TakeNewSelection(const rt::Event& event);
  virtual Reply TakeSelected(const rt::Event& event);
  // Every event of a control, after its kind's step unless that consumed it.
  virtual Reply TakeFieldEvent(const rt::Event& event);
  // Events of the window itself (control 0) and alert keys: a close request
  // goes to TakeCloseEvent, a close-down closes at once, F1 shows the help
  // page.
  virtual Reply TakeWindowEvent(const rt::Event& event);
  // Reads the screen into the variables and checks the required controls
  // (a message names the first blank one, which gets the focus, and nothing
  // more happens); then the
  // response is completed and the window closes.
  virtual Reply TakeCompleted();
  // The user asked to close the window: it closes with the response as it is.
  virtual Reply TakeCloseEvent(const rt::Event& event);

  // --- update windows ---
  // Registers what update window `number` runs (a procedure on this thread).
  void AddUpdateWindow(int number, std::function<void()> procedure);
  // Opens update window `number` with `request` and returns the response it
  // left; a number without a procedure opens nothing and answers cancelled.
  virtual int Run(int number, int request);

  // --- what the window carries ---
  void AddItem(WindowItem& item);
  void AddTranslator(const TranslatorClass& translator);
  void SetErrors(ErrorClass* errors) { errors_ = errors; }
  ErrorClass* Errors() const { return errors_; }
  // Keys that come to the window as alert-key events.
  void AddAlertKey(rt::KeyCode key);
  // Shows the window's help page, or says that it is missing. The control
  // named "?Help" and F1 (from anywhere in the window) ask for it.
  void ShowHelp();
  void SetOkControl(rt::ControlId control) { ok_control_ = control; }
  void SetCancelControl(rt::ControlId control) { cancel_control_ = control; }
  rt::ControlId OkControl() const { return ok_control_; }
  rt::ControlId CancelControl() const { return cancel_control_; }

  // --- state ---
  rt::Window& window() { return window_; }
  const rt::Window& window() const { return window_; }
  // The control with that use-name; 0 when the window has none.
  rt::ControlId control(std::string_view use_name) const { return window_.control(use_name); }
  // The request the window was opened with.
  int Request() const { return request_; }
  void SetRequest(int request) { request_ = request; }
  int Response() const { return response_; }
  void SetResponse(int response) { response_ = response; }
  RequestChannel& requests() const { return requests_; }
  // Ends the event loop once the current step returns.
  void Close() { closing_ = true; }
  bool Closing() const { return closing_; }

  // The first required control, visible, whose value is blank; 0 when none.
  rt::ControlId FirstBlankRequired() const;

 protected:
  enum class RequiredCheck { kCheck, kSkip };
  // The checks before a completion: the screen read into the variables, the
  // required controls (a message names the first blank one, which gets the
  // focus), the items' say.
  // False when the completion is to stop; the user has been shown why.
  bool ReadyToComplete(RequiredCheck required = RequiredCheck::kCheck);
  const std::vector<WindowItem*>& items() const { return items_; }

 private:
  rt::Window window_;
  RequestChannel& requests_;
  std::vector<WindowItem*> items_;
  std::vector<const TranslatorClass*> translators_;
  std::map<int, std::function<void()>> update_windows_;
  ErrorClass* errors_ = nullptr;
  rt::ControlId ok_control_ = 0;
  rt::ControlId cancel_control_ = 0;
  rt::ControlId help_control_ = 0;
  int request_ = request::kNone;
  int response_ = response::kCancelled;
  bool opened_ = false;
  bool closing_ = false;
  bool killed_ = false;
};

}  // namespace appkit

#pragma once

#include <concepts>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/appkit/error_class.h"
#include "platform/appkit/resizer.h"
#include "platform/appkit/toolbar.h"
#include "platform/appkit/update_form.h"
#include "platform/appkit/window_manager.h"
#include "zorva/module/deferred_priming.h"
#include "zorva/module/frame_steps.h"
#include "zorva/module/global_requests.h"
#include "zorva/module/module_objects.h"

namespace zorva {

// The frame every window of the module is built on, over any window manager
// of the class library (appkit::WindowManager, appkit::UpdateForm, ...). It
// gives the window its toolbar, its request from GlobalRequest and its
// response in GlobalResponse, the access check, the rights, the control
// restrictions, the two hot keys (Alt+F11 the procedure's document, Alt+F12
// the security definition), the rights an update window opens with, and the
// closing steps. A window supplies its description, its FrameDefinition and its
// own steps:
//
//   OpenWindow    its opening (files through OpenRelation, views, lists), run
//                 after the access check and the rights sum
//   FinishOpening the rest of its opening, after the restrictions are applied
//   CloseWindow   its closing, after the relations it opened are closed
//
// plus the manager's event steps it needs (calling the frame's first).
// Update windows are registered with AddUpdateWindow and opened with Run.
// Over an update form, the new record is primed only after the access check:
// the form calls PrepareRecord in OpenWindow where its opening prepares the
// record, or the frame does right after OpenWindow.
template <class Manager>
using FrameBase = std::conditional_t<std::derived_from<Manager, appkit::UpdateForm>,
                                     DeferredPriming<Manager>, Manager>;

template <class Manager = appkit::WindowManager>
class Frame : public FrameBase<Manager> {
  using Base = FrameBase<Manager>;
  static constexpr bool kForm = std::derived_from<Manager, appkit::UpdateForm>;

 public:
  // `manager_args` are what Manager takes between its description and its
  // request channel (for an UpdateForm, its primary file manager).
  template <class... ManagerArgs>
  Frame(FrameDefinition definition, rt::WindowDescription description,
        ManagerArgs&&... manager_args)
      : Base(WithToolbar(std::move(description)), std::forward<ManagerArgs>(manager_args)...,
             GlobalRequests()),
        steps_(std::move(definition)) {}

  appkit::Level Init() final {
    steps_.NameProcedure();
    // The manager takes GlobalRequest as the window's request.
    if (const appkit::Level level = Base::Init(); level != appkit::Level::kBenign) {
      return level;
    }
    steps_.Prepare(*this, toolbar_);
    SetToolbarTargets();
    if (!steps_.CheckAccess()) {
      return appkit::Level::kFatal;
    }
    if (const appkit::Level level = OpenWindow(); level != appkit::Level::kBenign) {
      return level;
    }
    if constexpr (kForm) {
      if (!this->RecordPrepared() && this->PrepareRecord() != appkit::Level::kBenign) {
        return appkit::Level::kFatal;
      }
    }
    if (steps_.definition().sizing == WindowSizing::kFollowSize) {
      this->AddItem(resizer_);
    }
    steps_.ApplySecurity(*this);
    FinishOpening();
    return appkit::Level::kBenign;
  }

  appkit::Level Kill() final {
    if (const appkit::Level level = Base::Kill(); level != appkit::Level::kBenign) {
      return level;
    }
    steps_.CloseRelations();
    CloseWindow();
    steps_.UnnameProcedure();
    return appkit::Level::kBenign;
  }

  appkit::Reply TakeWindowEvent(const rt::Event& event) override {
    if (Base::TakeWindowEvent(event) == appkit::Reply::kConsumed) {
      return appkit::Reply::kConsumed;
    }
    return steps_.TakeHotKey(event) ? appkit::Reply::kConsumed : appkit::Reply::kPass;
  }

  // A user without any right opens update windows only to view; a window
  // itself opened to view opens none and answers cancelled.
  int Run(int number, int request) override {
    if (steps_.RightsSum() == 0) {
      request = appkit::request::kView;
    }
    if (this->Request() == appkit::request::kView) {
      return appkit::response::kCancelled;
    }
    return Base::Run(number, request);
  }

  const FrameDefinition& definition() const { return steps_.definition(); }
  int RightsSum() const { return steps_.RightsSum(); }
  const std::vector<vlx::VlxQueueCtl>& ControlsList() const { return steps_.ControlsList(); }
  appkit::Toolbar& toolbar() { return toolbar_; }

 protected:
  virtual appkit::Level OpenWindow() { return appkit::Level::kBenign; }
  virtual void FinishOpening() {}
  virtual void CloseWindow() {}

  // Opens a relation manager for the window's life; closed at closing.
  appkit::Level OpenRelation(data::RelationManager& relation) {
    return steps_.OpenRelation(relation);
  }

 private:
  static rt::WindowDescription WithToolbar(rt::WindowDescription description) {
    appkit::Toolbar::AddButtons(description);
    return description;
  }

  void SetToolbarTargets() {
    const FrameDefinition& definition = steps_.definition();
    toolbar_.SetTarget(appkit::ToolbarAction::kInsert, this->control(definition.insert_control));
    toolbar_.SetTarget(appkit::ToolbarAction::kChange, this->control(definition.change_control));
    toolbar_.SetTarget(appkit::ToolbarAction::kDelete, this->control(definition.delete_control));
  }

  FrameSteps steps_;
  appkit::Toolbar toolbar_;
  appkit::Resizer resizer_;
};

// The entry of a window procedure: builds the window (whose constructor binds
// its views the first time it runs on the thread, see thread_life.h), runs
// it, leaves its response in GlobalResponse and releases it. Nothing thrown
// inside leaves the procedure: it is shown in the stop box and the response
// is cancelled.
template <class Window, class... Args>
void RunWindow(Args&&... args) {
  try {
    // On the heap: procedure threads start with small stacks.
    auto window = std::make_unique<Window>(std::forward<Args>(args)...);
    GlobalRequests().SetResponse(window->Execute());
  } catch (const std::exception& failure) {
    if (appkit::ErrorClass* errors = ErrorHandler.load()) {
      errors->Stop(failure.what());
    }
    GlobalRequests().SetResponse(appkit::response::kCancelled);
  } catch (...) {
    if (appkit::ErrorClass* errors = ErrorHandler.load()) {
      errors->Stop("Error interno");
    }
    GlobalRequests().SetResponse(appkit::response::kCancelled);
  }
}

}  // namespace zorva

#pragma once

// A window with a parent list and a child list ranged on the highlighted
// parent, the controls of a browse, and hooks a test sets before it opens.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/appkit/browse_manager.h"
#include "platform/appkit/edit_in_place.h"
#include "platform/appkit/header_sort.h"
#include "platform/appkit/window_manager.h"
#include "platform/data/view.h"
#include "tests/platform/appkit/browse_tables.h"

namespace browsetest {

// What the test sets before the window opens and reads afterwards (from its
// own thread while the window runs on another).
struct BrowseScript {
  std::string own_condition;  // the parent view's standing condition
  std::string filter;         // what the parent's filter hook sets
  bool edit_children = false;
  bool header_sort = false;
  // Runs at Init, after the browses are set up.
  std::function<void(class BrowseWindow&)> setup;
  // Run by user events: post rt::Event::user(n) to the window.
  std::map<int, std::function<void(BrowseWindow&)>> commands;
  // Update window 1: what it does with the highlighted parent, and its response.
  std::function<int()> update_window;

  std::atomic<int> filter_calls{0};
  std::atomic<int> update_requests{0};
  std::atomic<int> last_request{-1};
  std::atomic<int> response{-1};
  std::atomic<int> chosen_code{-1};  // PAR:CODIGO in the buffer once the window ended
  // Read under the mutex.
  std::mutex mutex;
  std::string text;
};

class ParentBrowse : public appkit::BrowseManager {
 public:
  ParentBrowse(appkit::WindowManager& manager, data::View& view, rt::ControlId list,
               BrowseScript& script)
      : BrowseManager(manager, view, list), script_(script) {}
  void ApplyFilter() override {
    ++script_.filter_calls;
    std::lock_guard lock(script_.mutex);
    SetFilter(script_.filter);
  }
  // The row's local: "P" and the priority.
  void FillRow() override { label = "P" + std::to_string(PAR().PRIORIDAD); }

  rt::Text<10> label;

 private:
  BrowseScript& script_;
};

class ChildEditor : public appkit::EditInPlace {
 public:
  using EditInPlace::EditInPlace;
  void PrimeRecord() override {
    HIJ().PADRE = PAR().CODIGO;
    HIJ().NOTA = "Nueva";
  }
};

rt::WindowDescription browse_window_description(bool edit_children);

class BrowseWindow : public appkit::WindowManager {
 public:
  explicit BrowseWindow(BrowseScript& script);
  ~BrowseWindow() override;

  appkit::Level Init() override;
  appkit::Reply TakeEvent(const rt::Event& event) override;
  appkit::Reply TakeWindowEvent(const rt::Event& event) override;

  BrowseScript& script;
  data::View parent_view;
  data::View child_view;
  ParentBrowse parent;
  appkit::BrowseManager child;
  appkit::HeaderSort parent_header;
  std::optional<ChildEditor> editor;
};

}  // namespace browsetest

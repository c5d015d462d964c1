#pragma once

#include <cstdint>

#include "platform/runtime/text.h"
#include "platform/runtime/threads.h"
#include "zorva/module/window_frame.h"
#include "zorva/tree/procedure_tree.h"

namespace zorva {

// The procedure name the tree window opens under.
inline constexpr const char* kTreeProcedure = "Zorva:TreeApp";

// What the tree tells the suite's main thread, and the event that shows it
// again after it hid itself.
inline constexpr rt::ThreadNumber kMainThread = 1;
inline constexpr int kTreeOpenedCode = 1;
inline constexpr int kTreeHiddenCode = 2;
inline constexpr int kShowTreeEvent = 99999;

// Zorva:TreeApp, the module's entry window: the procedure tree with a search
// box, a flat list of the same nodes, expand and collapse buttons; it starts
// the chosen procedure on a thread of its own and may hide itself meanwhile.
class TreeAppWindow : public Frame<> {
 public:
  TreeAppWindow();

 protected:
  appkit::Level OpenWindow() override;
  void FinishOpening() override;
  void CloseWindow() override;
  appkit::Reply TakeAccepted(const rt::Event& event) override;
  appkit::Reply TakeNewSelection(const rt::Event& event) override;
  appkit::Reply TakeFieldEvent(const rt::Event& event) override;
  appkit::Reply TakeWindowEvent(const rt::Event& event) override;

 private:
  void Launch();
  void Search();
  void AskToSearchAgain();
  void ShowFound(int position);
  void FromFlatList();
  void StartUserProcesses();
  void Hide();
  void Resize(int width, int height);
  void CollapseAll();
  void SelectNode(int position);
  // The nodes as the lists show them, and the bound fields on screen.
  void Redraw();

  rt::ControlId tree_ = 0;
  rt::ControlId flat_ = 0;
  rt::ControlId find_control_ = 0;
  ProcedureTree tree_nodes_;
  rt::Text<255> find_;      // the search text
  std::uint8_t exact_ = 0;  // 1: a search matches whole captions only
  int current_row_ = 0;
  char hide_flag_ = ' ';  // '1': the tree hides after a launch
  rt::ThreadNumber last_thread_ = 0;
  rt::Text<25> remembered_;  // the current procedure as it was before this window opened
  data::RelationManager& vco_;
};

// ZORVA:TREEAPP.
void TreeApp();

}  // namespace zorva

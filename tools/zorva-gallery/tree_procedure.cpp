/*
 * Runs the tree window: a helper class keeps the rows, and the event loop turns user events into
 * calls on it. The rows are built once, one per node and in the same order, so a row number less
 * one indexes both lists. Whether a node is open lives in the sign of its level, negative for
 * collapsed, and a change of levels is followed by handing the whole list to the window again.
 */
#include <cstdlib>

#include "platform/runtime/dialogs.h"
#include "platform/runtime/text.h"
#include "platform/runtime/window.h"
#include "tools/zorva-gallery/procedures.h"
#include "tools/zorva-gallery/sample_rows.h"
#include "tools/zorva-gallery/sample_windows.h"

namespace gallery {

namespace {

// The sample tree's rows; the window only shows them.
class Tree {
 public:
  explicit Tree(rt::Window& w) : w_(w) {
    for (const auto& node : tree_nodes())
      rows_.push_back(tree_row(node));
  }

  void expand_all() {
    for (auto& row : rows_)
      row.level = std::abs(row.level);
    show();
  }
  // A node with children shows collapsed; the root then hides everything.
  void collapse_all() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      // A node has children when the next row lies deeper; the last row is compared with 0 and so
      // stays positive. Levels 1, 2, 3, 2 become -1, -2, 3, 2.
      const int own = std::abs(rows_[i].level);
      const int next = i + 1 < rows_.size() ? std::abs(rows_[i + 1].level) : 0;
      rows_[i].level = own < next ? -own : own;
    }
    show();
    w_.select_row(tree::kTree, 1);
  }
  void set_expanded(int row, bool expanded) {
    if (row < 1 || row > static_cast<int>(rows_.size()))
      return;
    auto& level = rows_[row - 1].level;
    // Taking the absolute value first keeps a repeated event from flipping the sign: contracting a
    // row already at -2 leaves it at -2.
    level = expanded ? std::abs(level) : -std::abs(level);
    show();
  }
  void select(int row) {
    w_.select_row(tree::kTree, row);
    w_.set_text(tree::kFind, caption(row));
  }

  // The next node after the selected one whose caption holds (or, exactly, is)
  // the search text.
  void search() {
    const std::string wanted = rt::upper(rt::clip(w_.text(tree::kFind)));
    const bool exact = w_.value(tree::kExact) == "1";
    for (int row = w_.selected_row(tree::kTree) + 1; row <= static_cast<int>(rows_.size()); ++row) {
      const std::string text = rt::upper(caption(row));
      // Both sides are upper-cased, so case doesn't count. An empty search text matches the next
      // row unless an exact match is asked for.
      if (exact ? text == wanted : text.find(wanted) != std::string::npos) {
        // The hit may lie under a collapsed node, and expand_all hands the rows over again, so the
        // selection comes last.
        expand_all();
        w_.select_row(tree::kTree, row);
        return;
      }
    }
    const rt::Button answer = rt::message_box(
        "'" + std::string(rt::clip(w_.text(tree::kFind))) +
            "' not found.\r\n\r\nContinue search from beginning?",
        "Search results", rt::MessageIcon::kQuestion, rt::kButtonYes | rt::kButtonNo);
    if (answer == rt::kButtonYes) {
      w_.select_row(tree::kTree, 1);
      // Searches again from below row 1; if that finds nothing either, the question comes up once
      // more.
      search();
    }
  }

  void launch(int row) {
    if (row < 1 || row > static_cast<int>(rows_.size()))
      return;
    const TreeNode& node = tree_nodes()[row - 1];
    if (node.name.empty() || node.name[0] == '?' || row == 1)
      return;  // the root and folders
    rt::message_box("Se abriría «" + node.caption + "» (" + node.name + ").", "Sistema de Soporte",
                    rt::MessageIcon::kInformation);
  }

 private:
  std::string caption(int row) const {
    if (row < 1 || row > static_cast<int>(rows_.size()))
      return {};
    return rows_[row - 1].cells.front();
  }
  void show() { w_.set_rows(tree::kTree, rows_); }

  rt::Window& w_;
  std::vector<rt::ListRow> rows_;
};

}  // namespace

void tree_procedure() {
  rt::Window w(tree_window());
  w.open();
  Tree tree(w);
  // The rows reach the window only through show(), so this call also fills the list for the first
  // time; selecting row 3 has to wait for it.
  tree.expand_all();
  tree.select(3);
  while (auto event = w.accept()) {
    const auto kind = event->kind;
    const auto control = event->control;
    if (kind == rt::EventKind::kCloseWindow || kind == rt::EventKind::kCloseDown)
      break;
    if (kind == rt::EventKind::kExpanded)
      tree.set_expanded(event->row, true);
    if (kind == rt::EventKind::kContracted)
      tree.set_expanded(event->row, false);
    if (kind == rt::EventKind::kNewSelection && control == tree::kTree) {
      tree.select(w.selected_row(tree::kTree));
    }
    if (kind == rt::EventKind::kSized) {
      // The tree keeps its place and takes the rest of the window.
      w.set_rect(tree::kTree, {2, 80, event->width - 4, event->height - 82});
    }
    if (kind != rt::EventKind::kAccepted)
      continue;
    switch (control) {
      case tree::kTree:
        tree.launch(w.selected_row(tree::kTree));
        break;
      case tree::kFind:
        tree.search();
        break;
      case tree::kExpand:
        tree.expand_all();
        break;
      case tree::kCollapse:
        tree.collapse_all();
        break;
      case tree::kUserDefined:
        start_procedure(lists_procedure);
        break;
      case tree::kHide:
        // Only posts the close: the loop ends when accept delivers the event and the test at the
        // top breaks out. A break here leaves just the switch.
        w.post(rt::Event::close_window());
        break;
      default:
        break;
    }
  }
  w.close();
}

}  // namespace gallery

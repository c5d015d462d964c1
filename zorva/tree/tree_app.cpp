/*
 * Runs the window that shows the procedure tree and starts what the user picks. Opening it builds
 * the nodes, and Redraw then copies them into two lists with the same row order, one a tree and
 * one flat. User actions change the nodes or the selection first and redraw afterwards, so row
 * numbers and node positions must stay equal. Launching, hiding and opening are reported to the
 * main thread by notification codes.
 */
#include "zorva/tree/tree_app.h"

#include <string>
#include <vector>

#include "platform/runtime/dialogs.h"
#include "zorva/module/exports.h"
#include "zorva/module/suite_services.h"
#include "zorva/tree/procedure_launch.h"
#include "zorva/windows/tree_app_window.h"

namespace zorva {
namespace {

constexpr const char* kSuiteCaption = "Sistema de Soporte";
constexpr std::size_t kCaptionOption = 80;  // the character of GLO.BOTON that asks for it

FrameDefinition Definition() {
  FrameDefinition definition;
  definition.procedure = kTreeProcedure;
  definition.securable = {tree_app::kButton1, tree_app::kFind, tree_app::kButton7,
                          tree_app::kButton4, tree_app::kButton8};
  definition.rights_controls = RightsControls::kAsDesigned;
  definition.sizing = WindowSizing::kFixed;
  return definition;
}

// The suite asks for its own caption with an "S" in this place of its options.
bool SuiteCaptionAsked() {
  const std::string options = kd70::GLO.BOTON.str();
  // The first 79 characters are taken off the first 80, which leaves the 80th alone. Shorter
  // options leave an empty string, so the answer is false.
  const std::string_view before = rt::cut(options, kCaptionOption - 1);
  const std::string_view through = rt::cut(options, kCaptionOption);
  return through.substr(before.size()) == "S";
}

// An empty setting becomes a blank, so there is always a character for Launch to compare with '1'.
char HideFlag() {
  const std::string hide = kd70::VLX.OCULTAARBOL.str();
  return hide.empty() ? ' ' : hide.front();
}

bool SupportKind(const QprcRecord& node) {
  return rt::upper(node.MODULO.str()) == rt::upper(kSupportKind);
}

const ExportRegistration kTreeAppExport{"ZORVA:TREEAPP", &TreeApp};

}  // namespace

TreeAppWindow::TreeAppWindow()
    : Frame(Definition(), tree_app::Layout()),
      tree_(control(tree_app::kList1)),
      flat_(control(tree_app::kList2)),
      find_control_(control(tree_app::kFind)),
      remembered_(kd70::VLX.PROCESO.str()),
      vco_(kd70::Relate().VCO) {
  // The toolbar's moves go to the tree unless another list has the focus.
  toolbar().SetList(tree_);
}

appkit::Level TreeAppWindow::OpenWindow() {
  // The relation is opened before the window; if that fails, its level is returned and no window
  // is opened or tree built.
  if (const appkit::Level level = OpenRelation(vco_); level != appkit::Level::kBenign) {
    return level;
  }
  Open();
  if (SuiteCaptionAsked()) {
    window().set_caption(kSuiteCaption);
  }
  window().bind(find_control_, find_);
  window().bind(control(tree_app::kExact), exact_);
  // Build appends, so the list is emptied first. CollapseAll then draws the lists and selects the
  // root.
  tree_nodes_.Clear();
  tree_nodes_.Build();
  CollapseAll();
  hide_flag_ = HideFlag();
  return appkit::Level::kBenign;
}

// Tells the main thread that the tree is open, then goes back to the remembered procedure. The
// notification comes first because a blank name returns early. A name that is not in this user's
// tree leaves it collapsed on the root.
void TreeAppWindow::FinishOpening() {
  rt::notify(kMainThread, kTreeOpenedCode, 0);
  if (rt::is_blank(remembered_.str())) {
    return;
  }
  if (const int position = tree_nodes_.FindProcedure(remembered_.str()); position != 0) {
    tree_nodes_.ExpandAll();
    SelectNode(position);
  }
}

void TreeAppWindow::CloseWindow() {
  tree_nodes_.Clear();
}

appkit::Reply TreeAppWindow::TakeAccepted(const rt::Event& event) {
  // This local hides the member function of the same name, which is why the branches below write
  // this->control.
  const rt::ControlId control = event.control;
  if (control == tree_) {
    Launch();
  } else if (control == find_control_) {
    Search();
  } else if (control == flat_) {
    FromFlatList();
  } else if (control == this->control(tree_app::kButton1)) {
    StartUserProcesses();
  } else if (control == this->control(tree_app::kButton7)) {
    tree_nodes_.ExpandAll();
    SelectNode(1);
  } else if (control == this->control(tree_app::kButton8)) {
    CollapseAll();
  } else if (control == this->control(tree_app::kButton4)) {
    Hide();
  } else {
    return Frame::TakeAccepted(event);
  }
  return appkit::Reply::kConsumed;
}

appkit::Reply TreeAppWindow::TakeNewSelection(const rt::Event& event) {
  if (event.control != tree_) {
    return Frame::TakeNewSelection(event);
  }
  current_row_ = window().selected_row(tree_);
  if (const QprcRecord* node = tree_nodes_.Get(current_row_)) {
    // The selected caption becomes the search text, so searching again looks for the next node
    // like it. In the full tree, "Requerimientos Clasificados" at position 10 leads to the one at
    // 18.
    find_ = node->TEXTO.str();
  }
  Redraw();
  return appkit::Reply::kConsumed;
}

// A node the user opened or closed on screen stays so when the lists are
// drawn again.
appkit::Reply TreeAppWindow::TakeFieldEvent(const rt::Event& event) {
  if (Frame::TakeFieldEvent(event) == appkit::Reply::kConsumed) {
    return appkit::Reply::kConsumed;
  }
  if (event.control == tree_ &&
      (event.kind == rt::EventKind::kExpanded || event.kind == rt::EventKind::kContracted)) {
    // Only the record changes; without this, the next Redraw would put back the old state from the
    // stored level.
    tree_nodes_.SetShown(event.row, event.kind == rt::EventKind::kExpanded);
    return appkit::Reply::kConsumed;
  }
  return appkit::Reply::kPass;
}

appkit::Reply TreeAppWindow::TakeWindowEvent(const rt::Event& event) {
  if (Frame::TakeWindowEvent(event) == appkit::Reply::kConsumed) {
    return appkit::Reply::kConsumed;
  }
  if (event.kind == rt::EventKind::kSized) {
    Resize(event.width, event.height);
    return appkit::Reply::kConsumed;
  }
  // Brings back a window that Hide or Launch has hidden.
  if (event.kind == rt::EventKind::kUser && event.number == kShowTreeEvent) {
    window().show_window();
    Redraw();
    return appkit::Reply::kConsumed;
  }
  return appkit::Reply::kPass;
}

// The tree checks no access of its own: a node is there only if the build's
// check let it in, and the procedure checks again as it opens.
void TreeAppWindow::Launch() {
  current_row_ = window().selected_row(tree_);
  const QprcRecord* node = tree_nodes_.Get(current_row_);
  if (node == nullptr) {
    return;
  }
  rt::ThreadNumber thread = 0;
  // Folders have this kind too, but their "?" keys are not in the launch table, so they also end
  // with thread 0.
  if (SupportKind(*node)) {
    thread = LaunchProcedure(node->PROCEDIMIENTO.str());
  }
  // The tree is hidden only once a thread has really started, so a failed launch leaves it on
  // screen and keeps the earlier last_thread_.
  if (thread != 0) {
    last_thread_ = thread;
    if (hide_flag_ == '1') {
      window().hide_window();
      rt::notify(kMainThread, kTreeHiddenCode, thread);
    }
  }
  window().select_row(tree_, current_row_);
  Redraw();
}

void TreeAppWindow::Search() {
  window().update();
  // Starts after the selected row, so repeating a search moves on rather than finding the same
  // node. From the last row nothing is left to look at and the user is asked about starting over.
  const int from = window().selected_row(tree_) + 1;
  const SearchMode mode = exact_ != 0 ? SearchMode::kExact : SearchMode::kContains;
  if (const int found = tree_nodes_.Search(from, find_.str(), mode); found != 0) {
    ShowFound(found);
  } else {
    AskToSearchAgain();
  }
}

// Squeezing the tree to one line and back brings the selected node into view.
// A node inside a closed branch opens the branch, so the user sees it.
void TreeAppWindow::ShowFound(int position) {
  // The branch must be opened before Redraw, which copies the levels into the list rows.
  tree_nodes_.ExpandTo(position);
  Redraw();
  const rt::Rect at = window().state(tree_).at;
  window().set_rect(tree_, rt::Rect{at.x, at.y, at.width, 1});
  window().select_row(tree_, position);
  // The height is worked out from the window, not restored: a window 200 high with the tree at y
  // 20 gives 179.
  window().set_rect(tree_, rt::Rect{at.x, at.y, at.width, window().state().at.height - at.y - 1});
  // Handled by TakeNewSelection, which records the row and puts the found caption in the search
  // text.
  window().post(rt::Event::new_selection(tree_));
}

// Yes searches again from after the first node, which is therefore never
// considered itself.
void TreeAppWindow::AskToSearchAgain() {
  const std::string text = "'" + std::string(rt::clip(find_.str())) +
                           "' not found.\r\n\r\nContinue search from beginning?";
  const rt::Button answer = rt::message_box(text, "Search results", rt::MessageIcon::kQuestion,
                                            rt::kButtonYes | rt::kButtonNo);
  if (answer == rt::kButtonYes) {
    window().select_row(tree_, 1);
    // Posted as if the user had accepted the field, so Search runs again from row 2. If it still
    // finds nothing, the question comes back.
    window().post(rt::Event::accepted(find_control_));
  }
}

// A row number means the same node in both lists, so it is carried over as it is. All branches are
// opened first so that the chosen node shows. With the exact box on, the choice also launches the
// node, through the posted event.
void TreeAppWindow::FromFlatList() {
  tree_nodes_.ExpandAll();
  Redraw();
  current_row_ = window().selected_row(flat_);
  window().select_row(tree_, current_row_);
  if (exact_ != 0) {
    window().post(rt::Event::accepted(tree_));
  }
}

void TreeAppWindow::StartUserProcesses() {
  window().update();
  // This thread's number is not kept, so Hide goes on reporting the last procedure launched from
  // the tree.
  rt::start(&hurna::BRWBAT, kLaunchStackBytes);
  Redraw();
}

void TreeAppWindow::Hide() {
  window().hide_window();
  rt::notify(kMainThread, kTreeHiddenCode, last_thread_);
}

// Keeps the tree's top left corner and fits its width and height to the new window size, less
// fixed margins.
void TreeAppWindow::Resize(int width, int height) {
  const rt::Rect at = window().state(tree_).at;
  window().set_rect(tree_, rt::Rect{at.x, at.y, width - tree_app::kTreeWidthMargin,
                                    height - tree_app::kTreeHeightMargin});
}

// Selects the root because the node selected before may now lie inside a closed branch.
void TreeAppWindow::CollapseAll() {
  tree_nodes_.CollapseAll();
  SelectNode(1);
}

// Redraw replaces the rows, so the row is selected after it.
void TreeAppWindow::SelectNode(int position) {
  Redraw();
  window().select_row(tree_, position);
  current_row_ = position;
}

void TreeAppWindow::Redraw() {
  std::vector<rt::ListRow> tree_rows;
  std::vector<rt::ListRow> flat_rows;
  for (const QprcRecord& node : tree_nodes_.Records()) {
    rt::ListRow row;
    row.cells = {node.TEXTO.str()};
    row.colours = rt::RowColours{node.NORMALFG, node.NORMALBG, node.SELECTEDFG, node.SELECTEDBG};
    row.icon = node.ICONO;
    // The sign goes along with the level, so collapsed nodes are drawn collapsed. The flat list
    // gets level 1 for every row instead, with no icon or colours of its own.
    row.level = node.LEVEL;
    tree_rows.push_back(row);
    flat_rows.push_back(rt::ListRow{{node.TEXTO.str()}, {}, 0, 1});
  }
  window().set_rows(tree_, std::move(tree_rows));
  window().set_rows(flat_, std::move(flat_rows));
  window().display();
}

void TreeApp() {
  RunWindow<TreeAppWindow>();
}

}  // namespace zorva

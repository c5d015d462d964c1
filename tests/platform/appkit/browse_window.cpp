/*
 * Builds the window the browse tests drive: a parent list, a child list ranged on it, and their
 * buttons. The description is made first, because the base class takes it and the constructor then
 * looks controls up by name. Init wires both browses, then the child editor and header sort if the
 * script asks for them, and calls the script's setup hook last. From then on events go to the
 * header sort before the window manager, and user events run the script's commands.
 */
#include "tests/platform/appkit/browse_window.h"

#include <gtest/gtest.h>

#include "platform/appkit/request.h"

namespace browsetest {
namespace {

rt::ControlDescription control(std::string use_name, rt::ControlKind kind, rt::Rect at = {},
                               std::string picture = {}) {
  rt::ControlDescription c;
  c.use_name = std::move(use_name);
  c.kind = kind;
  c.at = at;
  c.picture = std::move(picture);
  return c;
}

appkit::CellEditor cell(int column, std::string label,
                        appkit::CellEditorKind kind = appkit::CellEditorKind::kEntry) {
  appkit::CellEditor editor;
  editor.column = column;
  editor.label = std::move(label);
  editor.kind = kind;
  if (kind == appkit::CellEditorKind::kFile) {
    editor.title = "Adjunto";
  }
  return editor;
}

// Shared by the window's description and the editor built in Init, so the controls described match
// the cells edited.
const std::vector<appkit::CellEditor>& child_editors() {
  static const std::vector<appkit::CellEditor> editors = {
      cell(1, "HIJ:CNS"), cell(2, "HIJ:NOTA"),
      cell(3, "HIJ:ARCHIVO", appkit::CellEditorKind::kFile)};
  return editors;
}

}  // namespace

rt::WindowDescription browse_window_description(bool edit_children) {
  rt::WindowDescription d;
  d.caption = "Padres";
  d.width = 300;
  d.height = 220;
  auto list = control("?List", rt::ControlKind::kList, {4, 20, 280, 100});
  list.format =
      "40R(2)|M~Código~@n6@120L(2)|M~Nombre~@s30@30R(2)|M~Prioridad~@n3@20L(2)|M~Etiqueta~@s10@";
  list.flags.page_loaded = true;
  auto child = control("?Child", rt::ControlKind::kList, {4, 130, 280, 60});
  child.format = "24R(2)|M~Cns~@n4@80L(2)|M~Nota~@s30@120L(2)|M~Adjunto~@s255@";
  child.flags.page_loaded = true;
  d.controls = {control("?Locator", rt::ControlKind::kEntry, {4, 4, 40, 10}, "@n6"),
                list,
                child,
                control("?PAR:NOMBRE", rt::ControlKind::kString, {50, 4, 100, 10}, "@s30"),
                control("?Other", rt::ControlKind::kEntry, {160, 4, 40, 10}, "@s10"),
                control("?Insert", rt::ControlKind::kButton),
                control("?Change", rt::ControlKind::kButton),
                control("?Delete", rt::ControlKind::kButton),
                control("?Select", rt::ControlKind::kButton),
                control("?ChildInsert", rt::ControlKind::kButton),
                control("?ChildChange", rt::ControlKind::kButton),
                control("?ChildDelete", rt::ControlKind::kButton),
                control("?Close", rt::ControlKind::kButton)};
  // Counting from 0, index 5 is ?Insert; a control added before it would shift this text to
  // another control.
  d.controls[5].text = "&Insertar";
  if (edit_children) {
    appkit::EditInPlace::Describe(d, "?Child", child_editors());
  }
  return d;
}

// Members are built in their declared order, the views before the browses they are passed to. Here
// control is the window manager's lookup by name, not the helper above that builds a description.
BrowseWindow::BrowseWindow(BrowseScript& s)
    : WindowManager(browse_window_description(s.edit_children)),
      script(s),
      parent_view(parents()),
      child_view(children()),
      parent(*this, parent_view, control("?List"), s),
      child(*this, child_view, control("?Child")) {
  SetCancelControl(control("?Close"));
}

BrowseWindow::~BrowseWindow() {
  // Runs even when header_sort was off and Init never set the header up. Members are destroyed
  // after this body, so the parent browse and its view still exist here.
  parent_header.Kill();
}

appkit::Level BrowseWindow::Init() {
  const appkit::Level level = WindowManager::Init();
  if (level != appkit::Level::kBenign) {
    return level;
  }
  parent_view.SetOwnCondition(script.own_condition);
  const data::Table& par = parents().table();
  parent.AddSortOrder(*par.find_key("PAR:PARLLAVE"));
  EXPECT_TRUE(parent.AddField(parents(), "PAR:CODIGO"));
  EXPECT_TRUE(parent.AddField(parents(), "PAR:NOMBRE"));
  EXPECT_TRUE(parent.AddField(parents(), "PAR:PRIORIDAD"));
  parent.AddVariable("LOC:ETIQUETA", parent.label);
  parent.AddEntryLocator(control("?Locator"));
  parent.SetUpdateControls(control("?Insert"), control("?Change"), control("?Delete"));
  parent.SetSelectControl(control("?Select"));
  parent.SetUpdateWindow(1);
  parent.AddDependant(child);
  // Plays update window 1, the number given to SetUpdateWindow above. The request is recorded
  // before the hook runs, and without a hook the response is kCancelled.
  AddUpdateWindow(1, [this] {
    ++script.update_requests;
    script.last_request = requests().Request();
    const int response =
        script.update_window ? script.update_window() : appkit::response::kCancelled;
    requests().SetResponse(response);
  });

  child.AddSortOrder(*children().table().find_key("HIJ:HIJLLAVE"));
  EXPECT_TRUE(child.AddRange(child_to_parent(), parents()));
  EXPECT_TRUE(child.AddField(children(), "HIJ:CNS"));
  EXPECT_TRUE(child.AddField(children(), "HIJ:NOTA"));
  EXPECT_TRUE(child.AddField(children(), "HIJ:ARCHIVO"));
  child.AddStepLocator();
  child.SetUpdateControls(control("?ChildInsert"), control("?ChildChange"),
                          control("?ChildDelete"));
  if (script.edit_children) {
    // Built after the child's fields and buttons are set. With edit_children off it stays empty,
    // and the description has no cell controls either.
    editor.emplace(child, child_editors());
  }

  window().bind(control("?Locator"), PAR().CODIGO);
  window().bind(control("?PAR:NOMBRE"), PAR().NOMBRE);
  if (script.header_sort) {
    parent_header.Init(parent, control("?List"), *par.find_key("PAR:PARLLAVE"), parent_view);
  }
  // Last, so a test's hook finds the browses, editor and bindings in place and can change them.
  if (script.setup) {
    script.setup(*this);
  }
  return level;
}

appkit::Reply BrowseWindow::TakeEvent(const rt::Event& event) {
  // An event the header sort takes goes no further: the window manager does not see it.
  if (parent_header.TakeEvent(event)) {
    return appkit::Reply::kConsumed;
  }
  return WindowManager::TakeEvent(event);
}

appkit::Reply BrowseWindow::TakeWindowEvent(const rt::Event& event) {
  if (event.kind == rt::EventKind::kUser) {
    if (const auto found = script.commands.find(event.number); found != script.commands.end()) {
      found->second(*this);
    }
    // A number without a command is consumed too, so user events do not reach the base class.
    return appkit::Reply::kConsumed;
  }
  return WindowManager::TakeWindowEvent(event);
}

}  // namespace browsetest

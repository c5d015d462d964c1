/*
 * Computes the window descriptions of a table browse and of its update form from one TableBrowse.
 * Both layouts work downwards with a running y, adding a control and then moving y past it, so the
 * order of the steps sets the positions. The controls take their use-names from browse_controls or
 * from the field labels, and code that looks them up depends on those names.
 */
#include "suite/siblings/common/browse_layout.h"

#include <algorithm>
#include <string>

#include "platform/appkit/toolbar.h"

namespace siblings {
namespace {

using rt::ControlKind;
namespace c = browse_controls;

constexpr int kMargin = 4;
constexpr int kLineHeight = 12;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kPromptWidth = 70;

std::string Name(std::string_view use_name) {
  return std::string(use_name);
}

}  // namespace

// Columns are written one after another with no separator. The picture brings its own leading "@"
// and gets a closing one, while a column without a picture ends at the "~" after its header.
std::string ListFormatOf(const TableBrowse& browse) {
  std::string format;
  for (const BrowseColumn& column : browse.columns) {
    format += std::to_string(column.width) + "L(2)|M~" + column.header + "~";
    if (!column.picture.empty()) {
      format += column.picture + "@";
    }
  }
  return format;
}

rt::WindowDescription BrowseLayout(const TableBrowse& browse) {
  rt::WindowDescription d;
  d.caption = browse.caption;
  d.width = browse.width;
  d.height = browse.height;
  d.font = {"MS Sans Serif", 8};
  d.status_zones = {{100}, {0}};
  // The width between the side margins: a browse 300 wide leaves 292.
  const int inner = browse.width - 2 * kMargin;
  int y = kMargin;
  // With a single order there is nothing to choose, so the control is not created and the locator
  // moves up into its place.
  if (browse.orders.size() > 1) {
    std::string items;
    for (const BrowseOrder& order : browse.orders) {
      // Names are joined with "|" in the sequence of browse.orders, so the position of an item
      // matches the index of its order.
      items += (items.empty() ? "" : "|") + order.name;
    }
    d.controls.push_back(rt::control(ControlKind::kPrompt, "?OrdenPrompt")
                             .text("Orden:")
                             .at(kMargin, y + 2, kPromptWidth, 10));
    d.controls.push_back(rt::control(ControlKind::kDropList, Name(c::kOrder))
                             .items(items)
                             .tip("Orden de la lista")
                             .at(kMargin + kPromptWidth, y, inner - kPromptWidth, kLineHeight));
    y += kLineHeight + kMargin;
  }
  d.controls.push_back(rt::control(ControlKind::kPrompt, "?LocatorPrompt")
                           .text("Buscar:")
                           .at(kMargin, y + 2, kPromptWidth, 10));
  d.controls.push_back(rt::control(ControlKind::kEntry, Name(c::kLocator))
                           .picture("@s60")
                           .tip("Escriba el comienzo y pulse Enter")
                           .at(kMargin + kPromptWidth, y, inner - kPromptWidth, kLineHeight));
  y += kLineHeight + kMargin;
  // The buttons are placed from the bottom edge and the list takes what remains. At height 240
  // with several orders, y is 36 and buttons_y 222, so the list is 182 high.
  const int buttons_y = browse.height - kButtonHeight - kMargin;
  d.controls.push_back(rt::control(ControlKind::kList, Name(c::kList))
                           .format(ListFormatOf(browse))
                           .immediate()
                           .at(kMargin, y, inner, buttons_y - kMargin - y));
  std::vector<std::pair<std::string_view, std::string>> buttons = {{c::kSelect, "&Seleccionar"}};
  // Only a register can be edited. The editing buttons go in before Cerrar is appended, which
  // keeps Cerrar last.
  if (browse.kind == BrowseKind::kRegister) {
    buttons.insert(buttons.end(),
                   {{c::kInsert, "&Insertar"}, {c::kChange, "&Cambiar"}, {c::kDelete, "&Borrar"}});
  }
  buttons.emplace_back(c::kClose, "C&errar");
  // Right-aligns the row: at width 300 five buttons start at 26 and two at 188, and in both cases
  // the last one ends at 292.
  int x = browse.width - kMargin - static_cast<int>(buttons.size()) * (kButtonWidth + kMargin);
  for (const auto& [use_name, text] : buttons) {
    auto button = rt::control(ControlKind::kButton, Name(use_name))
                      .text(text)
                      .at(x, buttons_y, kButtonWidth, kButtonHeight);
    if (use_name == c::kSelect) {
      button.default_button();
    }
    d.controls.push_back(button);
    x += kButtonWidth + kMargin;
  }
  appkit::Toolbar::AddButtons(d);
  return d;
}

rt::WindowDescription FormLayout(const TableBrowse& browse) {
  rt::WindowDescription d;
  d.caption = browse.form_caption;
  d.font = {"MS Sans Serif", 8};
  d.status_zones = {{100}, {0}};
  d.width = 300;
  // Three margins are taken off: left of the prompt, between prompt and entry, and right of the
  // entry. That gives 300 - 12 - 70 = 218.
  const int entry_width = d.width - 3 * kMargin - kPromptWidth;
  int y = kMargin;
  for (const FormField& field : browse.form) {
    // The prompt carries a prefix so that its use-name differs from that of its entry.
    d.controls.push_back(rt::control(ControlKind::kPrompt, "?Prompt:" + field.label)
                             .text(field.prompt)
                             .at(kMargin, y + 2, kPromptWidth, 10));
    auto entry = rt::control(ControlKind::kEntry, "?" + field.label)
                     .picture(field.picture)
                     .at(2 * kMargin + kPromptWidth, y, entry_width, kLineHeight);
    if (field.required) {
      entry.required();
    }
    d.controls.push_back(entry);
    y += kLineHeight + kMargin;
  }
  y += kMargin;
  d.controls.push_back(
      rt::control(ControlKind::kButton, Name(c::kOk))
          .text("&Aceptar")
          .default_button()
          .at(d.width - 2 * (kButtonWidth + kMargin), y, kButtonWidth, kButtonHeight));
  d.controls.push_back(rt::control(ControlKind::kButton, Name(c::kCancel))
                           .text("&Cancelar")
                           .at(d.width - (kButtonWidth + kMargin), y, kButtonWidth, kButtonHeight));
  // Two fields put the buttons at y 40 and make the form 58 high. The minimum of 40 takes effect
  // only for a form with no fields, which would come to 26.
  d.height = std::max(y + kButtonHeight + kMargin, 40);
  return d;
}

}  // namespace siblings

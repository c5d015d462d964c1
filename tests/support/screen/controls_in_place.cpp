#include "tests/support/screen/controls_in_place.h"

#include <QWidget>

#include "platform/qt/window_view.h"

namespace screen_test {
namespace {

const rt::ControlDescription* Described(const rt::WindowDescription& layout,
                                        std::string_view use_name) {
  for (const rt::ControlDescription& control : layout.controls) {
    if (control.use_name == use_name) {
      return &control;
    }
  }
  return nullptr;
}

// The tab page the control lies on, through the groups holding it; null when
// it lies on none.
const rt::ControlDescription* PageOf(const rt::WindowDescription& layout,
                                     const rt::ControlDescription& control) {
  const rt::ControlDescription* holder = Described(layout, control.parent);
  // Holders nest only a few deep; the bound stops a description that loops.
  for (std::size_t depth = 0; holder != nullptr && depth < layout.controls.size(); ++depth) {
    if (holder->kind == rt::ControlKind::kTab) {
      return holder;
    }
    holder = Described(layout, holder->parent);
  }
  return nullptr;
}

// Where a holder lies in the window. A page not yet in front keeps its first
// size until shown; the sheet's page area it will fill stands for it.
QRect HolderPlace(const qtfe::WindowView& view, const QWidget& holder, rt::ControlKind kind) {
  if (kind == rt::ControlKind::kTab && !holder.isVisible() && holder.parentWidget() != nullptr) {
    return InView(view, *holder.parentWidget());
  }
  return InView(view, holder);
}

}  // namespace

QRect InView(const qtfe::WindowView& view, const QWidget& widget) {
  return QRect(widget.mapTo(&view, QPoint(0, 0)), widget.size());
}

std::string Place(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
         "x" + std::to_string(r.height());
}

const QWidget* ControlWidget(const qtfe::WindowView& view, const rt::WindowDescription& layout,
                             std::string_view use_name) {
  for (std::size_t i = 0; i < layout.controls.size(); ++i) {
    if (layout.controls[i].use_name == use_name) {
      return view.control_widget(static_cast<rt::ControlId>(i + 1));
    }
  }
  return nullptr;
}

QRect ControlPlace(const qtfe::WindowView& view, const rt::WindowDescription& layout,
                   std::string_view use_name) {
  const QWidget* widget = ControlWidget(view, layout, use_name);
  return widget != nullptr ? InView(view, *widget) : QRect();
}

std::vector<std::string> PlacementProblems(const qtfe::WindowView& view,
                                           const rt::WindowDescription& layout,
                                           const std::set<std::string>& hidden) {
  std::vector<std::string> problems;
  const QRect window = view.rect();
  for (const rt::ControlDescription& control : layout.controls) {
    if (control.kind == rt::ControlKind::kTab) {
      continue;
    }
    const std::string& name = control.use_name;
    const QWidget* widget = ControlWidget(view, layout, name);
    if (widget == nullptr) {
      problems.push_back(name + " has no widget");
      continue;
    }
    const rt::ControlDescription* page = PageOf(layout, control);
    const QWidget* page_widget =
        page != nullptr ? ControlWidget(view, layout, page->use_name) : nullptr;
    // The front end hides the controls of a page not in front, so whether
    // the window itself hides one of them does not show.
    if (page_widget == nullptr || page_widget->isVisible()) {
      if (hidden.contains(name)) {
        if (widget->isVisible()) {
          problems.push_back(name + " is shown; it should be hidden");
        }
        continue;
      }
      if (!widget->isVisible()) {
        problems.push_back(name + " is not shown");
      }
    }
    const QRect at = InView(view, *widget);
    if (!window.contains(at)) {
      problems.push_back(name + " at " + Place(at) + " is outside the window " + Place(window));
    }
    if (control.parent.empty()) {
      continue;
    }
    const QWidget* holder = ControlWidget(view, layout, control.parent);
    const rt::ControlDescription* holder_described = Described(layout, control.parent);
    if (holder == nullptr || holder_described == nullptr) {
      problems.push_back(name + "'s holder " + control.parent + " has no widget");
      continue;
    }
    const QRect inside = HolderPlace(view, *holder, holder_described->kind);
    if (!inside.contains(at)) {
      problems.push_back(name + " at " + Place(at) + " is outside " + control.parent + " " +
                         Place(inside));
    }
  }
  return problems;
}

}  // namespace screen_test

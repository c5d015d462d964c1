#include <algorithm>
#include <charconv>

#include "platform/runtime/text.h"
#include "platform/runtime/window.h"
#include "tools/zorva-gallery/procedures.h"
#include "tools/zorva-gallery/sample_rows.h"
#include "tools/zorva-gallery/sample_windows.h"

namespace gallery {

namespace {

constexpr int kPage = 12;  // rows the request list holds at a time

// The page of requests starting at `first` (from 1), with one row selected.
class RequestPage {
 public:
  explicit RequestPage(rt::Window& w) : w_(w) {}

  void show(int first, int selected) {
    first_ = std::clamp(first, 1, kRequestCount - kPage + 1);
    std::vector<rt::ListRow> rows;
    for (int n = first_; n < first_ + kPage; ++n)
      rows.push_back(request_row(n));
    w_.set_rows(lists::kRequests, std::move(rows));
    w_.select_row(lists::kRequests, std::clamp(selected, 1, kPage));
    follow_selection();
  }

  void scroll(rt::ScrollKind kind) {
    const int selected = w_.selected_row(lists::kRequests);
    switch (kind) {
      case rt::ScrollKind::kDown:
        return show(first_ + 1, kPage);
      case rt::ScrollKind::kUp:
        return show(first_ - 1, 1);
      case rt::ScrollKind::kPageDown:
        return show(first_ + kPage, selected);
      case rt::ScrollKind::kPageUp:
        return show(first_ - kPage, selected);
      case rt::ScrollKind::kTop:
        return show(1, 1);
      case rt::ScrollKind::kBottom:
        return show(kRequestCount, kPage);
    }
  }

  // The response list and the status bar follow the highlighted request.
  void follow_selection() {
    const int request = first_ + w_.selected_row(lists::kRequests) - 1;
    w_.set_rows(lists::kResponses, response_rows(request));
    w_.set_status_text(
        1, "Requerimiento " + std::to_string(request) + " de " + std::to_string(kRequestCount));
  }

  // The entry locator: the typed number becomes the first row.
  void locate(std::string_view typed) {
    const std::string_view text = rt::clip(typed);
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) {
      w_.set_status_text(2, "Escriba un número de requerimiento");
      return;
    }
    w_.set_status_text(2, "");
    show(number, 1);
  }

 private:
  rt::Window& w_;
  int first_ = 1;
};

}  // namespace

void lists_procedure() {
  rt::Window w(lists_window());
  w.open();
  RequestPage page(w);
  page.show(1, 1);
  while (auto event = w.accept()) {
    const auto kind = event->kind;
    if (kind == rt::EventKind::kCloseWindow || kind == rt::EventKind::kCloseDown)
      break;
    if (kind == rt::EventKind::kScroll && event->control == lists::kRequests) {
      page.scroll(event->scroll);
    } else if (kind == rt::EventKind::kNewSelection && event->control == lists::kRequests) {
      page.follow_selection();
    } else if (kind == rt::EventKind::kAccepted && event->control == lists::kLocator) {
      page.locate(w.text(lists::kLocator));
    } else if (kind == rt::EventKind::kAccepted && event->control == lists::kClose) {
      break;
    }
  }
  w.close();
}

}  // namespace gallery

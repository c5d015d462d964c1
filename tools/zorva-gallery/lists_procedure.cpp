/*
 * Shows a long list of requests a page at a time, with the responses of the highlighted one beside
 * it. lists_procedure takes the window's events and hands them to RequestPage, which keeps the
 * first position shown and the sort direction. Moves of the page go through show, which limits the
 * position, fills the rows and refreshes the responses. Positions and row numbers count from 1,
 * and number_at turns a position into a request number.
 */
#include <algorithm>
#include <charconv>

#include "platform/runtime/dialogs.h"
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
  // The window is held by reference and must outlive the page.
  explicit RequestPage(rt::Window& w) : w_(w) {}

  void show(int first, int selected) {
    // The last page is kept full: with 100 requests first_ goes no further than 89, which shows 89
    // to 100. Callers may therefore pass positions out of range.
    first_ = std::clamp(first, 1, kRequestCount - kPage + 1);
    std::vector<rt::ListRow> rows;
    for (int n = first_; n < first_ + kPage; ++n)
      rows.push_back(request_row(n));
    w_.set_rows(lists::kRequests, std::move(rows));
    w_.select_row(lists::kRequests, std::clamp(selected, 1, kPage));
    // Called directly, so the responses and the status bar match the new page without waiting for
    // a selection event.
    follow_selection();
  }

  // A line step moves the page by one and highlights the row at the edge it moved towards. A page
  // step keeps the highlight at the same height.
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
        // The count itself lies past the last possible start, and show brings it back to the last
        // full page.
        return show(kRequestCount, kPage);
    }
  }

  // A click on the number's header turns the order round; the other columns
  // keep the rows as they are.
  void header_pressed(int column) {
    if (column != 1) {
      w_.set_status_text(2, "Se ordena por Requerimiento");
      return;
    }
    // Only the flag is turned; the rows change when show asks for the page again, from the top.
    descending_ = !descending_;
    w_.set_sort_indicator(lists::kRequests, {1, descending_});
    show(1, 1);
  }

  // The menu of the highlighted request.
  void context_menu() {
    static const char* const kActions[] = {"Insertar", "Cambiar", "Borrar"};
    const int chosen =
        rt::popup_menu({{{"&Insertar", true}, {"&Cambiar", true}, {"&Borrar", true}}});
    const int request = number_at(first_ + w_.selected_row(lists::kRequests) - 1);
    // A choice of 0 means nothing was picked and clears the field. The others count from 1, hence
    // the index less one.
    w_.set_status_text(2, chosen == 0 ? std::string()
                                      : std::string(kActions[chosen - 1]) + " requerimiento " +
                                            std::to_string(request));
  }

  // The response list and the status bar follow the highlighted request.
  void follow_selection() {
    // Row 3 of a page starting at 25 is position 27, since both count from 1.
    const int request = number_at(first_ + w_.selected_row(lists::kRequests) - 1);
    w_.set_rows(lists::kResponses, response_rows(request));
    w_.set_status_text(
        1, "Requerimiento " + std::to_string(request) + " de " + std::to_string(kRequestCount));
  }

  // The entry locator: the typed number becomes the first row.
  void locate(std::string_view typed) {
    const std::string_view text = rt::clip(typed);
    int number = 0;
    // The whole text must be a number: "12a" stops before its end, and a value too large for an
    // int comes back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) {
      w_.set_status_text(2, "Escriba un número de requerimiento");
      return;
    }
    w_.set_status_text(2, "");
    // The formula of number_at undoes itself: in descending order of 100 requests, number 98
    // stands at position 3.
    show(descending_ ? kRequestCount - number + 1 : number, 1);
  }

 private:
  // The request shown at a position of the order (from 1).
  int number_at(int position) const {
    // With 100 requests in descending order, position 1 is request 100 and position 100 is request
    // 1.
    return descending_ ? kRequestCount - position + 1 : position;
  }

  rt::Window& w_;
  int first_ = 1;
  bool descending_ = false;
};

}  // namespace

// Sets the sort mark and the first page before taking events, so that the window does not start
// empty. The procedure ends by returning, which leaves the rest of the program running.
void lists_procedure() {
  rt::Window w(lists_window());
  w.open();
  RequestPage page(w);
  w.set_sort_indicator(lists::kRequests, {1, false});
  page.show(1, 1);
  while (auto event = w.accept()) {
    const auto kind = event->kind;
    if (kind == rt::EventKind::kCloseWindow || kind == rt::EventKind::kCloseDown)
      break;
    // Events are matched by control as well as kind, because the window holds more than one list.
    if (kind == rt::EventKind::kScroll && event->control == lists::kRequests) {
      page.scroll(event->scroll);
    } else if (kind == rt::EventKind::kNewSelection && event->control == lists::kRequests) {
      page.follow_selection();
    } else if (kind == rt::EventKind::kHeaderPressed && event->control == lists::kRequests) {
      page.header_pressed(event->column);
    } else if (kind == rt::EventKind::kContextMenu && event->control == lists::kRequests) {
      page.context_menu();
    } else if (kind == rt::EventKind::kAccepted && event->control == lists::kLocator) {
      page.locate(w.text(lists::kLocator));
    } else if (kind == rt::EventKind::kAccepted && event->control == lists::kClose) {
      break;
    }
  }
  w.close();
}

}  // namespace gallery

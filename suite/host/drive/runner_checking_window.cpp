// The checking commands about the window the script acts on and its
// controls: everything the runtime knows of what a user sees there.
#include <cstdio>
#include <thread>

#include "platform/runtime/list_format.h"
#include "platform/runtime/text.h"
#include "suite/host/drive/runner.h"

namespace host::drive {
namespace {

// The anonymous namespace keeps this helper apart from the one of the same name in
// runner_checking.cpp, so both can be linked into one program.
std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    text += (i == 0 ? "" : "|") + std::string{rt::clip(parts[i])};
  }
  return text;
}

// The order is x, y, width, height: a control at 10, 20 that is 300 wide and 15 high gives "10 20
// 300 15".
std::string RectText(const rt::Rect& at) {
  return std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(at.width) + " " +
         std::to_string(at.height);
}

// A colour 0x00BBGGRR as #RRGGBB; "default" for the list's own.
std::string ColourText(std::int32_t colour) {
  if (colour < 0) {
    return "default";
  }
  // Eight characters hold the "#", six digits and the closing null. The masks keep each part to
  // two digits, and red is taken from the lowest byte: 0x00FF8000 becomes "#0080FF".
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                (colour >> 16) & 0xFF);
  return text;
}

// A row's tree level, and whether its branch is shown collapsed or expanded.
std::string LevelText(const std::vector<rt::ListRow>& rows, int row) {
  // Rows are counted from 1, so rows[row - 1] is the row itself and rows[row] the one after it.
  // The size of a level is its depth and a minus sign marks a collapsed branch. Levels 1, 2, -2, 1
  // read "1 expanded", "2", "2 collapsed" and "1".
  const int level = rows[row - 1].level;
  const int depth = level < 0 ? -level : level;
  if (level < 0) {
    return std::to_string(depth) + " collapsed";
  }
  // A branch counts as expanded when the next row lies deeper. The last row has no next one to
  // compare with, so it gets its bare depth.
  if (row < static_cast<int>(rows.size())) {
    const int next = rows[row].level;
    if ((next < 0 ? -next : next) > depth) {
      return std::to_string(depth) + " expanded";
    }
  }
  return std::to_string(depth);
}

// Only the text of each parsed item is used, joined in list order.
std::string DropItems(const std::string& items) {
  std::vector<std::string> texts;
  for (const rt::DropItem& item : rt::parse_drop_items(items)) {
    texts.push_back(item.text);
  }
  return Joined(texts);
}

}  // namespace

// Waiting for a window to open or close comes first, because it needs no current window. The other
// checks read one mirrored copy of the window the script acts on, so they describe it at a single
// moment and do not wait for a change.
Runner::Outcome Runner::ExpectWindow(const Command& c) {
  const auto& a = c.args;
  const std::string& what = a[0].text;
  // An unquoted hidden or visible asks about the state of the current window. In quotes the same
  // word names a window to wait for, so a window that is really called "hidden" can still be
  // expected.
  if (what == "no-window" || (what == "window" && a.size() == 2 &&
                              (a[1].quoted || (a[1].text != "hidden" && a[1].text != "visible")))) {
    const bool wanted = what == "window";
    const auto deadline = std::chrono::steady_clock::now() + driver_.timeout();
    // The condition is tested before the deadline, so a window already in the wanted state passes
    // at once, even with a timeout of zero. The short sleep keeps the loop from using a whole
    // processor while it waits.
    while (FindWindow(a[1].text, false).has_value() != wanted) {
      if (std::chrono::steady_clock::now() >= deadline) {
        return "timed out after " + std::to_string(driver_.timeout().count()) +
               " ms waiting for window \"" + a[1].text + "\" to " + (wanted ? "be open" : "close");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
  }
  if (Outcome none = NeedWindow(); !none.empty()) {
    return none;
  }
  rt::Driven<rt::MirroredWindow> w = driver_.window(window_);
  if (!w) {
    return w.error();
  }
  const std::string& expected = a.back().text;
  std::string found;
  if (what == "window") {
    const std::string& property = a[1].text;
    if (property == "hidden" || property == "visible") {
      // Closed is tested first, so a window that is no longer open matches neither hidden nor
      // visible.
      const std::string state = !w->open ? "closed" : w->state.hidden ? "hidden" : "visible";
      return state == property ? Outcome{} : Mismatch(property, state);
    }
    // A property other than caption or size gives the full position.
    found = property == "caption" ? w->state.caption
            : property == "size"
                ? std::to_string(w->state.at.width) + " " + std::to_string(w->state.at.height)
                : RectText(w->state.at);
  } else if (what == "focus") {
    // The focus is a control number counted from 1, with 0 for none, so one is subtracted only
    // after zero has been ruled out.
    found = w->state.focus == 0 ? "none" : w->description.controls[w->state.focus - 1].use_name;
  } else if (what == "status") {
    found = Joined(w->state.status_texts);
  } else {
    // The word left is no-control. A lookup that gives 0 means the window has no control of that
    // name, which is the result wanted here.
    if (w->control(a[1].text) == 0) {
      return {};
    }
    return "expected no control " + a[1].text + " in window \"" + w->state.caption +
           "\"\nfound:    the window has it";
  }
  return found == expected ? Outcome{} : Mismatch(expected, found);
}

// A list that is not page-loaded is counted from the mirrored rows. A page-loaded one holds only a
// page at a time, so it is scrolled from top to bottom and the new rows of each page are added.
// The list is left at its top, wherever it stood before. The id must be a valid control number,
// counted from 1, as ExpectControl has checked.
Runner::Outcome Runner::CountRows(const rt::MirroredWindow& w, rt::ControlId id,
                                  std::size_t& count) {
  const rt::ControlDescription& d = w.description.controls[id - 1];
  count = w.rows[id - 1].size();
  if (!d.flags.page_loaded) {
    return {};
  }
  const std::string& list = d.use_name;
  auto page = [&]() -> std::vector<rt::ListRow> {
    rt::Driven<std::vector<rt::ListRow>> rows = driver_.rows(window_, list);
    return rows ? *rows : std::vector<rt::ListRow>{};
  };
  // Counting must start from the first page, or the rows above the current position would be
  // missed.
  if (rt::DriveResult top = driver_.scroll(window_, list, rt::ScrollKind::kTop); !top) {
    return "the list could not be scrolled to its top to count its rows: " + top.error();
  }
  std::vector<rt::ListRow> rows = page();
  count = rows.size();
  while (true) {
    const std::vector<rt::ListRow> before = rows;
    if (rt::DriveResult down = driver_.scroll(window_, list, rt::ScrollKind::kPageDown); !down) {
      return "the list could not be scrolled down to count its rows: " + down.error();
    }
    rows = page();
    // A page that did not change after scrolling down means the end of the list was reached.
    // Without this test the loop would not stop there.
    if (rows == before || rows.empty()) {
      break;
    }
    // A page may begin with rows of the page before it.
    std::size_t overlap = std::min(before.size(), rows.size());
    // Starts with the largest possible overlap and shrinks it until the end of the old page equals
    // the start of the new one. After A B C, a page C D E fails at 3 and 2 and matches at 1, so
    // two rows are added. An overlap of 0 makes the whole page new.
    while (overlap > 0 && !std::equal(before.end() - static_cast<std::ptrdiff_t>(overlap),
                                      before.end(), rows.begin())) {
      --overlap;
    }
    count += rows.size() - overlap;
  }
  if (rt::DriveResult top = driver_.scroll(window_, list, rt::ScrollKind::kTop); !top) {
    return "the list could not be scrolled back to its top: " + top.error();
  }
  return {};
}

// The checks read one mirrored copy of the current window, in which the control number, counted
// from 1, indexes the descriptions, states and rows alike. Yes-or-no properties return at once
// through `flag`; the rest fill `found` for the comparison at the end.
Runner::Outcome Runner::ExpectControl(const Command& c) {
  if (Outcome none = NeedWindow(); !none.empty()) {
    return none;
  }
  const auto& a = c.args;
  const std::string& name = a[0].text;
  const std::string& property = a[1].text;
  rt::Driven<rt::MirroredWindow> w = driver_.window(window_);
  if (!w) {
    return w.error();
  }
  const rt::ControlId id = w->control(name);
  if (id == 0) {
    return "window \"" + w->state.caption + "\" has no control " + name;
  }
  const rt::ControlDescription& d = w->description.controls[id - 1];
  const rt::ControlState& s = w->controls[id - 1];
  const std::vector<rt::ListRow>& rows = w->rows[id - 1];
  auto flag = [&](bool holds, const char* yes, const char* no) -> Outcome {
    return holds ? Outcome{} : Mismatch(yes, no);
  };
  if (property == "enabled" || property == "disabled") {
    // One comparison serves both words: the check holds when the state and the wish are both true
    // or both false. A disabled control with "disabled" compares false with false and passes.
    return flag(s.enabled == (property == "enabled"), property.c_str(),
                s.enabled ? "enabled" : "disabled");
  }
  if (property == "hidden" || property == "visible") {
    return flag(s.hidden == (property == "hidden"), property.c_str(),
                s.hidden ? "hidden" : "visible");
  }
  if (property == "required") {
    return flag(s.required, "required", "not required");
  }
  if (property == "checked" || property == "unchecked") {
    return flag(s.checked == (property == "checked"), property.c_str(),
                s.checked ? "checked" : "unchecked");
  }
  std::string found;
  const std::string& expected = a.back().text;
  if (property == "text") {
    found = s.text;
  } else if (property == "rows") {
    // "rows" counts the whole list and may scroll it to do so, whereas "page-rows" below is only
    // what the mirrored copy holds now.
    std::size_t count = 0;
    if (Outcome counted = CountRows(*w, id, count); !counted.empty()) {
      return counted;
    }
    found = std::to_string(count);
  } else if (property == "page-rows") {
    found = std::to_string(rows.size());
  } else if (property == "selected") {
    found = std::to_string(s.selected_row);
  } else if (property == "items") {
    found = DropItems(d.items);
  } else if (property == "chosen") {
    const std::vector<rt::DropItem> items = rt::parse_drop_items(d.items);
    // The choice is counted from 1. One outside the list, such as 0, gives an empty text instead
    // of reading past the items.
    found =
        s.choice >= 1 && s.choice <= static_cast<int>(items.size()) ? items[s.choice - 1].text : "";
  } else if (property == "tab") {
    found = std::to_string(s.selected_tab);
  } else if (property == "tooltip") {
    found = s.tooltip;
  } else if (property == "status") {
    found = s.status_message;
  } else if (property == "at") {
    found = RectText(s.at);
  } else {
    // The properties from here on need a row number as their third word. It counts within the rows
    // mirrored now, so in a page-loaded list row 1 is the first of the current page, not of the
    // whole list.
    const int row = std::stoi(a[2].text);
    if (row < 1 || row > static_cast<int>(rows.size())) {
      return "expected row " + a[2].text + " of " + name +
             "\nfound:    " + std::to_string(rows.size()) + " rows";
    }
    const rt::ListRow& r = rows[row - 1];
    if (property == "row") {
      found = Joined(r.cells);
    } else if (property == "level") {
      found = LevelText(rows, row);
    } else if (property == "colours") {
      // The order is normal text, normal background, selected text, selected background, for
      // example "default default #FFFFFF #0080FF".
      found = ColourText(r.colours.normal_fg) + " " + ColourText(r.colours.normal_bg) + " " +
              ColourText(r.colours.selected_fg) + " " + ColourText(r.colours.selected_bg);
    } else {
      // What is left is a single cell, with its column counted from 1 as the fourth word. The cell
      // is clipped in the same way as the cells of a whole row.
      const int column = std::stoi(a[3].text);
      if (column < 1 || column > static_cast<int>(r.cells.size())) {
        return "expected column " + a[3].text + " of row " + a[2].text +
               "\nfound:    " + std::to_string(r.cells.size()) + " columns";
      }
      found = std::string{rt::clip(r.cells[column - 1])};
    }
  }
  return found == expected ? Outcome{} : Mismatch(expected, found);
}

}  // namespace host::drive

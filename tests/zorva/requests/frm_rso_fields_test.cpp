// What the request form saves is what the user meant: a field nobody touched
// keeps its value whole, whatever its entry's picture shows; a value chosen
// in a lookup or the calendar is stored whole; a refused value is told once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/appkit/edit_in_place.h"
#include "suite/vlx70/calendar.h"
#include "tests/zorva/requests/frm_rso_fixture.h"

namespace frm_rso_test {
namespace {

namespace request = appkit::request;

// A support-type code of 11 and one of 12 characters, the widest the field
// holds; the entry's picture (@s6) shows six.
constexpr const char* kInstallation = "INSTALACION";
constexpr const char* kRemoteSupport = "SOPORTEREMOT";

// Builds on request 500 by giving it values wider than their entries show, so that a save which
// rebuilt a field from its displayed text would lose part of it and be noticed.
class FrmRsoFields : public FrmRsoTest {
 protected:
  void SetUp() override {
    FrmRsoTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    // Both codes need a row in TSP, beside the SOP that the base class adds, for the lookup to
    // list one and the form to accept the other when typed.
    for (const char* code : {kInstallation, kRemoteSupport}) {
      run("INSERT INTO TSP (COD_SOPORTE, DESCRIPCION, SUFIJO) VALUES (?, ?, ?)",
          {code, "Tipo " + std::string(code), "doc"});
    }
    // The one attachment of request 500, which the in-place editing case changes.
    run("INSERT INTO RSOA (CODACCIDENTE, CNS, ARCHIVO, ORIGINAL) VALUES (500, 1, ?, ?)",
        {kAttachment, "captura.png"});
  }

  // Request 500 as the desk stored it: a support type wider than its entry,
  // a document of 300 characters (its entry shows 255) and a time with
  // hundredths (its entry shows seconds).
  void StoreWholeRequest(const std::string& support_type) {
    // Runs again before each case and so undoes what the case before did to these three columns.
    // FECHACCIDENTE is not reset here, which is why the test reads it afresh each time.
    run("UPDATE RSO SET COD_SOPORTE = ?, CODDOCTO = ?, HORA = " + std::to_string(kTime.value()) +
            " WHERE CODACCIDENTE = 500",
        {support_type, Document()});
  }

  // Builds exactly 300 characters. The folder gives 10, and 36 rounds of 8 bring it to 298; the
  // cut to 296 also removes the closing blank, and ".doc" adds the last 4.
  static std::string Document() {
    std::string document = "D:\\Doctos\\";
    while (document.size() < 296) {
      document += "informe ";
    }
    document.resize(296);
    return document + ".doc";
  }

  // The marker for a missing row keeps a lost request apart from a column that is merely empty.
  std::string Stored(const std::string& column) {
    const auto values = Column("SELECT " + column + " FROM RSO WHERE CODACCIDENTE = 500");
    return values.empty() ? std::string("<no row>") : values.front();
  }

  // The row of the latest window's list whose first cell is `code`; 0 if none.
  int RowOf(rt::WindowId window, const std::string& code) {
    // List rows count from one and the vector from zero, so a match at index 0 returns 1 and
    // leaves 0 free to mean none.
    const auto rows = Rows(window, "?List");
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (!rows[i].cells.empty() && rows[i].cells[0] == code) {
        return static_cast<int>(i) + 1;
      }
    }
    return 0;
  }

  // The 42 hundredths are the part that would vanish if the form saved the time from its entry,
  // which shows seconds only.
  static constexpr rt::ClockTime kTime = *rt::ClockTime::from_hms(9, 30, 5, 42);
  static constexpr const char* kAttachment = "D:\\Adjuntos\\captura de pantalla.png";
};

// Every case takes the same route: store request 500, open it for change, do one thing, press OK
// and compare all four columns. The columns the case did not touch must come back whole.
TEST_P(FrmRsoFields, WhatTheUserDidNotTouchIsSavedWhole) {
  struct Case {
    const char* name;
    std::string support_type_before;
    // An assertion that fails inside this function ends the function alone, so the loop asks
    // HasFatalFailure after calling it.
    std::function<void(rt::WindowId)> act;
    std::string support_type_after;
    std::string date_after;  // as the database gives it back, empty: unchanged
  };
  const std::vector<Case> cases = {
      {"only the description changed", kInstallation,
       [this](rt::WindowId form) {
         ASSERT_TRUE(driver_.type(form, ui::kDescription, "Solo cambia la descripción"));
       },
       kInstallation, ""},
      {"a date chosen in the calendar", kInstallation,
       [this](rt::WindowId form) {
         ASSERT_TRUE(driver_.press(form, ui::kCalendar));
         // The window opened last comes at the back; the check below catches a calendar that never
         // opened, when the form itself would be found there.
         const rt::WindowId calendar = driver_.open_windows().back();
         ASSERT_NE(calendar, form);
         // Request 500 is still dated 2024-02-01 here, so one month on gives the expected
         // 2024-03-01.
         ASSERT_TRUE(driver_.press(calendar, vlx::calendar_controls::kNextMonth));
         ASSERT_TRUE(driver_.press(calendar, vlx::calendar_controls::kAccept));
         ASSERT_TRUE(driver_.wait_idle(form));
       },
       kInstallation, "2024-03-01"},
      {"a support type chosen in the lookup", "SOP",
       [this](rt::WindowId form) {
         // This case starts from SOP, so finding INSTALACION afterwards proves that the choice was
         // taken over.
         ASSERT_TRUE(driver_.press(form, ui::kSupportTypeLookup));
         const rt::WindowId lookup = driver_.open_windows().back();
         ASSERT_NE(lookup, form);
         const int row = RowOf(lookup, kInstallation);
         ASSERT_NE(row, 0);
         ASSERT_TRUE(driver_.choose_row(lookup, "?List", row));
         ASSERT_TRUE(driver_.press(lookup, "?Select"));
         ASSERT_TRUE(driver_.wait_closed(lookup));
         EXPECT_EQ(Text(form, ui::kSupportType), kInstallation) << "shown whole";
       },
       kInstallation, ""},
      {"a code of 12 typed whole", kInstallation,
       [this](rt::WindowId form) {
         // The entry must take the field's full 12 characters, though its picture shows six; a
         // limit of six would cut the code while it is typed.
         EXPECT_EQ(State(form, ui::kSupportType).max_chars, 12);
         ASSERT_TRUE(driver_.type(form, ui::kSupportType, kRemoteSupport));
         EXPECT_TRUE(driver_.messages().empty());
       },
       kRemoteSupport, ""},
      {"an attachment row edited in place", kInstallation,
       [this](rt::WindowId form) {
         ASSERT_TRUE(driver_.choose_row(form, ui::kAttachments, 1));
         ASSERT_TRUE(driver_.press(form, ui::kChange));
         const std::string original = appkit::EditInPlace::EditorName(ui::kAttachments, 3);
         ASSERT_TRUE(driver_.type(form, original, "pantalla.png"));
         ASSERT_TRUE(driver_.press_key(form, rt::key::kEnter, original));
         // Read before the form's OK is pressed: Enter alone has stored the row, and the path in
         // ARCHIVO stays whole although only ORIGINAL was edited.
         EXPECT_EQ(Column("SELECT ARCHIVO || '|' || ORIGINAL FROM RSOA"),
                   std::vector<std::string>{std::string(kAttachment) + "|pantalla.png"});
       },
       kInstallation, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreWholeRequest(c.support_type_before);
    // Once the calendar case has run this is 2024-03-01, so the cases after it compare with that
    // date and not with the one first inserted.
    const std::string date_before = Stored("CAST(FECHACCIDENTE AS VARCHAR(10))");
    const rt::WindowId form = Open(request::kChange);
    ASSERT_NE(form, 0);
    EXPECT_EQ(Text(form, ui::kDocument), Document()) << "the entry shows all 300 characters";
    c.act(form);
    if (HasFatalFailure()) {
      return;
    }
    ASSERT_TRUE(driver_.press(form, ui::kOk));
    ExpectClosed();
    EXPECT_EQ(Stored("COD_SOPORTE"), c.support_type_after);
    EXPECT_EQ(Stored("CODDOCTO"), Document());
    // Compares the stored number itself, so a loss of the hundredths shows even though both times
    // would read 9:30:05.
    EXPECT_EQ(Stored("CAST(HORA AS VARCHAR(12))"), std::to_string(kTime.value()));
    EXPECT_EQ(Stored("CAST(FECHACCIDENTE AS VARCHAR(10))"),
              c.date_after.empty() ? date_before : c.date_after);
  }
}

TEST_P(FrmRsoFields, OneAceptarWithADateThatDoesNotParseIsRefusedOnce) {
  for (const int opened_for : {request::kInsert, request::kChange}) {
    SCOPED_TRACE(opened_for == request::kInsert ? "insert" : "change");
    // The driver keeps the messages of both rounds, so they are counted from here.
    const std::size_t before = driver_.messages().size();
    const rt::WindowId form = Open(opened_for);
    ASSERT_TRUE(driver_.type(form, ui::kClient, "C15"));
    // Queued before the typing, because the refusal comes up while the date is being entered and
    // needs its answer at once.
    driver_.answer_next_message(rt::kButtonOk);
    // The shape is right but February has no 31st day, so the date cannot be parsed.
    ASSERT_TRUE(driver_.type(form, ui::kDate, "31.02.2024"));
    ASSERT_EQ(driver_.messages().size(), before + 1);
    EXPECT_NE(driver_.messages().back().text.find("dd.mm.aaaa"), std::string::npos)
        << driver_.messages().back().text;
    driver_.answer_next_message(rt::kButtonOk);
    ASSERT_TRUE(driver_.press(form, ui::kOk));
    // The first message came from the entry and the second from OK; a third would mean that OK
    // checked the same date twice.
    EXPECT_EQ(driver_.messages().size(), before + 2) << "one Aceptar, one refusal";
    auto mirrored = driver_.window(form);
    ASSERT_TRUE(mirrored) << "the form stays open";
    EXPECT_EQ(mirrored->state.focus, mirrored->control(ui::kDate));
    EXPECT_EQ(Text(form, ui::kDate), "31.02.2024") << "what was typed stays to be corrected";
    ASSERT_TRUE(driver_.press(form, ui::kCancel));
    ExpectClosed();
    // Without a WHERE this covers both rounds: a second row would betray a saved insert, another
    // date a saved change.
    EXPECT_EQ(Column("SELECT CAST(FECHACCIDENTE AS VARCHAR(10)) FROM RSO"),
              std::vector<std::string>{"2024-02-01"})
        << "nothing saved";
  }
}

ZORVA_ON_BOTH_ENGINES(FrmRsoFields);

}  // namespace
}  // namespace frm_rso_test

// What the response form saves is what the user meant: a field nobody touched
// keeps its value whole, whatever its entry's picture shows; a number entry
// refuses letters by saying they are not a number.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/appkit/edit_in_place.h"
#include "suite/vlx70/calendar.h"
#include "tests/zorva/requests/frm_rsos_fixture.h"

namespace frm_rsos_test {
namespace {

class FrmRsosFields : public FrmRsosTest {
 protected:
  // Response 1 of request 125 as the desk stored it: a document of 300
  // characters (its entry's picture shows 255) and a time with hundredths
  // (its entry shows seconds).
  void StoreWholeResponse() {
    run("DELETE FROM RSOS", {});
    run("DELETE FROM RSOA", {});
    add_response(kRequest, 1);
    add_attachment(kRequest, 1, "captura.png");
    run("UPDATE RSOS SET CODDOCTO = ?, HORA_SOLUCION = " + std::to_string(kTime.value()) +
            ", FEC_SOL = '2026-12-01' WHERE CODACCIDENTE = 125 AND CNS = 1",
        {Document()});
  }

  static std::string Document() {
    std::string document = ".\\";
    while (document.size() < 296) {
      document += "respuesta ";
    }
    document.resize(296);
    return document + ".doc";
  }

  std::string Stored(const std::string& column) {
    const auto values = Query("SELECT " + column + " FROM RSOS WHERE CODACCIDENTE = 125");
    return values.size() == 1 ? values.front() : std::string("<not one row>");
  }

  static constexpr rt::ClockTime kTime = *rt::ClockTime::from_hms(16, 5, 9, 73);
};

TEST_P(FrmRsosFields, WhatTheUserDidNotTouchIsSavedWhole) {
  struct Case {
    const char* name;
    std::function<void(rt::WindowId)> act;
    std::string minutes_after;
    std::string date_after;
  };
  const std::vector<Case> cases = {
      {"only the time spent changed",
       [this](rt::WindowId form) { ASSERT_TRUE(driver_.type(form, ui::kTiempo, "40")); }, "40",
       "2026-12-01"},
      {"a date chosen in the calendar",
       [this](rt::WindowId form) {
         ASSERT_TRUE(driver_.press(form, ui::kButton5));
         const rt::WindowId calendar = driver_.open_windows().back();
         ASSERT_NE(calendar, form);
         ASSERT_TRUE(driver_.press(calendar, vlx::calendar_controls::kNextMonth));
         ASSERT_TRUE(driver_.press(calendar, vlx::calendar_controls::kAccept));
         ASSERT_TRUE(driver_.wait_idle(form));
       },
       "15", "2027-01-01"},
      {"an attachment row edited in place",
       [this](rt::WindowId form) {
         ASSERT_TRUE(driver_.choose_row(form, ui::kList, 1));
         ASSERT_TRUE(driver_.press(form, ui::kChange));
         const std::string original = appkit::EditInPlace::EditorName(ui::kList, 2);
         ASSERT_TRUE(driver_.type(form, original, "Pantalla"));
         ASSERT_TRUE(driver_.press_key(form, rt::key::kEnter, original));
         EXPECT_EQ(Query("SELECT ARCHIVO || '|' || ORIGINAL FROM RSOA"),
                   std::vector<std::string>{"captura.png|Pantalla"});
       },
       "15", "2026-12-01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreWholeResponse();
    const rt::WindowId form = Open(appkit::request::kChange, 1);
    ASSERT_NE(form, 0);
    EXPECT_EQ(Text(form, ui::kCodDocto), Document()) << "the entry shows all 300 characters";
    c.act(form);
    if (HasFatalFailure()) {
      return;
    }
    Accept(form);
    EXPECT_EQ(Stored("CODDOCTO"), Document());
    EXPECT_EQ(Stored("CAST(HORA_SOLUCION AS VARCHAR(12))"), std::to_string(kTime.value()));
    EXPECT_EQ(Stored("CAST(TIEMPO AS VARCHAR(10))"), c.minutes_after);
    EXPECT_EQ(Stored("CAST(FEC_SOL AS VARCHAR(10))"), c.date_after);
  }
}

// The response number's entry is a text picture over a number: letters are
// refused as not a number, a number wider than the picture is taken whole.
TEST_P(FrmRsosFields, TheResponseNumberTakesNumbersOnly) {
  struct Case {
    const char* typed;
    const char* message_part;  // nullptr: taken
    const char* stored;
  };
  const std::vector<Case> cases = {
      {"abc", "\"abc\" no es un número", "1"},
      {"1000", nullptr, "1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    run("DELETE FROM RSOS", {});
    const std::size_t before = driver_.messages().size();
    const rt::WindowId form = Open(appkit::request::kInsert);
    ASSERT_NE(form, 0);
    if (c.message_part != nullptr) {
      driver_.answer_next_message(rt::kButtonOk);
    }
    ASSERT_TRUE(driver_.type(form, ui::kCns, c.typed));
    if (c.message_part != nullptr) {
      ASSERT_EQ(driver_.messages().size(), before + 1);
      const std::string text = driver_.messages().back().text;
      EXPECT_NE(text.find(c.message_part), std::string::npos) << text;
      EXPECT_EQ(text.find("El valor no cabe"), std::string::npos) << text;
      ASSERT_TRUE(driver_.type(form, ui::kCns, "1"));
    }
    EXPECT_EQ(driver_.messages().size(), before + (c.message_part != nullptr ? 1 : 0));
    Accept(form);
    EXPECT_EQ(Stored("CAST(CNS AS VARCHAR(10))"), c.stored);
  }
}

ZORVA_ON_BOTH_ENGINES(FrmRsosFields);

}  // namespace
}  // namespace frm_rsos_test

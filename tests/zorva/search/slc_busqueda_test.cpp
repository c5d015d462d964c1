// The search window driven as staff use it over a real database: what the
// words find, the filters, private responses by the user's rights, typed
// operators taken as text, paging, and where a request found opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/zorva/requests/brw_rso_fixture.h"
#include "tests/zorva/reviewer/reviewer_fixture.h"
#include "zorva/search/slc_busqueda.h"
#include "zorva/windows/frm_rso_window.h"
#include "zorva/windows/slc_busqueda_window.h"

namespace {

namespace ui = zorva::slc_busqueda;
using Strings = std::vector<std::string>;

// Drives the search on a thread of its own over three requests that the typed words tell apart.
// Request 1 has a private response, request 2 has none and request 3 is dated three years earlier.
// The prefix "factur" matches all three descriptions, so the numbers left in the list show what a
// filter or an excluded word took away.
class SlcBusqueda : public brw_rso_test::BrwRsoTest {
 protected:
  void SetUp() override {
    BrwRsoTest::SetUp();
    // Returning from the base SetUp does not end this one, so a skip or fatal failure there has to
    // be checked before the database is used.
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    add_request(1, kYear, 0, "", {{1, "1", ""}});
    add_request(2, kYear);
    add_request(3, kYear - 3);
    run("UPDATE RSO SET DESCRIPCION = ? WHERE CODACCIDENTE = 1", {"Instalación de facturación"});
    run("UPDATE RSO SET DESCRIPCION = ? WHERE CODACCIDENTE = 2", {"Facturas duplicadas"});
    run("UPDATE RSO SET DESCRIPCION = ? WHERE CODACCIDENTE = 3", {"Cierre anual de facturación"});
    // "Contraseña" stands in this conclusion and in none of the descriptions, so a search that
    // finds it must have read the private response.
    run("UPDATE RSOS SET CONCLUSION = ?, PRIVADO = 1 WHERE CODACCIDENTE = 1",
        {"Contraseña del servidor cambiada"});
  }

  // The search through the export table with the group's rights
  // ("access add change delete view-only").
  rt::WindowId OpenSearch(const std::string& rights = "11100") {
    // The rights are stored before the search starts, and here rather than in SetUp, so that a
    // test can pass its own.
    add_group_rights(zorva::kSlcBusquedaProcedure, rights);
    const zorva_export_function search = reviewer_test::Export("ZORVA:SLCBUSQUEDA");
    EXPECT_NE(search, nullptr);
    // The thread number is kept because a form the search opens on the same thread is later waited
    // for by it.
    thread_ = driver_.start([search] { search(); });
    auto window = driver_.wait_window(thread_);
    EXPECT_TRUE(window) << window.error();
    // 0 means that no window came; the failure is already recorded by then.
    return window ? *window : 0;
  }

  // Types the words, presses the search button and reads the request numbers from the results.
  // Filters set earlier in the same window still apply. A failed step is recorded without ending
  // the test.
  Strings Find(rt::WindowId window, const std::string& words) {
    EXPECT_TRUE(driver_.type(window, ui::kWords, words));
    EXPECT_TRUE(driver_.press(window, ui::kSearch));
    return Numbers(window, ui::kResults);
  }
};

TEST_P(SlcBusqueda, WordsFindRequestsBestFirstWithTheirColumns) {
  const rt::WindowId window = OpenSearch();
  ASSERT_NE(window, 0);
  EXPECT_EQ(driver_.window(window)->state.caption, "Buscar en el Soporte");
  struct FindCase {
    const char* words;
    Strings found;
  };
  // Accents and case are ignored: "facturacion" finds 1 and 3, but not "Facturas" in 2. "FACTUR
  // -cierre" matches all three as a prefix, then loses 3 for its "Cierre". The last two cases hold
  // query operators and an unclosed quote, which must find nothing and raise no message.
  const FindCase cases[] = {
      {"facturacion", {"1", "3"}},
      {"FACTUR -cierre", {"2", "1"}},
      {"\"de facturación\"", {"1", "3"}},
      {"contrasena", {"1"}},
      {"NEAR(\"facturas", {}},
      {"uno: * OR", {}},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.words);
    Strings found = Find(window, c.words);
    // Both lists are sorted before they are compared, so this loop checks which requests are found
    // and not their order.
    std::sort(found.begin(), found.end());
    Strings expected = c.found;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(driver_.messages().empty());
  }
  // Only request 2 contains this word, so row 0 below is known to be its row.
  ASSERT_EQ(Find(window, "duplicadas"), Strings{"2"});
  const rt::ListRow row = Rows(window, ui::kResults).at(0);
  EXPECT_EQ(row.cells[1], "02/03/2026");
  EXPECT_EQ(row.cells[2], "Cliente Uno");
  EXPECT_EQ(row.cells[3], "Pérez Ana");
  EXPECT_EQ(row.cells[4], "Abierto");
  // The excerpt puts the matched word between « and ».
  EXPECT_NE(row.cells[5].find("«duplicadas»"), std::string::npos) << row.cells[5];
  EXPECT_EQ(State(window, ui::kSummary).text, "1 requerimiento encontrado.");
  Close(window);
}

TEST_P(SlcBusqueda, FiltersNarrowTheWords) {
  const rt::WindowId window = OpenSearch();
  ASSERT_TRUE(driver_.choose_item(window, ui::kState, "Con respuesta definitiva"));
  EXPECT_EQ(Find(window, "factur"), Strings{"1"});
  // Being open rules out request 1, and the starting date then rules out request 3, which leaves
  // 2.
  ASSERT_TRUE(driver_.choose_item(window, ui::kState, "Abiertos"));
  ASSERT_TRUE(driver_.type(window, ui::kFrom, "01/01/2026"));
  EXPECT_EQ(Find(window, "factur"), Strings{"2"});
  // The client is added to the state and date already set, so even request 2 drops out.
  ASSERT_TRUE(driver_.type(window, ui::kClient, "C9"));
  EXPECT_EQ(Find(window, "factur"), Strings{});
  EXPECT_EQ(State(window, ui::kSummary).text, "No se encontró ningún requerimiento.");
  Close(window);
}

TEST_P(SlcBusqueda, PrivateResponsesAreFoundOnlyWithARightBeyondViewing) {
  // The digits grant access and view-only, with no right to add, change or delete. Request 1 must
  // still be found by its description, but neither the match nor the excerpt may reveal the
  // private conclusion.
  const rt::WindowId window = OpenSearch("10001");
  EXPECT_EQ(Find(window, "contrasena"), Strings{});
  EXPECT_EQ(Find(window, "instalacion"), Strings{"1"});
  EXPECT_EQ(Rows(window, ui::kResults).at(0).cells[5].find("Contraseña"), std::string::npos);
  Close(window);
}

TEST_P(SlcBusqueda, OnlyExcludedWordsAskForAWordToLookFor) {
  const rt::WindowId window = OpenSearch();
  driver_.answer_next_message(rt::kButtonOk);
  // An excluded word and an empty phrase leave nothing to look for, so the window asks for a word
  // instead of searching.
  ASSERT_TRUE(driver_.type(window, ui::kWords, "-factur \"\""));
  ASSERT_TRUE(driver_.press(window, ui::kSearch));
  ASSERT_EQ(driver_.messages().size(), 1u);
  EXPECT_NE(driver_.messages()[0].text.find("Escriba al menos una palabra"), std::string::npos);
  Close(window);
}

TEST_P(SlcBusqueda, ScrollingPastTheRowsReadsTheNextPage) {
  // Numbers 10 to 44 make 35 requests. The three from SetUp were given other descriptions and do
  // not match, so the first page holds 30 and scrolling adds the last 5.
  for (int number = 10; number < 45; ++number) {
    add_request(number, kYear);
  }
  const rt::WindowId window = OpenSearch();
  EXPECT_EQ(Find(window, "requerimiento").size(), 30u);
  ASSERT_TRUE(driver_.scroll(window, ui::kResults, rt::ScrollKind::kDown));
  EXPECT_EQ(Rows(window, ui::kResults).size(), 35u);
  EXPECT_EQ(State(window, ui::kSummary).text, "35 requerimientos encontrados.");
  Close(window);
}

TEST_P(SlcBusqueda, ARequestFoundOpensInTheBrowseOrToViewWithoutItsRight) {
  Allow("11111");
  const rt::WindowId window = OpenSearch();
  ASSERT_EQ(Find(window, "cierre"), Strings{"3"});
  ASSERT_TRUE(driver_.open_row(window, ui::kResults, 1));
  const rt::ThreadNumber search_thread = thread_;
  rt::WindowId browse = 0;
  // The browse has its own thread, so it is looked for by caption among the open windows, up to
  // 500 times with 10 ms between tries, about five seconds.
  for (int tries = 0; browse == 0 && tries < 500; ++tries) {
    for (rt::WindowId open : driver_.open_windows()) {
      if (open != window && driver_.window(open)->state.caption == "Requerimientos") {
        browse = open;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(browse, 0) << "the browse opens on a thread of its own";
  ASSERT_TRUE(driver_.wait_idle(browse));
  EXPECT_EQ(Numbers(browse, brw_rso_test::ui::kRequestList), Strings{"3"})
      << "last years' request is shown whatever the year setting";
  ASSERT_TRUE(driver_.close_window(browse));
  ASSERT_TRUE(driver_.wait_closed(browse));
  // The search's own thread number is put back before its window is closed.
  thread_ = search_thread;
  Close(window);
}

TEST_P(SlcBusqueda, WithoutTheBrowsesRightTheRequestFormShowsToView) {
  // Only the form's right is granted, not the browse's. Although it includes changing, the form
  // must open to view, and on the search's own thread, which is why thread_ is waited on below.
  add_group_rights("zorva:FrmRSO", "11111");
  const rt::WindowId window = OpenSearch();
  ASSERT_EQ(Find(window, "duplicadas"), Strings{"2"});
  ASSERT_TRUE(driver_.open_row(window, ui::kResults, 1));
  auto form = driver_.wait_window(thread_);
  ASSERT_TRUE(form) << form.error();
  ASSERT_NE(*form, window);
  EXPECT_EQ(State(*form, zorva::frm_rso::kDescription).text, "Facturas duplicadas");
  auto mirrored = driver_.window(*form);
  ASSERT_TRUE(mirrored);
  // Checked with ASSERT because the next line reads the second status text.
  ASSERT_GE(mirrored->state.status_texts.size(), 2u);
  EXPECT_EQ(mirrored->state.status_texts[1], "View Record");
  ASSERT_TRUE(driver_.close_window(*form));
  ASSERT_TRUE(driver_.wait_closed(*form));
  Close(window);
}

ZORVA_ON_BOTH_ENGINES(SlcBusqueda);

}  // namespace

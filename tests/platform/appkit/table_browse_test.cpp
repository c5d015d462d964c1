// The browse built from the dictionary alone, driven headlessly over the
// parents table: columns, orders and locator from the table's description,
// selection with request 4, and rows added through the record form.
#include "platform/appkit/table_browse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "platform/runtime/headless_driver.h"
#include "tests/platform/appkit/browse_tables.h"
#include "tests/support/db/engine_test.h"

namespace appkit {
namespace {

using browsetest::PAR;
using browsetest::parents;

// Each browse runs on a thread of its own through the headless driver, because Execute returns
// only once the window is done. The test body types and presses from the test's thread, and reads
// response_ and chosen_ only after wait_thread_end, since both are stored after Execute returns.
class TableBrowseTest : public testdb::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A skip raised in the base SetUp only leaves that function, so it is checked here before the
    // connection is used.
    if (IsSkipped()) {
      return;
    }
    std::string message;
    ASSERT_TRUE(browsetest::create_schema(connection(), message)) << message;
    // Codes 2 to 10; priorities 2, 4, 6, 1, 3.
    browsetest::fill(connection(), 5);
  }

  // Starts the browse and returns its window, or 0 after recording a failure. The options move
  // into the closure, so the browse's thread works on its own copy. The request is set inside the
  // closure because requests belong to the thread that runs the browse.
  rt::WindowId Open(TableBrowseOptions options, int request) {
    thread_ = driver_.start([this, options = std::move(options), request] {
      ThisThreadRequests().SetRequest(request);
      TableBrowse browse(parents(), options);
      response_ = browse.Execute();
      // Read on the browse's own thread, right after Execute, so it holds whatever row the browse
      // left in the buffer.
      chosen_ = PAR().CODIGO;
    });
    auto window = driver_.wait_window(thread_);
    EXPECT_TRUE(window) << window.error();
    return window ? *window : 0;
  }

  // Gives each row as its cells joined with a bar: the cells 2, Nombre 2 and 2 become "2|Nombre
  // 2|2". A failed read is recorded and yields no rows.
  std::vector<std::string> Rows(rt::WindowId window) {
    std::vector<std::string> out;
    auto rows = driver_.rows(window, TableBrowse::kList);
    EXPECT_TRUE(rows) << rows.error();
    for (const rt::ListRow& row : rows ? *rows : std::vector<rt::ListRow>{}) {
      std::string line;
      for (const std::string& cell : row.cells) {
        line += (line.empty() ? "" : "|") + cell;
      }
      out.push_back(line);
    }
    return out;
  }

  // selected_row counts from 1, so row 3 is element 2, "6|Nombre 6|6" in the filled table. With
  // nothing selected, or a row past the end, the result is an empty string.
  std::string Highlighted(rt::WindowId window) {
    const int row = driver_.control(window, TableBrowse::kList)->selected_row;
    const auto rows = Rows(window);
    return row >= 1 && row <= static_cast<int>(rows.size())
               ? rows[static_cast<std::size_t>(row - 1)]
               : std::string{};
  }

  // The match is copied into described_ because the window's description is a local that dies on
  // return. The next call writes over that copy, so use the reference before asking for another
  // control.
  const rt::ControlDescription& Described(rt::WindowId window, std::string_view use_name) {
    const auto shown = driver_.window(window);
    EXPECT_TRUE(shown) << shown.error();
    for (const rt::ControlDescription& control : shown->description.controls) {
      if (control.use_name == use_name) {
        described_ = control;
      }
    }
    return described_;
  }

  rt::HeadlessDriver driver_;
  rt::ThreadNumber thread_ = 0;
  // Atomic because the browse's thread writes it and the test's thread reads it; -1 stands until
  // Execute has returned.
  std::atomic<int> response_{-1};
  std::atomic<int32_t> chosen_{0};
  rt::ControlDescription described_;
};

// With empty options, the caption falls back to the table's name, and the columns follow its
// fields with their labels as headers. The numeric columns carry a picture between at signs; the
// text column has none.
TEST_P(TableBrowseTest, ColumnsOrdersAndLocatorComeFromTheDictionary) {
  const rt::WindowId window = Open({}, request::kSelect);
  EXPECT_EQ(driver_.window(window)->state.caption, "PAR");
  EXPECT_EQ(Described(window, TableBrowse::kList).format,
            "48R(2)|M~CODIGO~@n10@120L(2)|M~NOMBRE~48R(2)|M~PRIORIDAD~@n10@");
  EXPECT_EQ(Described(window, TableBrowse::kOrder).items, "Por CODIGO|Por PRIORIDAD y CODIGO");
  EXPECT_EQ(Rows(window), (std::vector<std::string>{"2|Nombre 2|2", "4|Nombre 4|4", "6|Nombre 6|6",
                                                    "8|Nombre 8|1", "10|Nombre 10|3"}));

  ASSERT_TRUE(driver_.type(window, TableBrowse::kLocator, "5"));
  EXPECT_EQ(Highlighted(window), "6|Nombre 6|6") << "the first code at or after 5";
  // By priority the codes run 8, 2, 10, 4, 6, for priorities 1, 2, 3, 4, 6. Typing 3 now lands on
  // code 10; under the code order it would have landed on code 4.
  ASSERT_TRUE(driver_.choose_item(window, TableBrowse::kOrder, "Por PRIORIDAD y CODIGO"));
  EXPECT_EQ(Rows(window).front(), "8|Nombre 8|1");
  ASSERT_TRUE(driver_.type(window, TableBrowse::kLocator, "3"));
  EXPECT_EQ(Highlighted(window), "10|Nombre 10|3") << "the locator follows the order's first field";

  ASSERT_TRUE(driver_.press(window, TableBrowse::kSelect));
  // The browse's thread must have ended before its response and chosen code can be compared.
  ASSERT_TRUE(driver_.wait_thread_end(thread_));
  EXPECT_EQ(response_, response::kCompleted);
  EXPECT_EQ(chosen_, 10) << "the chosen row stays in the buffer";
}

TEST_P(TableBrowseTest, ChosenColumnsAndTitlesAndNoSelectionUnasked) {
  TableBrowseOptions options;
  options.caption = "Padres";
  // Columns appear in the order listed here, not the table's; the label in the middle matches no
  // field and is left out.
  options.columns = {"PAR:NOMBRE", "PAR:NINGUNO", "PAR:CODIGO"};
  // PRIORIDAD is not among the columns, yet its title still shows in the order's name. CODIGO has
  // no title and keeps its label.
  options.titles = {{"PAR:NOMBRE", "Nombre"}, {"PAR:PRIORIDAD", "Prioridad"}};
  const rt::WindowId window = Open(options, request::kNone);
  EXPECT_EQ(driver_.window(window)->state.caption, "Padres");
  EXPECT_EQ(Described(window, TableBrowse::kList).format, "120L(2)|M~Nombre~48R(2)|M~CODIGO~@n10@");
  EXPECT_EQ(Described(window, TableBrowse::kOrder).items, "Por CODIGO|Por Prioridad y CODIGO");
  EXPECT_EQ(Rows(window).front(), "Nombre 2|2") << "a label naming no field shifts nothing";
  // Two different absences: the select button exists but is hidden when no selection was
  // requested, while the insert button does not exist at all without updates.
  EXPECT_TRUE(driver_.control(window, TableBrowse::kSelect)->hidden);
  EXPECT_FALSE(driver_.control(window, TableBrowse::kInsert)) << "nothing registered unasked";
  ASSERT_TRUE(driver_.press(window, TableBrowse::kClose));
  ASSERT_TRUE(driver_.wait_thread_end(thread_));
  EXPECT_EQ(response_, response::kCancelled);
}

// Checks the description alone, with no window or thread. Four characters need less room than the
// 16 of "Nombre del padre", so the header sets the width: 72, against the 120 the column has by
// default. Both 72 and 48 fit 4 units a character plus 8, for 16 and 10 characters.
TEST_P(TableBrowseTest, ShortCodesInWideFieldsTakeTheRoomTheirHeadersNeed) {
  TableBrowseOptions options;
  options.columns = {"PAR:NOMBRE", "PAR:CODIGO"};
  options.titles = {{"PAR:NOMBRE", "Nombre del padre"}};
  options.characters = {{"PAR:NOMBRE", 4}};
  const rt::WindowDescription d = TableBrowse::Describe(parents(), options);
  const auto list = std::find_if(d.controls.begin(), d.controls.end(),
                                 [](const auto& c) { return c.use_name == TableBrowse::kList; });
  // Fatal, because the next line reads through the iterator.
  ASSERT_NE(list, d.controls.end());
  EXPECT_EQ(list->format, "72L(2)|M~Nombre del padre~48R(2)|M~CODIGO~@n10@");
}

TEST_P(TableBrowseTest, InsertThroughTheRecordForm) {
  TableBrowseOptions options;
  options.titles = {{"PAR:NOMBRE", "Nombre"}};
  options.updates = TableUpdates::kRecordForm;
  options.form.caption = "Un padre";
  options.form.required = {"PAR:NOMBRE"};
  options.form.titles = {{"PAR:PRIORIDAD", "Prioridad (1 a 7)"}};
  const rt::WindowId browse = Open(options, request::kNone);
  ASSERT_TRUE(driver_.press(browse, TableBrowse::kInsert));
  // The form opens on the browse's own thread, so the same wait is used again; the check against
  // browse proves that a second window came up.
  const auto form = driver_.wait_window(thread_);
  ASSERT_TRUE(form) << form.error();
  ASSERT_NE(*form, browse);
  EXPECT_EQ(driver_.window(*form)->state.caption, "Un padre");
  EXPECT_EQ(Described(*form, "?PAR:NOMBRE:Prompt").text, "Nombre:") << "the browse's title";
  EXPECT_EQ(Described(*form, "?PAR:PRIORIDAD:Prompt").text, "Prioridad (1 a 7):");
  EXPECT_EQ(driver_.window(*form)->state.status_texts.at(1), "Registro nuevo");
  ASSERT_TRUE(driver_.type(*form, "?PAR:CODIGO", "7"));
  // The answer is queued before the press, because the message comes up and is answered while the
  // press is being handled.
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(*form, RecordForm::kOk));
  EXPECT_TRUE(driver_.window(*form)->open) << "a required name left blank";
  ASSERT_FALSE(driver_.messages().empty());
  EXPECT_EQ(driver_.messages().back().text,
            "Falta «Nombre»: es un dato obligatorio; escríbalo o elíjalo antes de aceptar.")
      << "the field goes by its prompt, without its colon";
  ASSERT_TRUE(driver_.type(*form, "?PAR:NOMBRE", "Nuevo"));
  ASSERT_TRUE(driver_.type(*form, "?PAR:PRIORIDAD", "5"));
  ASSERT_TRUE(driver_.press(*form, RecordForm::kOk));
  ASSERT_TRUE(driver_.wait_closed(*form));
  EXPECT_EQ(browsetest::column(connection(), "SELECT NOMBRE FROM PAR WHERE CODIGO = 7"),
            std::vector<std::string>{"Nuevo"});
  // The list was reloaded and the highlight moved from the first row to the new code, which sorts
  // between 6 and 8.
  EXPECT_EQ(Highlighted(browse), "7|Nuevo|5") << "the saved row is highlighted";
  ASSERT_TRUE(driver_.close_window(browse));
  ASSERT_TRUE(driver_.wait_thread_end(thread_));
}

// A register's change form writes only the row as its list read it: a change
// another program saved after the list was filled is not overwritten; the
// reload brings it in under what the user typed.
TEST_P(TableBrowseTest, AChangeSavedElsewhereSinceTheListWasReadIsNotOverwritten) {
  TableBrowseOptions options;
  options.updates = TableUpdates::kRecordForm;
  options.form.caption = "Un padre";
  const rt::WindowId browse = Open(options, request::kNone);
  // The browse opens on its first row, so the change below acts on code 2.
  ASSERT_EQ(Highlighted(browse).substr(0, 2), "2|");
  // This goes straight to the database, past the form, so the statement raises the row's version
  // itself.
  exec("UPDATE PAR SET PRIORIDAD = 7, ZORVA_VERSION = ZORVA_VERSION + 1 WHERE CODIGO = 2");
  ASSERT_TRUE(driver_.press(browse, TableBrowse::kChange));
  const auto form = driver_.wait_window(thread_);
  ASSERT_TRUE(form) << form.error();
  EXPECT_EQ(driver_.control(*form, "?PAR:PRIORIDAD")->text, "2") << "as the list read it";
  ASSERT_TRUE(driver_.type(*form, "?PAR:NOMBRE", "Cambiado"));
  // Yes asks for the reload; the first OK therefore writes nothing, which the query on NOMBRE
  // confirms.
  driver_.answer_next_message(rt::kButtonYes);
  ASSERT_TRUE(driver_.press(*form, RecordForm::kOk));
  ASSERT_EQ(driver_.messages().size(), 1u);
  EXPECT_NE(driver_.messages()[0].text.find("(PAR:PRIORIDAD)"), std::string::npos)
      << driver_.messages()[0].text;
  EXPECT_EQ(browsetest::column(connection(), "SELECT NOMBRE FROM PAR WHERE CODIGO = 2"),
            std::vector<std::string>{"Nombre 2"});
  // The reload takes 7 for the field the user left alone and keeps the typed name, so the second
  // OK saves both changes together.
  EXPECT_EQ(driver_.control(*form, "?PAR:PRIORIDAD")->text, "7");
  EXPECT_EQ(driver_.control(*form, "?PAR:NOMBRE")->text, "Cambiado");
  ASSERT_TRUE(driver_.press(*form, RecordForm::kOk));
  ASSERT_TRUE(driver_.wait_closed(*form));
  EXPECT_EQ(browsetest::column(connection(),
                               "SELECT NOMBRE || ':' || CAST(PRIORIDAD AS VARCHAR(3)) FROM PAR "
                               "WHERE CODIGO = 2"),
            std::vector<std::string>{"Cambiado:7"});
  ASSERT_TRUE(driver_.close_window(browse));
  ASSERT_TRUE(driver_.wait_thread_end(thread_));
}

// Runs each TEST_P above once per engine; without an instantiation they would not run at all.
ZORVA_ON_BOTH_ENGINES(TableBrowseTest);

}  // namespace
}  // namespace appkit

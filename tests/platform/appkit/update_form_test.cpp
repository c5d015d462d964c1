/*
 * Drives update forms through a headless driver against a database on each engine, and checks the
 * screen, the messages, the response and the stored rows. A window laid out by hand covers insert,
 * change, delete, view and conflicting writes; a second table covers the form built from the
 * dictionary. Record buffers are per thread, so a form's thread fetches the row it will edit,
 * while the test's thread types, presses and queries. Answers to messages are queued before the
 * press that raises them, and responses are read after the form's thread ends.
 */
#include "platform/appkit/update_form.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "platform/appkit/error_class.h"
#include "platform/appkit/record_form.h"
#include "platform/data/dictionary.h"
#include "platform/data/field.h"
#include "platform/data/schema.h"
#include "platform/runtime/headless_driver.h"
#include "tests/support/db/engine_test.h"

namespace appkit {
namespace {

// A small table of articles: a counter-numbered code, a unique name, a price.
struct Article {
  int32_t CODIGO = 0;
  rt::Text<30> NOMBRE;
  int32_t PRECIO = 0;
};

// One record per thread, made on first use and freed when the thread ends. The file manager is
// given this function rather than a record, so it can reach the buffer of the thread that calls
// it.
void* article_buffer() {
  thread_local const auto record = std::make_unique<Article>();
  return record.get();
}
// Refers to the calling thread's record only: what a form puts in its buffer is not visible
// through ART() on the test's thread.
Article& ART() {
  return *static_cast<Article*>(article_buffer());
}

// Stock movements of an article: an article with movements is not deleted.
struct Movement {
  int32_t NUMERO = 0;
  int32_t ARTICULO = 0;
};

// Has no typed accessor beside it, since the tests write movements with plain SQL.
void* movement_buffer() {
  thread_local const auto record = std::make_unique<Movement>();
  return record.get();
}

// Every kind of field, for the form built from the dictionary alone.
struct Visit {
  int32_t NUMERO = 0;
  rt::Text<20> TITULO;
  rt::Date FECHA;
  rt::ClockTime HORA;
  // This date and the time below are two members of the buffer but a single dictionary field,
  // VIS:ALTA; the form shows them as two controls.
  rt::Date ALTA_DATE;
  rt::ClockTime ALTA_TIME;
  uint8_t NIVEL = 0;
};

void* visit_buffer() {
  thread_local const auto record = std::make_unique<Visit>();
  return record.get();
}
Visit& VIS() {
  return *static_cast<Visit*>(visit_buffer());
}

// Built once, on first use, and deliberately kept for the life of the process: the static managers
// below are constructed from its tables and must not outlast them.
const data::Dictionary& dictionary() {
  static const data::Dictionary* built = [] {
    auto* d = new data::Dictionary(1);
    std::string error;
    // Both keys are unique. The one on the name is what the duplicate tests run into, and the
    // counter numbers articles inserted through the form.
    data::TableDefinition definition{
        .prefix = "ART",
        .name = "ART",
        .fields = {data::field<&Article::CODIGO>("ART:CODIGO"),
                   data::field<&Article::NOMBRE>("ART:NOMBRE"),
                   data::field<&Article::PRECIO>("ART:PRECIO")},
        .keys = {{"ART:ARTLLAVE", {"ART:CODIGO"}, true}, {"ART:ARTNOMBRE", {"ART:NOMBRE"}, true}},
        .counter = "ART:CODIGO",
        .indexes = {}};
    data::TableDefinition movements{.prefix = "MOV",
                                    .name = "MOV",
                                    .fields = {data::field<&Movement::NUMERO>("MOV:NUMERO"),
                                               data::field<&Movement::ARTICULO>("MOV:ARTICULO")},
                                    .keys = {{"MOV:MOVLLAVE", {"MOV:NUMERO"}, true}},
                                    .counter = {},
                                    .indexes = {}};
    // The key is on the title, not on the counter's number. That makes the title the required
    // field in the form and the value to set before a Fetch by VIS:VISLLAVE.
    data::TableDefinition visits{
        .prefix = "VIS",
        .name = "VIS",
        .fields = {data::field<&Visit::NUMERO>("VIS:NUMERO"),
                   data::field<&Visit::TITULO>("VIS:TITULO"),
                   data::field<&Visit::FECHA>("VIS:FECHA"), data::field<&Visit::HORA>("VIS:HORA"),
                   data::datetime_field<&Visit::ALTA_DATE, &Visit::ALTA_TIME>("VIS:ALTA"),
                   data::field<&Visit::NIVEL>("VIS:NIVEL")},
        .keys = {{"VIS:VISLLAVE", {"VIS:TITULO"}, true}},
        .counter = "VIS:NUMERO",
        .indexes = {}};
    if (d->add(std::move(visits), error) == nullptr) {
      ADD_FAILURE() << error;
    }
    // Both tables go in before the relation that names them. The chain stops at the first failure,
    // so error still holds that failure's text.
    if (d->add(std::move(definition), error) == nullptr ||
        d->add(std::move(movements), error) == nullptr ||
        !d->add(data::Relation{.parent = "ART",
                               .child = "MOV",
                               .links = {{"MOV:ARTICULO", "ART:CODIGO"}},
                               .on_delete = data::Rule::kRestrict,
                               .on_update = data::Rule::kCascade},
                error)) {
      ADD_FAILURE() << error;
    }
    return d;
  }();
  return *built;
}

// Shared by all the tests in the process, so anything set on it, such as its error handler, stays
// until it is set back.
data::FileManager& articles() {
  static data::FileManager manager(*dictionary().find_table("ART"), &article_buffer);
  return manager;
}

data::FileManager& movements() {
  static data::FileManager manager(*dictionary().find_table("MOV"), &movement_buffer);
  return manager;
}

data::FileManager& visits() {
  static data::FileManager manager(*dictionary().find_table("VIS"), &visit_buffer);
  return manager;
}

// Knows movements as the child of articles. A form given this manager has its delete refused while
// movements exist; a form given null works without the relation.
data::RelationManager& article_relations() {
  static data::RelationManager manager(articles(), dictionary(), {&movements()});
  return manager;
}

// Builds a description for the window's layout; it does not look up a control in an open window.
rt::ControlDescription control(std::string use_name, rt::ControlKind kind, std::string picture = {},
                               bool required = false) {
  rt::ControlDescription c;
  c.use_name = std::move(use_name);
  c.kind = kind;
  c.picture = std::move(picture);
  c.flags.required = required;
  return c;
}

rt::WindowDescription article_window() {
  rt::WindowDescription d;
  d.caption = "Artículos";
  d.width = 200;
  d.height = 80;
  // Two zones, because the form writes what it is about to do in the second, which the tests read
  // as status_texts.at(1).
  d.status_zones = {{100}, {0}};
  d.controls = {control("?ART:CODIGO", rt::ControlKind::kString, "@n6"),
                control("?ART:NOMBRE", rt::ControlKind::kEntry, "@s30", true),
                control("?ART:PRECIO", rt::ControlKind::kEntry, "@n6"),
                control("?OK", rt::ControlKind::kButton),
                control("?Cancel", rt::ControlKind::kButton)};
  return d;
}

// The least a form needs: a window, a file manager, the two buttons and the bindings. The base
// class does the rest, from priming to saving and asking.
class ArticleForm : public UpdateForm {
 public:
  explicit ArticleForm(data::RelationManager* relation) : UpdateForm(article_window(), articles()) {
    SetRelation(relation);
    // Here control() is the lookup inherited from the base, by use-name alone. It hides the
    // namespace function of the same name, which also needs a kind.
    SetOkControl(control("?OK"));
    SetCancelControl(control("?Cancel"));
  }
  // Binds the controls to the buffer of the thread that runs Init, which has to be the thread the
  // row was fetched on. The base's level is passed on unchanged.
  Level Init() override {
    const Level level = UpdateForm::Init();
    window().bind(control("?ART:CODIGO"), ART().CODIGO);
    window().bind(control("?ART:NOMBRE"), ART().NOMBRE);
    window().bind(control("?ART:PRECIO"), ART().PRECIO);
    return level;
  }

 protected:
  // Gives a new article a price of 100, which the user can type over; tests that leave the price
  // alone find 100 in the saved row.
  void PrimeFields() override { ART().PRECIO = 100; }
};

class UpdateFormTest : public testdb::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) {
      return;
    }
    sqldb::Error error;
    std::string message;
    // Creates the tables from the dictionary, so the schema cannot drift from the field lists
    // above.
    ASSERT_TRUE(data::ensure_schema(connection(), dictionary(), {}, error, message)) << message;
  }
  void TearDown() override {
    // The manager is static and outlives the fixture, while errors_ is a member of it. Without
    // this, the next test would start with a pointer to a destroyed handler.
    articles().SetErrors(nullptr);
    EngineTest::TearDown();
  }

  // Runs the form on a thread of its own, as a browse's thread would: the row
  // to change or delete is fetched into that thread's buffer first.
  rt::ThreadNumber open_form(int request, int32_t code = 0,
                             data::RelationManager* relation = nullptr) {
    // A code of 0 means no row is fetched, as for an insert. The lambda uses the fixture's
    // members, so a test must wait for the thread to end before it returns.
    return driver_.start([this, request, code, relation] {
      // Error messages raised on this thread carry this name as their caption; it is cleared again
      // once the form has returned.
      errors_.SetProcedureName("test:FrmART");
      if (code != 0) {
        ART().CODIGO = code;
        if (articles().Fetch("ART:ARTLLAVE") != data::Level::kBenign) {
          ADD_FAILURE() << "no article " << code;
        }
      }
      ThisThreadRequests().SetRequest(request);
      ArticleForm form(relation);
      response_ = form.Execute();
      // Copied here because ART() on the test's thread is another record. name_after_ is a plain
      // string, so it may be read only after the thread has ended.
      name_after_ = ART().NOMBRE.str();
      errors_.SetProcedureName();
    });
  }

  // Waits until the thread shows a window. A function that returns a value cannot use ASSERT, so a
  // failure is recorded and 0 is returned.
  rt::WindowId window_of(rt::ThreadNumber thread) {
    auto window = driver_.wait_window(thread);
    EXPECT_TRUE(window) << window.error();
    return window ? *window : 0;
  }

  std::string text(rt::WindowId window, std::string_view control) {
    auto state = driver_.control(window, control);
    EXPECT_TRUE(state) << state.error();
    return state ? state->text : std::string{};
  }

  // Adds a row by SQL, past the form and its counter, and returns its code. Codes start at 1001,
  // well above the first numbers the counter draws.
  int32_t insert_row(std::string_view name, int32_t price) {
    auto statement =
        connection().prepare("INSERT INTO ART (CODIGO, NOMBRE, PRECIO) VALUES (?, ?, ?)");
    EXPECT_TRUE(statement);
    const int32_t code = ++next_code_;
    statement->bind_int(1, code);
    statement->bind_text(2, name);
    statement->bind_int(3, price);
    EXPECT_EQ(statement->step(), sqldb::StepResult::kDone) << statement->error().text;
    return code;
  }

  // "name:price" of every row in code order.
  std::vector<std::string> rows() {
    std::vector<std::string> out;
    auto statement = connection().prepare("SELECT NOMBRE, PRECIO FROM ART ORDER BY CODIGO");
    EXPECT_TRUE(statement);
    while (statement && statement->step() == sqldb::StepResult::kRow) {
      out.push_back(std::string(statement->column_text(0)) + ":" +
                    std::to_string(statement->column_int(1)));
    }
    return out;
  }

  rt::HeadlessDriver driver_;
  ErrorClass errors_;
  std::atomic<int> response_{-1};
  std::string name_after_;  // the caller's buffer once the form returned
  int32_t next_code_ = 1000;
};

// The code is not typed: it comes from the counter. Typing 250 over the primed 100 shows that
// priming only proposes a value.
TEST_P(UpdateFormTest, InsertPrimesTheRecordAndSavesItWithResponseCompleted) {
  const auto thread = open_form(request::kInsert);
  const rt::WindowId window = window_of(thread);
  EXPECT_EQ(text(window, "?ART:PRECIO"), "100");
  EXPECT_EQ(driver_.window(window)->state.status_texts.at(1), "Record Will Be Added");
  ASSERT_TRUE(driver_.type(window, "?ART:NOMBRE", "Tornillo"));
  ASSERT_TRUE(driver_.type(window, "?ART:PRECIO", "250"));
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_EQ(response_, response::kCompleted);
  EXPECT_EQ(rows(), std::vector<std::string>{"Tornillo:250"});
}

TEST_P(UpdateFormTest, BlankRequiredControlStopsTheSaveAndTakesTheFocus) {
  const auto thread = open_form(request::kInsert);
  const rt::WindowId window = window_of(thread);
  // Filling in the price leaves the name as the only thing that can stop the save.
  ASSERT_TRUE(driver_.type(window, "?ART:PRECIO", "7"));
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_EQ(driver_.messages().size(), 1u);
  EXPECT_EQ(driver_.messages()[0].text,
            "Falta «ART:NOMBRE»: es un dato obligatorio; escríbalo o elíjalo antes de aceptar.")
      << "a field with no prompt, caption or tip goes by its use-name";
  EXPECT_EQ(driver_.messages()[0].caption, "Artículos");
  auto shown = driver_.window(window);
  ASSERT_TRUE(shown) << shown.error();
  EXPECT_TRUE(shown->open) << "the window stays open";
  EXPECT_EQ(shown->state.focus, shown->control("?ART:NOMBRE"));
  EXPECT_TRUE(rows().empty());
  // Cancel leaves no trace of the attempt: the table is empty after it as well as before.
  ASSERT_TRUE(driver_.press(window, "?Cancel"));
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_EQ(response_, response::kCancelled);
  EXPECT_TRUE(rows().empty());
}

TEST_P(UpdateFormTest, ChangeShowsTheCallersRecordAndWritesOverIt) {
  // A second row, so that a change reaching more than the requested code would show in the final
  // list.
  insert_row("Arandela", 5);
  const int32_t code = insert_row("Tuerca", 9);
  const auto thread = open_form(request::kChange, code);
  const rt::WindowId window = window_of(thread);
  EXPECT_EQ(text(window, "?ART:NOMBRE"), "Tuerca");
  EXPECT_EQ(driver_.window(window)->state.status_texts.at(1), "Record Will Be Changed");
  ASSERT_TRUE(driver_.type(window, "?ART:NOMBRE", "Tuerca M6"));
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_EQ(response_, response::kCompleted);
  EXPECT_EQ(rows(), (std::vector<std::string>{"Arandela:5", "Tuerca M6:9"}));
  EXPECT_EQ(name_after_, "Tuerca M6") << "a saved record stays in the buffer";
}

TEST_P(UpdateFormTest, FormThatSavesNothingGivesTheCallerItsRecordBack) {
  insert_row("Arandela", 5);
  const int32_t code = insert_row("Tuerca", 9);
  // Lets the manager report the refused write as a message; the handler is taken away again in
  // TearDown.
  articles().SetErrors(&errors_);
  const auto thread = open_form(request::kChange, code);
  const rt::WindowId window = window_of(thread);
  // The name already belongs to the other row, so the unique key on NOMBRE refuses the save.
  ASSERT_TRUE(driver_.type(window, "?ART:NOMBRE", "Arandela"));
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_EQ(driver_.messages().size(), 1u) << "the duplicate name is refused";
  EXPECT_EQ(text(window, "?ART:NOMBRE"), "Arandela") << "what the user typed stays on screen";
  ASSERT_TRUE(driver_.press(window, "?Cancel"));
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_EQ(response_, response::kCancelled);
  // The buffer held the typed "Arandela" while the form was open. Since nothing was saved, the
  // form puts back the record the caller had fetched.
  EXPECT_EQ(name_after_, "Tuerca");
  EXPECT_EQ(rows(), (std::vector<std::string>{"Arandela:5", "Tuerca:9"}));
}

TEST_P(UpdateFormTest, DuplicateKeyIsShownAndTheFormStaysOpenUntilFixed) {
  insert_row("Tuerca", 9);
  articles().SetErrors(&errors_);
  const auto thread = open_form(request::kInsert);
  const rt::WindowId window = window_of(thread);
  ASSERT_TRUE(driver_.type(window, "?ART:NOMBRE", "Tuerca"));
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(window, "?OK"));
  const auto messages = driver_.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "test:FrmART") << "the message names the procedure";
  EXPECT_NE(messages[0].text.find("ART"), std::string::npos) << messages[0].text;
  EXPECT_TRUE(driver_.window(window)->open);
  // The same window is corrected and saved, with no second form. The primed price of 100 also
  // survives the refusal, as the final row shows.
  ASSERT_TRUE(driver_.type(window, "?ART:NOMBRE", "Tuerca M8"));
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_EQ(response_, response::kCompleted);
  EXPECT_EQ(rows(), (std::vector<std::string>{"Tuerca M8:100", "Tuerca:9"}))
      << "the new row has the first number the counter drew";
}

// The question's default button is No, so accepting it without reading deletes nothing. After a No
// the form stays open, and the next OK asks again.
TEST_P(UpdateFormTest, DeleteAsksFirstAndNoKeepsTheRow) {
  const int32_t code = insert_row("Tuerca", 9);
  const auto thread = open_form(request::kDelete, code);
  const rt::WindowId window = window_of(thread);
  driver_.answer_next_message(rt::kButtonNo);
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_EQ(driver_.messages().size(), 1u);
  EXPECT_EQ(driver_.messages()[0].buttons, rt::kButtonYes | rt::kButtonNo);
  EXPECT_EQ(driver_.messages()[0].default_button, rt::kButtonNo);
  EXPECT_TRUE(driver_.window(window)->open);
  EXPECT_EQ(rows(), std::vector<std::string>{"Tuerca:9"});
  driver_.answer_next_message(rt::kButtonYes);
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_EQ(response_, response::kCompleted);
  EXPECT_TRUE(rows().empty());
}

TEST_P(UpdateFormTest, DeleteRefusedByARelationIsShownAndKeepsTheFormOpen) {
  const int32_t code = insert_row("Tuerca", 9);
  // One movement pointing at the article is enough for the restricting relation to refuse the
  // delete.
  exec("INSERT INTO MOV (NUMERO, ARTICULO) VALUES (1, " + std::to_string(code) + ")");
  articles().SetErrors(&errors_);
  const auto thread = open_form(request::kDelete, code, &article_relations());
  const rt::WindowId window = window_of(thread);
  // Answers are used in the order queued: Yes to the question whether to delete, then OK to the
  // refusal that follows it.
  driver_.answer_next_message(rt::kButtonYes);
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_EQ(driver_.messages().size(), 2u) << "the question, then the refusal";
  EXPECT_EQ(driver_.messages()[1].caption, "test:FrmART");
  EXPECT_TRUE(driver_.window(window)->open);
  EXPECT_EQ(rows(), std::vector<std::string>{"Tuerca:9"});
  ASSERT_TRUE(driver_.press(window, "?Cancel"));
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_EQ(response_, response::kCancelled);
}

// Same save as without relations, with the manager in between: the typed price replaces 9 and the
// name stays.
TEST_P(UpdateFormTest, ChangeThroughTheRelationsWritesTheRow) {
  const int32_t code = insert_row("Tuerca", 9);
  const auto thread = open_form(request::kChange, code, &article_relations());
  const rt::WindowId window = window_of(thread);
  ASSERT_TRUE(driver_.type(window, "?ART:PRECIO", "11"));
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_EQ(response_, response::kCompleted);
  EXPECT_EQ(rows(), std::vector<std::string>{"Tuerca:11"});
}

// Typing is possible in a view, but OK only closes it: the text is dropped without a question, and
// the response is cancelled, not completed.
TEST_P(UpdateFormTest, ViewOnlyCloseSavesNothing) {
  const int32_t code = insert_row("Tuerca", 9);
  const auto thread = open_form(request::kView, code);
  const rt::WindowId window = window_of(thread);
  EXPECT_EQ(driver_.window(window)->state.status_texts.at(1), "View Record");
  ASSERT_TRUE(driver_.type(window, "?ART:NOMBRE", "Otra cosa"));
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  EXPECT_EQ(response_, response::kCancelled);
  EXPECT_EQ(rows(), std::vector<std::string>{"Tuerca:9"});
  EXPECT_TRUE(driver_.messages().empty());
}

TEST_P(UpdateFormTest, FormBuiltFromTheDictionaryWritesEveryKindOfField) {
  // Starts the dictionary form on a thread of its own; the window is then driven from the test as
  // for the articles.
  const auto run = [this](int request) {
    return driver_.start([this, request] {
      ThisThreadRequests().SetRequest(request);
      response_ = RecordForm(visits(), "Visitas").Execute();
    });
  };
  auto thread = run(request::kInsert);
  rt::WindowId window = window_of(thread);
  EXPECT_NE(text(window, "?VIS:NUMERO"), "0") << "the counter is drawn at priming";
  // Nothing has been typed yet, so the first OK stops at the title, the field of the table's key.
  driver_.answer_next_message(rt::kButtonOk);
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_FALSE(driver_.messages().empty());
  EXPECT_EQ(driver_.messages().back().text,
            "Falta «TITULO»: es un dato obligatorio; escríbalo o elíjalo antes de aceptar.")
      << "the field goes by its prompt";
  EXPECT_EQ(driver_.window(window)->state.focus, driver_.window(window)->control("?VIS:TITULO"))
      << "the key's field is required";
  ASSERT_TRUE(driver_.type(window, "?VIS:TITULO", "Visita técnica"));
  // Dates are typed day first: 05/03/2024 is 5 March, as the check on FECHA below confirms.
  ASSERT_TRUE(driver_.type(window, "?VIS:FECHA", "05/03/2024"));
  ASSERT_TRUE(driver_.type(window, "?VIS:HORA", "09:30:05"));
  ASSERT_TRUE(driver_.type(window, "?VIS:ALTA_DATE", "06/03/2024"));
  ASSERT_TRUE(driver_.type(window, "?VIS:ALTA_TIME", "10:15:00"));
  ASSERT_TRUE(driver_.type(window, "?VIS:NIVEL", "7"));
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  ASSERT_EQ(response_, response::kCompleted);

  // The form's record lived on its own thread, so the row is fetched into this thread's buffer:
  // clear it, set the key's field, then fetch by that key.
  visits().Clear();
  VIS().TITULO = "Visita técnica";
  ASSERT_EQ(visits().Fetch("VIS:VISLLAVE"), data::Level::kBenign);
  EXPECT_EQ(VIS().FECHA, rt::Date::from_ymd(2024, 3, 5));
  EXPECT_EQ(VIS().HORA, rt::ClockTime::from_hms(9, 30, 5));
  EXPECT_EQ(VIS().ALTA_DATE, rt::Date::from_ymd(2024, 3, 6));
  EXPECT_EQ(VIS().ALTA_TIME, rt::ClockTime::from_hms(10, 15, 0));
  EXPECT_EQ(VIS().NIVEL, 7);

  // A change form shows the pair split into its date and its time.
  thread = driver_.start([this] {
    VIS().TITULO = "Visita técnica";
    visits().Fetch("VIS:VISLLAVE");
    ThisThreadRequests().SetRequest(request::kChange);
    response_ = RecordForm(visits()).Execute();
  });
  window = window_of(thread);
  EXPECT_EQ(text(window, "?VIS:ALTA_DATE"), "06/03/2024");
  EXPECT_EQ(text(window, "?VIS:ALTA_TIME"), "10:15:00");
  // Only the time control is typed in, so the save has to join the new time with the date already
  // in the record.
  ASSERT_TRUE(driver_.type(window, "?VIS:ALTA_TIME", "11:00:00"));
  ASSERT_TRUE(driver_.press(window, "?OK"));
  ASSERT_TRUE(driver_.wait_thread_end(thread));
  ASSERT_EQ(response_, response::kCompleted);
  // This thread's buffer still holds the title from the first fetch, so the key needs no setting
  // before the row is read again.
  ASSERT_EQ(visits().Fetch("VIS:VISLLAVE"), data::Level::kBenign);
  EXPECT_EQ(VIS().ALTA_DATE, rt::Date::from_ymd(2024, 3, 6)) << "the date half stays";
  EXPECT_EQ(VIS().ALTA_TIME, rt::ClockTime::from_hms(11, 0, 0));
}

// Another program writes the row while the form is open; OK is refused with
// its message and the choice the case makes; the form stays open as the
// choice leaves it, and a second OK saves what the screen then shows.
TEST_P(UpdateFormTest, ARowWrittenElsewhereIsRefusedWithReloadOrGoBack) {
  // One row of the table of cases: what the user does, what the other program does meanwhile, how
  // the message is answered, and what the screen and the table then hold.
  struct Case {
    const char* what;
    int request;
    const char* typed_name;  // typed before OK; null: nothing typed
    const char* elsewhere;   // SQL of the other program, on the row "?"
    rt::Button answer;       // to the conflict's message
    const char* said;        // part of that message
    const char* name_shown;  // on screen after the answer
    const char* price_shown;
    std::vector<std::string> saved;  // the table after a second OK (and Yes to a delete)
  };
  // Completes the UPDATE cases with the version step and the row's condition, giving for example
  // "UPDATE ART SET PRECIO = 77, ZORVA_VERSION = ZORVA_VERSION + 1 WHERE CODIGO = ?". The DELETE
  // cases already have their condition.
  const std::string bump = ", ZORVA_VERSION = ZORVA_VERSION + 1 WHERE CODIGO = ?";
  // The starting row is Tuerca at 9. If the user types "Tuerca M6" while the price becomes 77, a
  // reload shows and saves "Tuerca M6:77"; going back leaves 9 on screen and "Tuerca:77" in the
  // table.
  const Case cases[] = {
      {"change vs change, reload keeps what was typed",
       request::kChange,
       "Tuerca M6",
       "UPDATE ART SET PRECIO = 77",
       rt::kButtonYes,
       "cambió este registro después de que usted lo leyó (ART:PRECIO). Sus cambios no se "
       "guardaron.",
       "Tuerca M6",
       "77",
       {"Tuerca M6:77"}},
      {"change vs change, back to the form",
       request::kChange,
       "Tuerca M6",
       "UPDATE ART SET PRECIO = 77",
       rt::kButtonNo,
       "campos que usted cambió encima (ART:NOMBRE)",
       "Tuerca M6",
       "9",
       {"Tuerca:77"}},
      {"both changed one field: the user's stays and is named",
       request::kChange,
       "Tuerca M6",
       "UPDATE ART SET NOMBRE = 'Tuerca M8'",
       rt::kButtonYes,
       "Usted y el otro cambiaron (ART:NOMBRE): al recargar se conserva lo que usted escribió.",
       "Tuerca M6",
       "9",
       {"Tuerca M6:9"}},
      {"change vs delete",
       request::kChange,
       "Tuerca M6",
       "DELETE FROM ART WHERE CODIGO = ?",
       rt::kButtonOk,
       "borró este registro después de que usted lo leyó; sus cambios no se "
       "guardaron.",
       "Tuerca M6",
       "9",
       {}},
      {"delete vs change, reload shows the row to decide again",
       request::kDelete,
       nullptr,
       "UPDATE ART SET PRECIO = 77",
       rt::kButtonYes,
       "(ART:PRECIO); no se borró.",
       "Tuerca",
       "77",
       {}},
      {"delete vs change, back to the form",
       request::kDelete,
       nullptr,
       "UPDATE ART SET PRECIO = 77",
       rt::kButtonNo,
       "no se borró",
       "Tuerca",
       "9",
       {"Tuerca:77"}},
      {"delete vs delete",
       request::kDelete,
       nullptr,
       "DELETE FROM ART WHERE CODIGO = ?",
       rt::kButtonOk,
       "ya borró este registro",
       "Tuerca",
       "9",
       {}},
  };
  articles().SetErrors(&errors_);
  for (const Case& c : cases) {
    // Each case runs twice, without and with the relation manager, and must end the same. The cast
    // gives both list elements one type, which the loop needs to deduce its list.
    for (data::RelationManager* relation :
         {static_cast<data::RelationManager*>(nullptr), &article_relations()}) {
      SCOPED_TRACE(std::string(c.what) + (relation ? ", through the relations" : ""));
      // The cases share one database, so each starts from a single row. No movement is added here,
      // so the relation has no reason to refuse a delete.
      exec("DELETE FROM ART");
      const int32_t code = insert_row("Tuerca", 9);
      // The driver keeps the messages of earlier cases, so new ones are recognised by the growth
      // of the list, not by its size.
      const std::size_t shown_before = driver_.messages().size();
      const auto thread = open_form(c.request, code, relation);
      const rt::WindowId window = window_of(thread);
      if (c.typed_name != nullptr) {
        ASSERT_TRUE(driver_.type(window, "?ART:NOMBRE", c.typed_name));
      }
      std::string other(c.elsewhere);
      if (other.starts_with("UPDATE")) {
        other += bump;
      }
      // The other program's write comes after window_of, when the form has already read the row,
      // and before OK. That order is what makes it a conflict.
      auto statement = connection().prepare(other);
      ASSERT_TRUE(statement);
      statement->bind_int(1, code);
      ASSERT_EQ(statement->step(), sqldb::StepResult::kDone);
      // A delete asks for confirmation before it finds the conflict, so its Yes has to be queued
      // ahead of the answer to the conflict.
      if (c.request == request::kDelete) {
        driver_.answer_next_message(rt::kButtonYes);
      }
      driver_.answer_next_message(c.answer);
      ASSERT_TRUE(driver_.press(window, "?OK"));
      const auto messages = driver_.messages();
      ASSERT_GT(messages.size(), shown_before);
      // The last message is the conflict's; for a delete the confirmation comes before it.
      const rt::MessageBoxRequest& told = messages.back();
      EXPECT_NE(told.text.find(c.said), std::string::npos) << told.text;
      EXPECT_EQ(told.caption, "Artículos");
      // A deleted row leaves nothing to reload, so only OK is offered; a changed row offers Yes to
      // reload and No to go back.
      EXPECT_EQ(told.buttons,
                c.answer == rt::kButtonOk ? rt::kButtonOk : (rt::kButtonYes | rt::kButtonNo));
      EXPECT_TRUE(driver_.window(window)->open);
      EXPECT_EQ(text(window, "?ART:NOMBRE"), c.name_shown);
      EXPECT_EQ(text(window, "?ART:PRECIO"), c.price_shown);
      const bool gone = other.starts_with("DELETE");
      // The form still holds the row as it first read it, either because there is nothing to
      // reload or because the user chose not to, so another OK meets the same conflict.
      if (gone || c.answer == rt::kButtonNo) {
        // Nothing can be saved over it: a second OK is told again.
        const std::size_t before = driver_.messages().size();
        if (c.request == request::kDelete) {
          driver_.answer_next_message(rt::kButtonYes);
        }
        driver_.answer_next_message(gone ? rt::kButtonOk : rt::kButtonNo);
        ASSERT_TRUE(driver_.press(window, "?OK"));
        EXPECT_GT(driver_.messages().size(), before);
        ASSERT_TRUE(driver_.press(window, "?Cancel"));
        ASSERT_TRUE(driver_.wait_thread_end(thread));
        EXPECT_EQ(response_, response::kCancelled);
      } else {
        // After a reload the user sees the changed row and must confirm the delete again; the
        // earlier Yes does not carry over.
        if (c.request == request::kDelete) {
          driver_.answer_next_message(rt::kButtonYes);
        }
        ASSERT_TRUE(driver_.press(window, "?OK"));
        ASSERT_TRUE(driver_.wait_thread_end(thread));
        EXPECT_EQ(response_, response::kCompleted);
      }
      // Compares what is left after the second OK: the merged row, the other program's row
      // untouched, or an empty table when either side's delete went through.
      EXPECT_EQ(rows(), c.saved);
    }
  }
}

ZORVA_ON_BOTH_ENGINES(UpdateFormTest);

}  // namespace
}  // namespace appkit

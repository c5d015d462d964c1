/*
 * Sets up the request, response and attachment tables that the data tests share, and the fixture
 * that fills them. A dictionary built once describes the tables and their relations; one file
 * manager per table works on that dictionary and on a record buffer held per thread. To write a
 * row, a helper clears the buffer, sets fields through RSO() or RSOS() and calls Insert(), which
 * takes the values from there. The fixture creates the schema before a test and points the
 * managers' errors at its own reporter while the test lasts.
 */
#include "tests/platform/data/desk_tables.h"

#include "platform/sql/thread_connection.h"

namespace desk {

namespace {

data::Dictionary* build() {
  auto* d = new data::Dictionary(1);
  std::string error;
  data::TableDefinition rso{
      "RSO",
      "RSO",
      {data::field<&RequestRecord::CODACCIDENTE>("RSO:CODACCIDENTE"),
       data::field<&RequestRecord::FECHACCIDENTE>("RSO:FECHACCIDENTE"),
       data::field<&RequestRecord::HORA>("RSO:HORA"),
       data::field<&RequestRecord::REVISOR>("RSO:REVISOR"),
       data::field<&RequestRecord::DESCRIPCION>("RSO:DESCRIPCION"),
       data::datetime_field<&RequestRecord::FECHA_REQUERIMIENTO_DATE,
                            &RequestRecord::FECHA_REQUERIMIENTO_TIME>("RSO:FECHA_REQUERIMIENTO"),
       data::field<&RequestRecord::PRIORIDAD>("RSO:PRIORIDAD")},
      {{"RSO:RSOLLAVE", {"RSO:CODACCIDENTE"}, true},
       {"RSO:FECHAKEY", {"RSO:FECHACCIDENTE"}, false}},
      "RSO:CODACCIDENTE",
      {{"RSO_YEAR", "YEAR(FECHACCIDENTE)", ""}}};
  // The views' test of implied terms breaks this rule on purpose.
  rso.implied = {{"A.REVISOR = 'Zoe'", "A.PRIORIDAD <> 2"}};
  // The ESTADO key joins request number and state, the two columns the solved test compares; the
  // plan check on PostgreSQL looks for it as rsos_estado.
  data::TableDefinition rsos{
      "RSOS",
      "RSOS",
      {data::field<&ResponseRecord::CODACCIDENTE>("RSOS:CODACCIDENTE"),
       data::field<&ResponseRecord::CNS>("RSOS:CNS"),
       data::field<&ResponseRecord::INDDEFINTIVA>("RSOS:INDDEFINTIVA"),
       data::field<&ResponseRecord::IDFUNCIONARIO>("RSOS:IDFUNCIONARIO"),
       data::datetime_field<&ResponseRecord::FECHA_RTA_DATE, &ResponseRecord::FECHA_RTA_TIME>(
           "RSOS:FECHA_RTA"),
       data::field<&ResponseRecord::PRIVADO>("RSOS:PRIVADO"),
       data::field<&ResponseRecord::CODDOCTO>("RSOS:CODDOCTO")},
      {{"RSOS:RSOSLLLAVE", {"RSOS:CODACCIDENTE", "RSOS:CNS"}, true},
       {"RSOS:ESTADO", {"RSOS:CODACCIDENTE", "RSOS:INDDEFINTIVA"}, false}},
      "",
      {}};
  data::TableDefinition rsoa{
      "RSOA",
      "RSOA",
      {data::field<&AttachmentRecord::CODACCIDENTE>("RSOA:CODACCIDENTE"),
       data::field<&AttachmentRecord::CNS>("RSOA:CNS"),
       data::field<&AttachmentRecord::ARCHIVO>("RSOA:ARCHIVO")},
      {{"RSOA:RSOALLAVE1", {"RSOA:CODACCIDENTE", "RSOA:CNS", "RSOA:ARCHIVO"}, true}},
      "",
      {}};
  // Tables go in before the relations that name them. The chain stops at the first refusal, whose
  // reason is in error; the dictionary is returned all the same, with a failure recorded on the
  // running test.
  if (!d->add(std::move(rso), error) || !d->add(std::move(rsos), error) ||
      !d->add(std::move(rsoa), error) ||
      !d->add(data::Relation{"RSO",
                             "RSOA",
                             {{"RSOA:CODACCIDENTE", "RSO:CODACCIDENTE"}},
                             data::Rule::kCascade,
                             data::Rule::kCascade},
              error) ||
      !d->add(data::Relation{"RSO",
                             "RSOS",
                             {{"RSOS:CODACCIDENTE", "RSO:CODACCIDENTE"}},
                             data::Rule::kRestrict,
                             data::Rule::kCascade},
              error)) {
    ADD_FAILURE() << "desk dictionary refused: " << error;
  }
  return d;
}

// Holds one record per type and thread. The managers are given this function and not an address,
// so that a call yields the record of the thread that makes it. The accessors below must cast back
// to the same R.
template <class R>
void* buffer_of() {
  thread_local R record;
  return &record;
}

}  // namespace

const data::Dictionary& dictionary() {
  // Built at first use and never deleted, so the static managers can refer to its tables until the
  // process ends.
  static const data::Dictionary* d = build();
  return *d;
}

RequestRecord& RSO() {
  return *static_cast<RequestRecord*>(buffer_of<RequestRecord>());
}
ResponseRecord& RSOS() {
  return *static_cast<ResponseRecord*>(buffer_of<ResponseRecord>());
}
AttachmentRecord& RSOA() {
  return *static_cast<AttachmentRecord*>(buffer_of<AttachmentRecord>());
}

data::FileManager& requests() {
  static data::FileManager m(*dictionary().find_table("RSO"), &buffer_of<RequestRecord>);
  return m;
}
data::FileManager& responses() {
  static data::FileManager m(*dictionary().find_table("RSOS"), &buffer_of<ResponseRecord>);
  return m;
}
data::FileManager& attachments() {
  static data::FileManager m(*dictionary().find_table("RSOA"), &buffer_of<AttachmentRecord>);
  return m;
}
data::RelationManager& request_relations() {
  static data::RelationManager m(requests(), dictionary(), {&responses(), &attachments()});
  return m;
}

void DeskTest::SetUp() {
  EngineTest::SetUp();
  // A skip or fatal failure in the base setup ends that function but not this one, so it is
  // checked before the connection is used.
  if (IsSkipped() || HasFatalFailure()) {
    return;
  }
  sqldb::Error error;
  std::string message;
  ASSERT_TRUE(data::ensure_schema(connection(), dictionary(), {}, error, message))
      << message << ": " << error.text;
  for (auto* m : {&requests(), &responses(), &attachments()}) {
    m->SetErrors(&reporter);
    // The buffers outlive a test; clearing them keeps its values out of the next one.
    m->Clear();
  }
}

void DeskTest::TearDown() {
  // The managers are static and outlive the fixture, so they must let go of its reporter before it
  // is destroyed.
  for (auto* m : {&requests(), &responses(), &attachments()}) {
    m->SetErrors(nullptr);
  }
  EngineTest::TearDown();
}

void DeskTest::add_request(int32_t number, int year, unsigned month, unsigned day, int32_t clock,
                           const std::string& reviewer, int32_t priority) {
  requests().Clear();
  auto& r = RSO();
  r.CODACCIDENTE = number;
  // Year 0 stands for no date: it gives a default Date and leaves month and day unread.
  r.FECHACCIDENTE = year ? rt::Date::from_ymd(year, month, day).value() : rt::Date{};
  r.HORA = rt::ClockTime{clock};
  r.REVISOR = reviewer;
  r.PRIORIDAD = priority;
  ASSERT_EQ(requests().Insert(), data::Level::kBenign) << data::last_error().engine_text;
}

void DeskTest::add_response(int32_t request, int32_t number, const std::string& state) {
  responses().Clear();
  auto& s = RSOS();
  s.CODACCIDENTE = request;
  s.CNS = number;
  s.INDDEFINTIVA = state;
  ASSERT_EQ(responses().Insert(), data::Level::kBenign) << data::last_error().engine_text;
}

const std::vector<std::string>& DeskTest::awkward_states() {
  // Mostly characters with a meaning in quoted text or in array literals, so a state that is not
  // quoted properly on its way to the engine or back shows up.
  static const std::vector<std::string> states = {"S", "\"", "\\", ",", "{", "}", "'"};
  return states;
}

void DeskTest::add_awkward_responses(int32_t requests) {
  const std::vector<std::string>& states = awkward_states();
  for (int32_t request = 1; request <= requests; ++request) {
    for (std::size_t i = 0; i < states.size(); ++i) {
      // Stores each state twice per request under different numbers. With 7 states, "S" gets 1 and
      // 8 and the single quote gets 7 and 14, so requests = 2 makes 28 rows.
      add_response(request, static_cast<int32_t>(i + 1), states[i]);
      add_response(request, static_cast<int32_t>(i + 1 + states.size()), states[i]);
    }
  }
}

int64_t DeskTest::count(const std::string& sql) {
  auto statement = connection().prepare(sql);
  EXPECT_TRUE(statement) << sql << ": " << connection().last_error().text;
  // The order of the test keeps step() from running on a null statement. The -1 below cannot be a
  // real count, so a failed query does not pass for an empty table.
  if (!statement || statement->step() != sqldb::StepResult::kRow) {
    ADD_FAILURE() << sql << ": " << (statement ? statement->error().text : "");
    return -1;
  }
  return statement->column_int(0);
}

}  // namespace desk

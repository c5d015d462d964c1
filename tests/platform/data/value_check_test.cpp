/*
 * Checks which values a field accepts, first through a FileManager that inserts and updates notes
 * on both engines, then by calling check_value directly. The path is Note(), the buffer a case
 * fills, then NoteFile(), which works on that buffer, then the table NOTA described by Notes(). A
 * refusal has to come before any statement is sent, so the tests compare the statement counter and
 * the row count from before and after. Accepted values are shown to be stored by fetching the row
 * again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/data/dictionary.h"
#include "platform/data/file_manager.h"
#include "platform/data/schema.h"
#include "platform/data/value_check.h"
#include "platform/sql/statement_count.h"
#include "tests/support/db/engine_test.h"

namespace {

using data::ErrorCode;
using data::Level;

// A note whose text is declared of 5 characters and held in a plain string,
// as a generic field may be, beside one field of every other kind.
struct NoteRecord {
  int32_t NUM = 0;
  std::string TEXTO;
  rt::Date FECHA;
  rt::ClockTime HORA;
  rt::Date CUANDO_DATE;
  rt::ClockTime CUANDO_TIME;
  uint8_t MARCA = 0;
};

NoteRecord& Note() {
  // One record per thread. NoteFile gets it through a function and not as a fixed pointer, which
  // would tie the file to the record of the thread that made it.
  thread_local NoteRecord record;
  return record;
}

// Built by hand because a std::string has no width of its own, unlike rt::Text<40>; the 5 given
// here is the limit the check goes by.
data::Field TextOfFive() {
  return data::Field(
      "NOTA:TEXTO", {}, "TEXTO", data::FieldType::kText, 5,
      [](const void* r) -> data::Value { return static_cast<const NoteRecord*>(r)->TEXTO; },
      [](void* r, const data::Value& v) {
        // A value of another kind leaves the record as it was and returns false.
        const auto* text = std::get_if<std::string>(&v);
        if (text != nullptr) {
          static_cast<NoteRecord*>(r)->TEXTO = *text;
        }
        return text != nullptr;
      });
}

const data::Dictionary& Notes() {
  // Built on first use and never deleted, so the table that NoteFile refers to lives until the
  // program ends.
  static const auto* dictionary = [] {
    auto* d = new data::Dictionary(1);
    std::string error;
    d->add(
        {"NOTA",
         "NOTA",
         {data::field<&NoteRecord::NUM>("NOTA:NUM"), TextOfFive(),
          data::field<&NoteRecord::FECHA>("NOTA:FECHA"),
          data::field<&NoteRecord::HORA>("NOTA:HORA"),
          data::datetime_field<&NoteRecord::CUANDO_DATE, &NoteRecord::CUANDO_TIME>("NOTA:CUANDO"),
          data::field<&NoteRecord::MARCA>("NOTA:MARCA")},
         {{"NOTA:NOTALLAVE", {"NOTA:NUM"}, true}},
         {},
         {}},
        error);
    EXPECT_EQ(error, "");
    return d;
  }();
  return *dictionary;
}

data::FileManager& NoteFile() {
  static data::FileManager file(*Notes().find_table("NOTA"),
                                [] { return static_cast<void*>(&Note()); });
  return file;
}

// Dereferences the result unchecked, so the arguments have to form a real calendar date.
rt::Date Ymd(int y, unsigned m, unsigned d) {
  return *rt::Date::from_ymd(y, m, d);
}
// The day after the last date the desk holds.
rt::Date AfterTheLast() {
  // Steps past 9999-12-31 by serial number, which gives the first day of year 10000.
  return rt::Date{Ymd(9999, 12, 31).serial() + 1};
}

struct ValueCase {
  const char* what;
  void (*set)(NoteRecord&);
  ErrorCode code;          // kNone: stored
  const char* in_message;  // what the refusal says, in part
};

// Clock times count hundredths of a second from 1, which is midnight, so the last one of a day is
// 24 * 360000 = 8640000 and 8640001 is already past it. Text is measured in characters after
// trailing blanks are dropped: "ñáéíó" takes 10 bytes but fits in 5, and "cinco" with four blanks
// fits too.
const ValueCase kCases[] = {
    {"a text of its width", [](NoteRecord& r) { r.TEXTO = "cinco"; }, ErrorCode::kNone, ""},
    {"accented, counted in characters", [](NoteRecord& r) { r.TEXTO = "ñáéíó"; }, ErrorCode::kNone,
     ""},
    {"one character too long", [](NoteRecord& r) { r.TEXTO = "seisss"; }, ErrorCode::kTooLong,
     "tiene 6 caracteres y el campo admite 5"},
    {"trailing blanks are no characters", [](NoteRecord& r) { r.TEXTO = "cinco    "; },
     ErrorCode::kNone, ""},
    {"bytes that are no UTF-8", [](NoteRecord& r) { r.TEXTO = "ab\xff"; }, ErrorCode::kBadText,
     "UTF-8"},
    {"the first date", [](NoteRecord& r) { r.FECHA = Ymd(1801, 1, 1); }, ErrorCode::kNone, ""},
    {"the last date", [](NoteRecord& r) { r.FECHA = Ymd(9999, 12, 31); }, ErrorCode::kNone, ""},
    {"a date after year 9999", [](NoteRecord& r) { r.FECHA = AfterTheLast(); }, ErrorCode::kBadDate,
     "día/mes/año"},
    {"a date before 1801", [](NoteRecord& r) { r.FECHA = rt::Date{-400}; }, ErrorCode::kBadDate,
     "01/01/1801"},
    {"the last hundredth of the day", [](NoteRecord& r) { r.HORA = rt::ClockTime{8640000}; },
     ErrorCode::kNone, ""},
    {"a time past midnight", [](NoteRecord& r) { r.HORA = rt::ClockTime{8640001}; },
     ErrorCode::kBadTime, "horas:minutos:segundos"},
    {"a negative time", [](NoteRecord& r) { r.HORA = rt::ClockTime{-5}; }, ErrorCode::kBadTime,
     "NOTA:HORA"},
    {"a date-time with an hour 25",
     [](NoteRecord& r) {
       r.CUANDO_DATE = Ymd(2026, 12, 26);
       // 25 whole hours after midnight, with 1 standing for midnight itself. The date beside it is
       // valid, so the time alone causes the refusal.
       r.CUANDO_TIME = rt::ClockTime{25 * 360000 + 1};
     },
     ErrorCode::kBadTime, "NOTA:CUANDO"},
    {"a date-time in year 10000",
     [](NoteRecord& r) {
       r.CUANDO_DATE = AfterTheLast();
       // A valid time, midnight, so the code has to be the one for the date.
       r.CUANDO_TIME = rt::ClockTime{1};
     },
     ErrorCode::kBadDate, "NOTA:CUANDO"},
};

class ValueRules : public testdb::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A skip or a return in the base SetUp ends that function alone; without this check the schema
    // would be asked for on an engine that isn't there.
    if (IsSkipped()) {
      return;
    }
    sqldb::Error error;
    std::string message;
    ASSERT_TRUE(data::ensure_schema(connection(), Notes(), {}, error, message)) << message;
  }

  int64_t Rows() {
    auto statement = connection().prepare("SELECT COUNT(*) FROM NOTA");
    // -1 marks a count that couldn't be read, which no real count can equal.
    return statement && statement->step() == sqldb::StepResult::kRow ? statement->column_int(0)
                                                                     : -1;
  }
};

// Both engines keep or refuse the same values, before any statement: a text
// PostgreSQL would refuse and SQLite keep whole, a date or time either would
// take in its own way. The refusal names the field and what it takes.
TEST_P(ValueRules, InsertAndUpdateRefuseWhatTheFieldCannotHold) {
  int32_t number = 0;
  for (const ValueCase& c : kCases) {
    for (const bool update : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (update ? ", by update" : ", by insert"));
      NoteFile().Clear();
      // Each run takes a new key, so rows stored by earlier cases can't cause a duplicate that
      // hides the result under test.
      Note().NUM = ++number;
      // An update needs a row to change, so a cleared note is inserted first and the value under
      // test is set after it.
      if (update) {
        ASSERT_EQ(NoteFile().Insert(), Level::kBenign) << data::last_error().message;
      }
      c.set(Note());
      // Counted before the statement counter is read, since the count itself sends a statement.
      // For the same reason the counter is checked below before Rows() runs again.
      const int64_t rows = Rows();
      const std::uint64_t before = sqldb::statements_sent();
      const Level level = update ? NoteFile().Update() : NoteFile().Insert();
      if (c.code == ErrorCode::kNone) {
        EXPECT_EQ(level, Level::kBenign) << data::last_error().message;
        // Clearing the buffer and setting the key again makes the fetch find the row by what was
        // stored, not by what is left in memory.
        NoteFile().Clear();
        Note().NUM = number;
        ASSERT_EQ(NoteFile().Fetch("NOTA:NOTALLAVE"), Level::kBenign);
        continue;
      }
      EXPECT_EQ(level, Level::kFatal);
      EXPECT_EQ(data::last_error().code, c.code) << data::last_error().message;
      EXPECT_NE(data::last_error().message.find(c.in_message), std::string::npos)
          << data::last_error().message;
      EXPECT_EQ(sqldb::statements_sent(), before) << "refused before any statement";
      EXPECT_EQ(Rows(), rows);
    }
  }
}

ZORVA_ON_BOTH_ENGINES(ValueRules);

// Values given from outside a record: of another kind, or out of range.
TEST(ValueCheck, ValuesOfAnotherKindAreNamedForWhatTheyAre) {
  const data::Table& notes = *Notes().find_table("NOTA");
  // The return type is spelled out so that the lambda gives back a reference to the table's field
  // and not a copy.
  const auto field = [&](const char* label) -> const data::Field& {
    return notes.fields()[*notes.find_field(label)];
  };
  // The limits come from the member behind the field: 3000000000 is over the int32_t maximum of
  // 2147483647, and 300 is over the 255 of a uint8_t. "31/02/2026" has the right form but names no
  // real day, while an empty value is accepted as no date.
  struct Case {
    const char* label;
    data::Value value;
    ErrorCode code;
    const char* in_message;
  } cases[] = {
      {"NOTA:NUM", std::string("abc"), ErrorCode::kNotANumber, "«abc» no lo es"},
      {"NOTA:NUM", int64_t{3000000000}, ErrorCode::kNotANumber, "2147483647"},
      {"NOTA:NUM", int64_t{-12}, ErrorCode::kNone, ""},
      {"NOTA:MARCA", int64_t{300}, ErrorCode::kNotANumber, "entre 0 y 255"},
      {"NOTA:FECHA", std::string("31/02/2026"), ErrorCode::kBadDate, "día/mes/año"},
      {"NOTA:FECHA", data::Value{}, ErrorCode::kNone, ""},
      {"NOTA:HORA", std::string("25:00"), ErrorCode::kBadTime, "horas:minutos:segundos"},
      {"NOTA:HORA", int64_t{100}, ErrorCode::kNone, ""},
      {"NOTA:TEXTO", int64_t{5}, ErrorCode::kBadText, "admite un texto"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const data::ValueFault fault = data::check_value(field(c.label), c.value);
    EXPECT_EQ(fault.code, c.code);
    // For accepted values the expected part is empty, and an empty string is found in any message.
    EXPECT_NE(fault.message.find(c.in_message), std::string::npos) << fault.message;
    if (fault) {
      EXPECT_EQ(fault.field, c.label);
    }
  }
}

}  // namespace

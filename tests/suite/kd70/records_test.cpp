/*
 * Writes requests, responses, attachments and history through the record buffers and checks what
 * the database then holds, on both engines. A test fills a thread's buffer such as RSO, then calls
 * Access() for a plain insert, fetch or delete, or Relate() for a delete that also applies the
 * rules between tables. Fetches take their key from the buffer, so the key field is set before
 * each one. The last test shows that another thread gets a separate buffer.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"
#include "suite/kd70/schema.h"
#include "tests/suite/kd70/desk_database_test.h"
#include "tests/support/db/engine_test.h"

namespace {

using kd70::Access;

class Kd70Records : public kd70_test::DeskDatabaseTest {
 protected:
  // A request with every kind of field set; its number comes from the counter.
  int32_t InsertRequest(std::string_view description) {
    Access().RSO.Clear();
    kd70::RSO.FECHACCIDENTE = *rt::Date::from_ymd(2026, 3, 5);
    kd70::RSO.HORA = rt::ClockTime{1};
    kd70::RSO.DESCRIPCION = description;
    kd70::RSO.IDTERCERO = "C15";
    kd70::RSO.FECHA_REQUERIMIENTO_DATE = *rt::Date::from_ymd(2026, 3, 5);
    kd70::RSO.FECHA_REQUERIMIENTO_TIME = *rt::ClockTime::from_hms(9, 30, 5, 42);
    kd70::RSO.ESTADO = 1;
    kd70::RSO.PRIORIDAD = 2;
    // ASSERT_EQ needs a function returning void, and this one returns the number, so a failed
    // insert is recorded here and the calling test runs on.
    EXPECT_EQ(Access().RSO.Insert(), data::Level::kBenign) << data::last_error().engine_text;
    return kd70::RSO.CODACCIDENTE;
  }

  void InsertResponse(int32_t request, int32_t cns, std::string_view state) {
    Access().RSOS.Clear();
    kd70::RSOS.CODACCIDENTE = request;
    kd70::RSOS.CNS = cns;
    kd70::RSOS.INDDEFINTIVA = state;
    ASSERT_EQ(Access().RSOS.Insert(), data::Level::kBenign) << data::last_error().engine_text;
  }
};

TEST_P(Kd70Records, ARequestComesBackAsItWasWritten) {
  // 255 characters, accented, the field's full width.
  std::string description;
  // 51 rounds of five letters give 255 characters; each letter takes two bytes in UTF-8, so the
  // text is 510 bytes long.
  for (int i = 0; i < 51; ++i) {
    description += "ñáéíó";
  }
  const int32_t number = InsertRequest(description);
  EXPECT_GT(number, 0);
  // Empties the buffer that still holds the inserted values, so the checks below see what the
  // fetch brought back.
  Access().RSO.Clear();
  kd70::RSO.CODACCIDENTE = number;
  ASSERT_EQ(Access().RSO.Fetch("RSO:RSOLLAVE"), data::Level::kBenign);
  EXPECT_EQ(kd70::RSO.DESCRIPCION.str(), description);
  EXPECT_EQ(kd70::RSO.HORA.value(), 1) << "midnight stays midnight, not 'no time'";
  EXPECT_EQ(kd70::RSO.FECHA_REQUERIMIENTO_TIME, *rt::ClockTime::from_hms(9, 30, 5, 42));
  EXPECT_TRUE(kd70::RSO.FECHA_CIERRE_DATE.is_null());
  EXPECT_TRUE(kd70::RSO.FECHA_CIERRE_TIME.is_null());
  EXPECT_EQ(kd70::RSO.IDTERCERO, "C15");
  EXPECT_EQ(kd70::RSO.PRIORIDAD, 2);
}

TEST_P(Kd70Records, TheSolvedConditionFollowsTheFinalResponse) {
  const int32_t number = InsertRequest("Error al generar informe");
  InsertResponse(number, 1, "3");
  InsertResponse(number, 2, "3");
  // The query's inner SELECT matches state 1 alone: the two responses in state 3 leave the request
  // counted as open, this third one takes it out, and deleting it brings the count from 0 back to
  // 1.
  InsertResponse(number, 3, "1");
  const std::string open =
      "SELECT COUNT(*) FROM RSO A WHERE  YEAR(A.FECHACCIDENTE) >= 2026 AND  NOT EXISTS( SELECT 1 "
      "FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 AND CODACCIDENTE = A.CODACCIDENTE )";
  EXPECT_EQ(Count(open), 0);
  kd70::RSOS.CODACCIDENTE = number;
  kd70::RSOS.CNS = 3;
  ASSERT_EQ(Access().RSOS.Delete(), data::Level::kBenign);
  EXPECT_EQ(Count(open), 1);
}

TEST_P(Kd70Records, ARequestWithResponsesIsKeptAndItsAttachmentsAndHistoryGoWithIt) {
  const int32_t answered = InsertRequest("con respuestas");
  InsertResponse(answered, 1, "2");
  kd70::RSO.CODACCIDENTE = answered;
  ASSERT_EQ(Access().RSO.Fetch("RSO:RSOLLAVE"), data::Level::kBenign);
  EXPECT_NE(kd70::Relate().RSO.Delete(), data::Level::kBenign);
  EXPECT_EQ(data::last_error().code, data::ErrorCode::kRestricted);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSO"), 1);

  const int32_t plain = InsertRequest("sin respuestas");
  Access().RSOA.Clear();
  kd70::RSOA.CODACCIDENTE = plain;
  kd70::RSOA.ARCHIVO = "./adjuntos/a.txt";
  ASSERT_EQ(Access().RSOA.Insert(), data::Level::kBenign);
  ASSERT_EQ(Access().RSOH.Prime(), data::Level::kBenign);
  kd70::RSOH.CODACCIDENTE = plain;
  kd70::RSOH.IDCONTACTO = "E02";
  ASSERT_EQ(Access().RSOH.Insert(), data::Level::kBenign);
  EXPECT_GT(kd70::RSOH.CNSRSOH, 0);
  kd70::RSO.CODACCIDENTE = plain;
  ASSERT_EQ(Access().RSO.Fetch("RSO:RSOLLAVE"), data::Level::kBenign);
  ASSERT_EQ(kd70::Relate().RSO.Delete(), data::Level::kBenign);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSOA"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSOH"), 0);
  // The one left is the answered request, whose delete was refused above.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSO"), 1);
}

TEST_P(Kd70Records, EachThreadHasItsOwnBuffers) {
  kd70::RSO.CODACCIDENTE = 77;
  kd70::RSO.REVISOR = "E01";
  const void* here = &kd70::RSO;
  const void* there = nullptr;
  int32_t seen = -1;
  std::thread other{[&] {
    there = &kd70::RSO;
    seen = kd70::RSO.CODACCIDENTE;
    kd70::RSO.CODACCIDENTE = 5;
  }};
  // The join orders the other thread's writes to there and seen before the checks that read them.
  other.join();
  EXPECT_NE(here, there);
  EXPECT_EQ(seen, 0) << "a new thread starts with an empty buffer";
  EXPECT_EQ(kd70::RSO.CODACCIDENTE, 77);
}

ZORVA_ON_BOTH_ENGINES(Kd70Records);

}  // namespace

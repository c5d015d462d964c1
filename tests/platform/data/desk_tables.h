#pragma once

// A small desk dictionary for the data layer's tests: requests, responses and
// attachments with every field type, keys, a counter and relations.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/data/dictionary.h"
#include "platform/data/errors.h"
#include "platform/data/file_manager.h"
#include "platform/data/relation_manager.h"
#include "platform/data/schema.h"
#include "platform/runtime/text.h"
#include "tests/support/db/engine_test.h"

namespace desk {

struct RequestRecord {
  int32_t CODACCIDENTE = 0;
  rt::Date FECHACCIDENTE;
  rt::ClockTime HORA;
  rt::Text<20> REVISOR;
  rt::Text<255> DESCRIPCION;
  rt::Date FECHA_REQUERIMIENTO_DATE;
  rt::ClockTime FECHA_REQUERIMIENTO_TIME;
  int32_t PRIORIDAD = 0;
};

struct ResponseRecord {
  int32_t CODACCIDENTE = 0;
  int32_t CNS = 0;
  rt::Text<1> INDDEFINTIVA;
  rt::Text<20> IDFUNCIONARIO;
  rt::Date FECHA_RTA_DATE;
  rt::ClockTime FECHA_RTA_TIME;
  uint8_t PRIVADO = 0;
  rt::Text<8000> CODDOCTO;
};

struct AttachmentRecord {
  int32_t CODACCIDENTE = 0;
  int32_t CNS = 0;
  rt::Text<255> ARCHIVO;
};

const data::Dictionary& dictionary();

// This thread's buffers.
RequestRecord& RSO();
ResponseRecord& RSOS();
AttachmentRecord& RSOA();

data::FileManager& requests();
data::FileManager& responses();
data::FileManager& attachments();
data::RelationManager& request_relations();

// Collects what the file managers report.
class RecordingReporter : public data::ErrorReporter {
 public:
  data::Level ReportFileError(const data::FileError& error) override {
    reports.push_back(error);
    return answer;
  }
  std::vector<data::FileError> reports;
  data::Level answer = data::Level::kFatal;
};

// An engine test with the desk schema created and the reporter set on every file.
class DeskTest : public testdb::EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds a request with a number, date (y, m, d; 0 for none), time, reviewer and priority.
  void add_request(int32_t number, int year, unsigned month, unsigned day, int32_t clock,
                   const std::string& reviewer, int32_t priority);
  void add_response(int32_t request, int32_t number, const std::string& state);
  // States of one character that an array's text must quote or escape.
  static const std::vector<std::string>& awkward_states();
  // Under requests 1 to `requests`, two responses in each awkward state.
  void add_awkward_responses(int32_t requests);
  int64_t count(const std::string& sql);

  RecordingReporter reporter;
};

}  // namespace desk

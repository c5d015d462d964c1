#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/current_dir.h"
#include "platform/runtime/headless_driver.h"
#include "requests_fixture.h"
#include "suite/kd70/globals.h"
#include "tests/suite/vlx70/mail_test_support.h"

namespace requests_test {

inline void write_file(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The assignment e-mail as the desk runs it: a folder of its own as the
// current folder (the body file under DOCTOS, the company settings file, the
// mail service's outbox), the switch on, automatic sending, company "01".
class AssignmentEmailTest : public RequestsDatabaseTest {
 protected:
  void SetUp() override {
    RequestsDatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    previous_dir_ = rt::current_directory();
    ASSERT_TRUE(rt::set_current_directory(dir_.path().string()));
    std::filesystem::create_directory("DOCTOS");
    kd70::GLO.CIAUSR = "01";
    kd70::VLX.PROCESO = "zorva:FrmRSO";
    set_variable("Zorva:enviarmail", "S");
    set_variable("Zorva:EmailAuto", "S");
    set_variable("Zorva:DirEnvia", "mesa@soporte.example");
  }
  void TearDown() override {
    if (!previous_dir_.empty()) {
      rt::set_current_directory(previous_dir_);
    }
    kd70::GLO.CIAUSR.clear();
    kd70::VLX.PROCESO.clear();
    RequestsDatabaseTest::TearDown();
  }

  static std::filesystem::path body_file() { return "DOCTOS/Zorva_Asignacion.txt"; }

  // The messages in the mail service's outbox, decoded, oldest name first.
  std::vector<nlohmann::json> outbox() const {
    std::vector<nlohmann::json> messages;
    for (const auto& file : vlx_test::files_with_extension(dir_.path() / "BandejaSalida", ".eml")) {
      messages.push_back(vlx_test::decode_message(file));
    }
    return messages;
  }

  vlx_test::TempDir dir_;
  std::string previous_dir_;
  rt::HeadlessDriver driver_;
};

}  // namespace requests_test

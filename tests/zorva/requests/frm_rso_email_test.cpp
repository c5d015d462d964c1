// The request form's completion of a new request: the assignment e-mail goes
// out first, then the request is saved; a save that fails keeps the form open
// and the message stays sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/zorva/requests/frm_rso_fixture.h"

namespace frm_rso_test {
namespace {

// Adds to the form's scratch database what the assignment e-mail needs before a form opens: three
// settings and a body file under DOCTOS. The base class has already made dir_ the current folder,
// so Outbox looks for the sent messages beneath the same folder.
class FrmRsoEmail : public FrmRsoTest {
 protected:
  void SetUp() override {
    FrmRsoTest::SetUp();
    // A skip or fatal assertion in the base SetUp leaves only that function, so this check stops
    // the settings being written without a database behind them.
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    SetVariable("Zorva:enviarmail", "S");
    SetVariable("Zorva:EmailAuto", "S");
    SetVariable("Zorva:DirEnvia", "mesa@soporte.example");
    // The stream below creates a file but no folder; without DOCTOS it would fail quietly and
    // leave no body file.
    std::filesystem::create_directory(dir_.path() / "DOCTOS");
    std::ofstream(dir_.path() / "DOCTOS" / "Zorva_Asignacion.txt", std::ios::binary)
        << "Buenos días,\r\nSu requerimiento quedó registrado.\r\n";
  }

  // The UPDATE changes only a row that already exists and passes quietly over a missing one, so
  // the name goes through LEERVSV first.
  void SetVariable(const std::string& name, const std::string& value) {
    drav::LEERVSV(name, 0, "prueba", "Alfanumerica", value);
    run("UPDATE VSV SET VALOR = ? WHERE NOMBRE = ?", {value, name});
  }

  std::vector<nlohmann::json> Outbox() const {
    std::vector<nlohmann::json> messages;
    for (const auto& file : vlx_test::files_with_extension(dir_.path() / "BandejaSalida", ".eml")) {
      messages.push_back(vlx_test::decode_message(file));
    }
    return messages;
  }

  // Client, contact and description of a new request typed in.
  void TypeRequest(rt::WindowId window) {
    // A failed assertion here leaves this helper only; the calling test goes on.
    ASSERT_TRUE(driver_.type(window, ui::kClient, "C15"));
    ASSERT_TRUE(driver_.type(window, ui::kContact, "K1"));
    ASSERT_TRUE(driver_.type(window, ui::kDescription, "Error al generar informe"));
  }
};

TEST_P(FrmRsoEmail, NewRequestTellsItsContactAndIsSaved) {
  const rt::WindowId window = Open(appkit::request::kInsert);
  TypeRequest(window);
  const std::string number = Text(window, ui::kRequest);
  {
    const auto pressed = driver_.press(window, ui::kOk);
    ASSERT_TRUE(pressed) << pressed.error();
  }
  ExpectClosed();
  const std::vector<nlohmann::json> sent = Outbox();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].dump().find("luis@cliente.example"), std::string::npos) << sent[0].dump();
  EXPECT_NE(sent[0].dump().find("Re. Error al generar informe Asignacion " + number),
            std::string::npos)
      << sent[0].dump();
  EXPECT_EQ(Column("SELECT DESCRIPCION FROM RSO WHERE CODACCIDENTE = " + number),
            std::vector<std::string>{"Error al generar informe"});
}

TEST_P(FrmRsoEmail, TheMessageGoesBeforeASaveThatFails) {
  const rt::WindowId window = Open(appkit::request::kInsert);
  TypeRequest(window);
  // Another desk takes the request's number meanwhile: the save is refused.
  const std::string number = Text(window, ui::kRequest);
  // Inserted after the form has shown its number, so the clash arises only when OK saves.
  run("INSERT INTO RSO (CODACCIDENTE, IDTERCERO, DESCRIPCION) VALUES (" + number +
          ", 'OTRO', 'De otra mesa')",
      {});
  driver_.answer_next_message(rt::kButtonOk);
  {
    const auto pressed = driver_.press(window, ui::kOk);
    ASSERT_TRUE(pressed) << pressed.error();
  }
  EXPECT_EQ(driver_.unused_answers(), 0u) << "the refused save was shown";
  EXPECT_EQ(Outbox().size(), 1u);
  auto still = driver_.window(window);
  ASSERT_TRUE(still);
  EXPECT_TRUE(still->open) << "a refused save keeps the form open";
  // A single row proves that the refused save neither overwrote the other desk's request nor added
  // a second.
  EXPECT_EQ(Column("SELECT DESCRIPCION FROM RSO WHERE CODACCIDENTE = " + number),
            std::vector<std::string>{"De otra mesa"});
  ASSERT_TRUE(driver_.press(window, ui::kCancel));
  ExpectClosed();
}

ZORVA_ON_BOTH_ENGINES(FrmRsoEmail);

}  // namespace
}  // namespace frm_rso_test

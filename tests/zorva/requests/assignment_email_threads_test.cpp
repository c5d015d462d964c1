/*
 * Sends from four procedure threads at once, three times each, through one shared body file, and
 * checks that no message carries the text of another send. The request number encodes the thread,
 * so each message can be checked by itself, whatever order the sends took.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "email_fixture.h"
#include "zorva/requests/assignment_email.h"

namespace {

using requests_test::AssignmentEmailTest;

class AssignmentEmailThreads : public AssignmentEmailTest {};

// Sends on several threads at once share one body file; each message carries
// the body its own send prepared, and the file stays one well-formed body.
TEST_P(AssignmentEmailThreads, SendsSharingTheBodyFileTakeTurns) {
  constexpr int kThreads = 4;
  constexpr int kSendsEach = 3;
  // Without a client address, the recipient can come only from the contact.
  add_client("C1", "Cliente Uno", "");
  for (int t = 0; t < kThreads; ++t) {
    add_contact("C1", "L" + std::to_string(t), "Contacto " + std::to_string(t),
                "contacto" + std::to_string(t) + "@cliente.example");
  }
  // There is no number line yet: the first send adds it and later ones replace it.
  requests_test::write_file(body_file(), "Saludos.\r\nUsuario Brevindo : Ana\r\nGracias.\r\n");

  std::vector<rt::ThreadNumber> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The index is captured by value, as the loop goes on changing it while the threads run.
    threads.push_back(driver_.start([t] {
      for (int s = 0; s < kSendsEach; ++s) {
        kd70::Access().RSO.Clear();
        // Thread 2, send 1 gives 301; the checks take the leading 3, less one, to get back to
        // contact 2.
        kd70::RSO.CODACCIDENTE = 100 * (t + 1) + s;
        kd70::RSO.DESCRIPCION = "Consulta";
        kd70::RSO.IDTERCERO = "C1";
        kd70::RSO.IDCONTACTO = "L" + std::to_string(t);
        zorva::ENVIAREMAIL();
      }
    }));
  }
  for (rt::ThreadNumber thread : threads) {
    ASSERT_TRUE(driver_.wait_thread_end(thread).ok());
  }

  const auto messages = outbox();
  ASSERT_EQ(messages.size(), static_cast<std::size_t>(kThreads * kSendsEach));
  std::map<std::string, int> subjects;
  for (const auto& message : messages) {
    const std::string subject = message["subject"];
    const std::string number = subject.substr(subject.rfind(' ') + 1);
    const std::string contact = number.substr(0, 1);
    SCOPED_TRACE(subject);
    ++subjects[subject];
    EXPECT_EQ(message["to"],
              nlohmann::json::array(
                  {"contacto" + std::to_string(std::stoi(contact) - 1) + "@cliente.example"}));
    EXPECT_EQ(message["body"], "Usuario Brevindo : Contacto " +
                                   std::to_string(std::stoi(contact) - 1) +
                                   "\nSaludos.\nGracias.\nNumero de Asignacion : " + number + "\n");
  }
  // Twelve different subjects in twelve messages: none lost, none doubled.
  EXPECT_EQ(subjects.size(), static_cast<std::size_t>(kThreads * kSendsEach));
  // Any thread may have sent last, so only the form is checked.
  const std::string last = requests_test::read_file(body_file());
  EXPECT_EQ(last.rfind("Usuario Brevindo : Contacto ", 0), 0u) << last;
  EXPECT_NE(last.find("\r\nSaludos.\r\nGracias.\r\nNumero de Asignacion : "), std::string::npos)
      << last;
}

ZORVA_ON_BOTH_ENGINES(AssignmentEmailThreads);

}  // namespace

/*
 * Checks what zorva::ENVIAREMAIL makes of a filled request buffer: the address it picks, the body
 * text file it rewrites, the copy address it records in VlxEmpr.INI and the message it hands over.
 * The fixture tests store clients, contacts and variables, write a body file, send on a procedure
 * thread of the driver, and compare files, outbox, dialogs and buffers once that thread has ended.
 * The hand-composed case differs, since it also looks at the open window in mid-send. The last two
 * tests call zorva::PrepareAssignmentBody directly, with only a temporary folder around it.
 */
#include "zorva/requests/assignment_email.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "email_fixture.h"
#include "platform/runtime/file_lock.h"
#include "platform/runtime/ini_file.h"
#include "suite/vlx70/mail_compose_window.h"
#include "tests/platform/runtime/folder_conditions.h"
#include "zorva/module/module_objects.h"
#include "zorva/requests/assignment_body.h"

namespace {

using requests_test::AssignmentEmailTest;
using requests_test::read_file;
using requests_test::write_file;
using namespace vlx::compose_controls;

// The two managed lines stand second and last, so a test can see the user line move to the top
// while the number line is replaced: Ana and 7 give way to the request's own contact and number.
// Tests also compare the file with this text to show that a send left it untouched.
const std::string kFourLineTemplate =
    "Buenos días, su requerimiento fue registrado.\r\n"
    "Usuario Brevindo : Ana\r\n"
    "Gracias por escribirnos.\r\n"
    "Numero de Asignacion : 7\r\n";

class AssignmentEmail : public AssignmentEmailTest {
 protected:
  // Plain strings copied while the procedure thread still runs, so the test thread can compare
  // them without reading the kd70 buffers itself.
  struct Seen {
    std::string client;
    std::string contact;
    std::string contact_name;
  };

  // Sends for a request standing in the RSO buffer of a procedure thread, as
  // the request form does, and gives what the PRO and PROT buffers then hold.
  Seen send(int number, const std::string& description, const std::string& client,
            const std::string& contact) {
    // Filled by the lambda through a reference, which is sound only because this method waits for
    // the thread before it returns.
    Seen seen;
    const rt::ThreadNumber thread = driver_.start([&] {
      kd70::Access().RSO.Clear();
      kd70::RSO.CODACCIDENTE = number;
      kd70::RSO.DESCRIPCION = description;
      kd70::RSO.IDTERCERO = client;
      kd70::RSO.IDCONTACTO = contact;
      zorva::ENVIAREMAIL();
      // Has to come after ENVIAREMAIL and on the same thread, as it records what the send left in
      // the buffers.
      seen = {kd70::PRO.IDTERCERO.str(), kd70::PROT.IDCONTACTO.str(), kd70::PROT.NOMBRE.str()};
    });
    // The wait is also what makes it right to read the result. EXPECT and not ASSERT, since ASSERT
    // returns without a value and cannot stand in a function that gives one back.
    EXPECT_TRUE(driver_.wait_thread_end(thread).ok());
    return seen;
  }

  // Opens the file anew at each call, so it sees what the latest send wrote.
  std::string copy_address() const {
    return rt::IniFile(dir_.path() / "VlxEmpr.INI").get("01", "CopiaEmail");
  }
};

// Both client and contact have an address here, and the contact's wins. The user line goes first,
// the number line last, and the free text between them keeps its order.
TEST_P(AssignmentEmail, ContactIsToldAndTheBodyRewritten) {
  add_client("C1", "Cliente Uno", "contabilidad@cliente.example");
  // The blanks after the name must not reach the file: the first line expected below ends right
  // after "Martínez".
  add_contact("C1", "L1", "Luis Martínez   ", "luis@cliente.example");
  write_file(body_file(), kFourLineTemplate);

  // The description ends in two blanks, yet the subject expected below has a single one before
  // "Asignacion", so it is trimmed before the number is joined on.
  const Seen seen = send(9, "Error al generar informe  ", "C1", "L1");

  const std::string body =
      "Usuario Brevindo : Luis Martínez\r\n"
      "Buenos días, su requerimiento fue registrado.\r\n"
      "Gracias por escribirnos.\r\n"
      "Numero de Asignacion : 9\r\n";
  EXPECT_EQ(read_file(body_file()), body);
  const auto messages = outbox();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["to"], nlohmann::json::array({"luis@cliente.example"}));
  EXPECT_EQ(messages[0]["subject"], "Re. Error al generar informe Asignacion 9");
  EXPECT_EQ(messages[0]["from"], "mesa@soporte.example");
  EXPECT_EQ(messages[0]["cc"], nlohmann::json::array({"mesa@soporte.example"}));
  EXPECT_EQ(messages[0]["attachments"], nlohmann::json::array());
  // The same text as the file, but with plain line feeds where the file has carriage return and
  // line feed.
  EXPECT_EQ(messages[0]["body"],
            "Usuario Brevindo : Luis Martínez\nBuenos días, su requerimiento fue registrado.\n"
            "Gracias por escribirnos.\nNumero de Asignacion : 9\n");
  EXPECT_EQ(copy_address(), "mesa@soporte.example");
  EXPECT_EQ(zorva::MessageFileName.str(), ".\\DOCTOS\\Zorva_Asignacion.txt");
  EXPECT_EQ(seen.client, "C1");
  EXPECT_EQ(seen.contact, "L1");
  // An automatic send that goes well shows the user nothing, so no answer had to be queued.
  EXPECT_TRUE(driver_.dialogs().empty());
}

TEST_P(AssignmentEmail, TemplateLinesKeptTrimmedAndLabelsFoundInAnyCase) {
  add_client("C1", "Cliente Uno", "");
  add_contact("C1", "L1", "Luis", "luis@cliente.example");
  // Each line tries one rule. The third and fourth hold a managed label in other letter case and
  // in mid-line, and are dropped whole, "al final" included. The fifth lacks the blank before the
  // colon, so it is ordinary text. The endings are mixed and the last line has none.
  write_file(body_file(),
             "Estimado cliente:   \r\n"
             "\r\n"
             "Ref. usuario brevindo : viejo\r\n"
             "texto NUMERO DE ASIGNACION : 3 al final\r\n"
             "Usuario Brevindo: sin blanco se queda\n"
             "Atentamente,\n"
             "Atenci\xf3n de 8 a 5\n"
             "La mesa de ayuda");
  send(12, "Caída", "C1", "L1");
  // Kept lines lose their trailing blanks, the empty line survives, and every line now ends in
  // carriage return and line feed, even the last. The byte F3 comes back as it was, not turned
  // into UTF-8.
  EXPECT_EQ(read_file(body_file()),
            "Usuario Brevindo : Luis\r\n"
            "Estimado cliente:\r\n"
            "\r\n"
            "Usuario Brevindo: sin blanco se queda\r\n"
            "Atentamente,\r\n"
            "Atenci\xf3n de 8 a 5\r\n"
            "La mesa de ayuda\r\n"
            "Numero de Asignacion : 12\r\n");
}

TEST_P(AssignmentEmail, ClientAddressWhenTheContactHasNone) {
  add_client("C1", "Cliente Uno", "contabilidad@cliente.example");
  // The contact exists but has an empty address, which counts as none: the client's is used
  // instead.
  add_contact("C1", "L1", "Luis", "");
  write_file(body_file(), kFourLineTemplate);
  send(9, "Consulta", "C1", "L1");
  const auto messages = outbox();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["to"], nlohmann::json::array({"contabilidad@cliente.example"}));
}

TEST_P(AssignmentEmail, UnknownContactGivesABareFirstLine) {
  add_client("C1", "Cliente Uno", "contabilidad@cliente.example");
  add_contact("C1", "L1", "Luis", "luis@cliente.example");
  write_file(body_file(), kFourLineTemplate);
  const Seen seen = send(9, "Consulta", "C1", "NADIE");
  // The label stays with its trailing blank and no name after it, so the next send can still find
  // the line and replace it.
  EXPECT_EQ(read_file(body_file()),
            "Usuario Brevindo : \r\n"
            "Buenos días, su requerimiento fue registrado.\r\n"
            "Gracias por escribirnos.\r\n"
            "Numero de Asignacion : 9\r\n");
  EXPECT_EQ(seen.client, "C1");
  // The request asked for NADIE, but the buffer ends up empty and does not keep the code that was
  // not found. The client's address still lets the message go.
  EXPECT_EQ(seen.contact, "");
  EXPECT_EQ(seen.contact_name, "");
  const auto messages = outbox();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0]["to"], nlohmann::json::array({"contabilidad@cliente.example"}));
}

TEST_P(AssignmentEmail, NoAddressIsToldAndNothingElseHappens) {
  add_client("C1", "Cliente Uno", "");
  add_contact("C1", "L1", "Luis", "");
  write_file(body_file(), kFourLineTemplate);
  // Queued before the send, because send() returns only when the thread has ended and nobody could
  // answer the box in between.
  driver_.answer_next_message(rt::kButtonOk);
  const Seen seen = send(9, "Consulta", "C1", "L1");

  rt::MessageBoxRequest expected;
  expected.text = "No existe Email Para Tercero y/o Contacto";
  expected.caption = "Atencion Revise";
  expected.icon = rt::MessageIcon::kQuestion;
  expected.buttons = rt::kButtonOk;
  EXPECT_EQ(driver_.messages(), std::vector<rt::MessageBoxRequest>{expected});
  // The address is settled before anything is written: neither the body file nor the INI file
  // shows a trace of this attempt.
  EXPECT_EQ(read_file(body_file()), kFourLineTemplate);
  EXPECT_TRUE(outbox().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "VlxEmpr.INI"));
  // The contact was found and lacks only an address, so its buffer stays filled, unlike the case
  // below.
  EXPECT_EQ(seen.contact, "L1");

  // Neither client nor contact found: both buffers cleared.
  driver_.answer_next_message(rt::kButtonOk);
  const Seen nobody = send(9, "Consulta", "C9", "L9");
  EXPECT_EQ(nobody.client, "");
  EXPECT_EQ(nobody.contact, "");
  // The driver keeps the boxes of both sends, hence two and not one.
  EXPECT_EQ(driver_.messages().size(), 2u);
}

TEST_P(AssignmentEmail, OnlyTheSwitchSaidAsSSends) {
  add_client("C1", "Cliente Uno", "contabilidad@cliente.example");
  struct Case {
    const char* value;
    bool sends;
  };
  // The letter counts in either case when it stands first and alone. Blanks after it do no harm,
  // nor does the X that follows them, while "SI" and a leading blank both switch the sending off.
  const std::vector<Case> cases = {{"s", true},  {"S   ", true}, {"S   X", true}, {"SI", false},
                                   {"N", false}, {"", false},    {" S", false}};
  // Running total, since the outbox is not emptied between cases. After the seven cases it stands
  // at 3.
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.value + "\"");
    // Put back in each round, because a send that goes out changes the file and the comparison
    // below needs the untouched text to start from.
    write_file(body_file(), kFourLineTemplate);
    set_variable("Zorva:enviarmail", c.value);
    send(9, "Consulta", "C1", "L1");
    sent += c.sends ? 1 : 0;
    EXPECT_EQ(outbox().size(), sent);
    // The file must differ from the template exactly when the message was sent, so a switched-off
    // send may not prepare the body either.
    EXPECT_EQ(read_file(body_file()) == kFourLineTemplate, !c.sends);
  }
  EXPECT_TRUE(driver_.dialogs().empty());
}

// No client or contact is stored, so there is no address to be found here. The send has to stop at
// the switch, before any search for one.
TEST_P(AssignmentEmail, SwitchOffReadsAndWritesNothing) {
  set_variable("Zorva:enviarmail", "N");
  write_file(body_file(), kFourLineTemplate);
  send(9, "Consulta", "C1", "L1");
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "VlxEmpr.INI"));
  EXPECT_EQ(read_file(body_file()), kFourLineTemplate);
  // The switch is the only variable read.
  auto select = connection().prepare("SELECT COUNT(*) FROM VSV WHERE NOMBRE = 'Zorva:Message'");
  ASSERT_TRUE(select);
  // COUNT(*) gives one row even when nothing matches, so the step has to succeed and the zero is
  // in the column.
  ASSERT_EQ(select->step(), sqldb::StepResult::kRow);
  EXPECT_EQ(select->column_int(0), 0);
}

TEST_P(AssignmentEmail, MissingBodyFileIsStillHandedToTheMailService) {
  add_client("C1", "Cliente Uno", "contabilidad@cliente.example");
  // Names a file that is never written. The address and the subject do not depend on it, so the
  // message still goes out with both.
  set_variable("Zorva:Message", ".\\DOCTOS\\Otro.txt");
  driver_.answer_next_message(rt::kButtonOk);
  send(9, "Consulta", "C1", "L1");
  // The service reads the body itself, tells why it could not, and sends.
  const auto messages = driver_.messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].caption, "Envío de Correo - zorva:FrmRSO");
  // The box gives the path with a forward slash although the variable was set with backslashes.
  EXPECT_NE(messages[0].text.find("DOCTOS/Otro.txt"), std::string::npos) << messages[0].text;
  // The send must not create the file it failed to find.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "DOCTOS" / "Otro.txt"));
  const auto sent = outbox();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["to"], nlohmann::json::array({"contabilidad@cliente.example"}));
  EXPECT_EQ(sent[0]["subject"], "Re. Consulta Asignacion 9");
  EXPECT_EQ(copy_address(), "mesa@soporte.example");
}

TEST_P(AssignmentEmail, SubjectIsCutAndTheCompanysSectionTakesTheSender) {
  add_client("C1", "Cliente Uno", "contabilidad@cliente.example");
  write_file(body_file(), kFourLineTemplate);
  // Both sections hold the same key, so the test can tell that only section 01 is overwritten and
  // 02 keeps its value.
  write_file(dir_.path() / "VlxEmpr.INI",
             "[01]\r\nCopiaEmail=antes@x.example\r\n[02]\r\nCopiaEmail=otra@x.example\r\n");
  // The trailing blanks are there to be trimmed: sender and copy address are both expected without
  // them.
  set_variable("Zorva:DirEnvia", "avisos@soporte.example   ");
  const std::string description(250, 'd');
  send(1520, description, "C1", "L1");
  const auto messages = outbox();
  ASSERT_EQ(messages.size(), 1u);
  // The whole subject would be 4 + 250 + 16 = 270 characters. Cut at 254 it ends with the last
  // letter of the description, and the request number drops out entirely.
  const std::string subject = ("Re. " + description + " Asignacion 1520").substr(0, 254);
  EXPECT_EQ(messages[0]["subject"], subject);
  EXPECT_EQ(messages[0]["from"], "avisos@soporte.example");
  EXPECT_EQ(copy_address(), "avisos@soporte.example");
  EXPECT_EQ(rt::IniFile(dir_.path() / "VlxEmpr.INI").get("02", "CopiaEmail"), "otra@x.example");
}

TEST_P(AssignmentEmail, WithoutTheAutomaticFlagTheUserComposesTheMessage) {
  add_client("C1", "Cliente Uno", "contabilidad@cliente.example");
  write_file(body_file(), kFourLineTemplate);
  set_variable("Zorva:EmailAuto", "n");
  // Started by hand and not through send(), which would wait for a thread that cannot end until
  // the window is answered. The contact is left empty after the clear, so the client's address is
  // the one offered.
  const rt::ThreadNumber thread = driver_.start([] {
    kd70::Access().RSO.Clear();
    kd70::RSO.CODACCIDENTE = 9;
    kd70::RSO.DESCRIPCION = "Consulta";
    kd70::RSO.IDTERCERO = "C1";
    zorva::ENVIAREMAIL();
  });
  // The controls can be read only once the window is up. The thread then stays inside ENVIAREMAIL
  // until the button is pressed.
  const auto window = driver_.wait_window(thread);
  ASSERT_TRUE(window.ok()) << window.error();
  EXPECT_EQ(driver_.control(*window, kTo)->text, "contabilidad@cliente.example");
  EXPECT_EQ(driver_.control(*window, kSubject)->text, "Re. Consulta Asignacion 9");
  // While the send is under way the body file's lock is held, against any
  // other thread or program sending with the same file.
  EXPECT_FALSE(rt::FileLock::try_acquire(body_file()).has_value());
  // Sent by hand, the user is told where the message went.
  driver_.answer_next_message(rt::kButtonOk);
  const auto pressed = driver_.press(*window, kSend);
  ASSERT_TRUE(pressed.ok()) << pressed.error();
  ASSERT_TRUE(driver_.wait_thread_end(thread).ok());
  // Tried only after the thread has ended, when the send must have given the lock back.
  EXPECT_TRUE(rt::FileLock::try_acquire(body_file()).has_value());
  EXPECT_EQ(outbox().size(), 1u);
  ASSERT_EQ(driver_.messages().size(), 1u);
  EXPECT_NE(driver_.messages()[0].text.find("bandeja de salida"), std::string::npos);
}

TEST_P(AssignmentEmail, CompanysServerTakesTheMessageAndKeepsItsSettings) {
  // The port is known only once the server runs, so the settings are built from it afterwards.
  // With a server in section 01 the message goes there and the local outbox stays empty.
  vlx_test::LoopbackSmtp server(dir_.path() / "maildir");
  ASSERT_TRUE(server.ready());
  const std::string settings =
      "[01]\r\nServidorSMTP=127.0.0.1\r\nPuertoSMTP=" + std::to_string(server.port()) + "\r\n";
  write_file(dir_.path() / "VlxEmpr.INI", settings);
  add_client("C1", "Cliente Uno", "");
  add_contact("C1", "L1", "Luis", "luis@cliente.example");
  write_file(body_file(), kFourLineTemplate);
  send(9, "Consulta", "C1", "L1");

  // Waits up to ten seconds for one message to be stored.
  const auto stored = server.messages(1, std::chrono::seconds(10));
  ASSERT_EQ(stored.size(), 1u);
  const auto message = vlx_test::decode_message(stored.front());
  EXPECT_EQ(message["to"], nlohmann::json::array({"luis@cliente.example"}));
  EXPECT_EQ(message["cc"], nlohmann::json::array({"mesa@soporte.example"}));
  EXPECT_EQ(message["subject"], "Re. Consulta Asignacion 9");
  EXPECT_TRUE(outbox().empty());
  // The lines already in the file stay byte for byte, and the copy address is added after them.
  EXPECT_EQ(read_file(dir_.path() / "VlxEmpr.INI"),
            settings + "CopiaEmail=mesa@soporte.example\r\n");
  EXPECT_TRUE(driver_.dialogs().empty());
}

// The body file is written back in the encoding it was read in, and the
// message reads it by the same rule: the contact's name arrives whole.
TEST_P(AssignmentEmail, TheBodyFileKeepsItsEncodingAndTheNameArrivesWhole) {
  add_client("C1", "Cliente Uno", "");
  // One template with the file and the message text it must lead to; the encoding's name serves
  // only to label a failure.
  struct Case {
    const char* encoding;
    const char* contact;
    std::string template_text;
    std::string file;        // the body file after the send
    std::string body;        // the message's text as the client reads it
    bool told_approximated;  // the user hears the name could not go whole
  };
  const std::string managed = "Usuario Brevindo : Ana\r\nNumero de Asignacion : 7\r\n";
  // The name follows the file: "ñ" is the single byte F1 in Windows-1252 and two bytes in UTF-8,
  // while a leading mark stays ahead of the new first line. "Ł" has no Windows-1252 byte and
  // becomes "L". The literal is split after \xF1 because the "a" that follows is a hexadecimal
  // digit and would be read as part of the escape.
  const Case cases[] = {
      {"Windows-1252", "Castaño", "Atenci\xF3n al cliente\r\n" + managed,
       "Usuario Brevindo : Casta\xF1o\r\nAtenci\xF3n al cliente\r\nNumero de Asignacion : 9\r\n",
       "Usuario Brevindo : Castaño\nAtención al cliente\nNumero de Asignacion : 9\n", false},
      {"UTF-8", "Castaño", "Atención al cliente\r\n" + managed,
       "Usuario Brevindo : Castaño\r\nAtención al cliente\r\nNumero de Asignacion : 9\r\n",
       "Usuario Brevindo : Castaño\nAtención al cliente\nNumero de Asignacion : 9\n", false},
      {"UTF-8 with its mark", "Castaño", "\xEF\xBB\xBF" + managed + "Atención al cliente\r\n",
       "\xEF\xBB\xBFUsuario Brevindo : Castaño\r\nAtención al cliente\r\n"
       "Numero de Asignacion : 9\r\n",
       "Usuario Brevindo : Castaño\nAtención al cliente\nNumero de Asignacion : 9\n", false},
      {"plain ASCII, read as UTF-8", "Castaño", "Gracias\r\n",
       "Usuario Brevindo : Castaño\r\nGracias\r\nNumero de Asignacion : 9\r\n",
       "Usuario Brevindo : Castaño\nGracias\nNumero de Asignacion : 9\n", false},
      {"Windows-1252 without the name's letters", "Łukasz Peña", "Atenci\xF3n\r\n" + managed,
       "Usuario Brevindo : Lukasz Pe\xF1"
       "a\r\nAtenci\xF3n\r\nNumero de Asignacion : 9\r\n",
       "Usuario Brevindo : Lukasz Peña\nAtención\nNumero de Asignacion : 9\n", true},
  };
  int contact = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    // A new code for each case, L1 to L5, so every name is stored as a contact of its own.
    const std::string code = "L" + std::to_string(++contact);
    add_contact("C1", code, c.contact, "luis@cliente.example");
    write_file(body_file(), c.template_text);
    // Emptying the outbox lets each round expect exactly one message.
    std::filesystem::remove_all(dir_.path() / "BandejaSalida");
    // The boxes do pile up over the rounds, so only the growth since this point is checked.
    const std::size_t before = driver_.messages().size();
    // Queued only where a box is expected, so no answer is left over for a later round.
    if (c.told_approximated) {
      driver_.answer_next_message(rt::kButtonOk);
    }
    send(9, "Consulta", "C1", code);

    EXPECT_EQ(read_file(body_file()), c.file);
    const auto messages = outbox();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["body"], c.body);
    const auto told = driver_.messages();
    ASSERT_EQ(told.size(), before + (c.told_approximated ? 1 : 0));
    if (c.told_approximated) {
      // The box quotes the name as stored, not the approximated form written to the file.
      EXPECT_NE(told.back().text.find("\"Lukasz Peña\""), std::string::npos) << told.back().text;
      EXPECT_NE(told.back().text.find("UTF-8"), std::string::npos) << told.back().text;
    }
  }
}

// A body file that cannot be rewritten holds another request's text: the
// user is told and nothing is sent, and nothing is left beside the file.
TEST_P(AssignmentEmail, ABodyThatCannotBeRewrittenIsNeverSent) {
  add_client("C1", "Cliente Uno", "");
  add_contact("C1", "L1", "Luis", "luis@cliente.example");
  const auto doctos = dir_.path() / "DOCTOS";
  struct Case {
    const char* what;
    std::function<bool()> make_it_fail;  // false: the condition cannot be made here
    std::function<void()> undo;
  };
  // Held outside the lambdas so the condition lasts from make_it_fail through the send until undo.
  // Being owned by the test, it is also released when an ASSERT leaves early.
  std::unique_ptr<rt::testing::ReadOnlyFolder> read_only;
  std::unique_ptr<rt::testing::SmallDisk> small_disk;
  const Case cases[] = {
      {"a read-only folder",
       [&] {
         read_only = std::make_unique<rt::testing::ReadOnlyFolder>(doctos);
         return read_only->ready();
       },
       [&] { read_only.reset(); }},
      {"a full disk",
       [&] {
         small_disk = std::make_unique<rt::testing::SmallDisk>(doctos);
         if (!small_disk->ready()) {
           return false;
         }
         // Written again once the small disk is set up, and before fill() takes the room that is
         // left.
         write_file(body_file(), kFourLineTemplate);
         small_disk->fill();
         return true;
       },
       [&] { small_disk.reset(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(body_file(), kFourLineTemplate);
    if (!c.make_it_fail()) {
      // The helper object exists even when it is not ready, so it is released before the case is
      // skipped. A skipped case does not fail the test.
      c.undo();
      std::cout << "[ SKIPPED  ] " << c.what << ": needs the right to mount\n";
      continue;
    }
    driver_.answer_next_message(rt::kButtonOk);
    const std::size_t before = driver_.messages().size();
    send(9, "Consulta", "C1", "L1");
    const auto told = driver_.messages();
    ASSERT_EQ(told.size(), before + 1);
    EXPECT_EQ(told.back().caption, "Atencion Revise");
    EXPECT_NE(told.back().text.find("No se pudo preparar el archivo del mensaje"),
              std::string::npos)
        << told.back().text;
    EXPECT_NE(told.back().text.find("El correo no se envió."), std::string::npos);
    // Read while the condition still holds: the failed attempt has left the old text whole.
    EXPECT_EQ(read_file(body_file()), kFourLineTemplate);
    EXPECT_TRUE(outbox().empty());
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(doctos)) {
      beside.push_back(entry.path().filename().string());
    }
    // Leaves the name "relleno" out of the comparison; where the folder has no such entry this
    // changes nothing.
    std::erase(beside, "relleno");
    EXPECT_EQ(beside, std::vector<std::string>{"Zorva_Asignacion.txt"});
    c.undo();
  }
  // The copy address is not recorded when the body fails, so the rewrite has to come before that
  // step.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "VlxEmpr.INI"));
}

// A name as long as the setting holds (254 characters of path) is rewritten
// all the same, though a temporary named after it in full would not fit the
// file system; what a crash left beside the body goes; and the locks add
// nothing to the folders.
TEST_P(AssignmentEmail, LongNamesAndLeftoversLeaveOnlyTheDesksFiles) {
  add_client("C1", "Cliente Uno", "");
  add_contact("C1", "L1", "Luis", "luis@cliente.example");
  // 241 letters and ".txt" make 245 characters, and with the 9 of ".\DOCTOS\" the setting reaches
  // 254.
  const std::string long_name = std::string(241, 'n') + ".txt";
  ASSERT_EQ((".\\DOCTOS\\" + long_name).size(), 254u);
  set_variable("Zorva:Message", ".\\DOCTOS\\" + long_name);
  write_file(dir_.path() / "DOCTOS" / long_name, kFourLineTemplate);
  // Looks much like a temporary of the long name but is another's file. It must survive both
  // sends, as the listing below expects.
  write_file(dir_.path() / "DOCTOS" / ("." + long_name.substr(0, 200) + "x.tmp"), "ajeno");
  send(9, "Consulta", "C1", "L1");
  // rfind with position 0 matches only at the very start, so this checks the first line without
  // comparing the rest.
  EXPECT_EQ(read_file(dir_.path() / "DOCTOS" / long_name).rfind("Usuario Brevindo : Luis\r\n", 0),
            0u);
  ASSERT_EQ(outbox().size(), 1u);

  set_variable("Zorva:Message", ".\\DOCTOS\\Zorva_Asignacion.txt");
  write_file(body_file(), kFourLineTemplate);
  // A send that died between writing its new body and renaming it.
  write_file(dir_.path() / "DOCTOS" / ".Zorva_Asignacion.txt.5ca1ab1e.tmp", "cuerpo a medias");
  send(10, "Consulta", "C1", "L1");
  std::vector<std::string> doctos;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "DOCTOS")) {
    doctos.push_back(entry.path().filename().string());
  }
  std::sort(doctos.begin(), doctos.end());
  // The half-written temporary is gone and the foreign file is still there. The order is by byte:
  // "." comes before "Z", and "Z" before "n".
  EXPECT_EQ(doctos, (std::vector<std::string>{"." + long_name.substr(0, 200) + "x.tmp",
                                              "Zorva_Asignacion.txt", long_name}));
  std::vector<std::string> desk;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    desk.push_back(entry.path().filename().string());
  }
  std::sort(desk.begin(), desk.end());
  EXPECT_EQ(desk, (std::vector<std::string>{"BandejaSalida", "DOCTOS", "VlxEmpr.INI"}));
}

// Tests written with TEST_P run only when they are instantiated, so a new one in this suite needs
// nothing more than to use the same fixture.
ZORVA_ON_BOTH_ENGINES(AssignmentEmail);

// The body file alone: a crash between writing the new body and putting it
// in the old one's place leaves the template whole.
TEST(AssignmentBodyFile, CrashBeforeTheRenameLeavesTheOldTemplate) {
  // This style starts the test program again for the child process instead of going on from a bare
  // fork, which is the sounder choice when other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  vlx_test::TempDir dir;
  const auto file = dir.path() / "Zorva_Asignacion.txt";
  write_file(file, kFourLineTemplate);
  std::optional<rt::FileLock> lock;
  // The callback gets the path of the temporary before it takes the old file's place. _Exit ends
  // the process without running destructors, much as a crash would. Code 7 shows both that this
  // point was reached and that the new text already held the name; 8 would mean it did not.
  EXPECT_EXIT(
      zorva::PrepareAssignmentBody(file, "Luis", 9, lock,
                                   [](const std::filesystem::path& temporary) {
                                     // The new body is complete beside the old.
                                     const std::string next = read_file(temporary);
                                     std::_Exit(next.find("Luis") != std::string::npos ? 7 : 8);
                                   }),
      ::testing::ExitedWithCode(7), "");
  EXPECT_EQ(read_file(file), kFourLineTemplate);

  // The same call without the callback runs to the end and replaces the file.
  EXPECT_EQ(zorva::PrepareAssignmentBody(file, "Luis", 9, lock).outcome,
            zorva::BodyOutcome::kWritten);
  EXPECT_NE(read_file(file).find("Usuario Brevindo : Luis\r\n"), std::string::npos);
}

TEST(AssignmentBodyFile, MissingOrUnopenableFileIsLeftAlone) {
  vlx_test::TempDir dir;
  std::optional<rt::FileLock> lock;
  EXPECT_EQ(zorva::PrepareAssignmentBody(dir.path() / "no-existe.txt", "Luis", 9, lock).outcome,
            zorva::BodyOutcome::kMissing);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "no-existe.txt"));
  // A folder with a file's name exists but cannot be read as a body, which gives an outcome
  // different from that of a missing file.
  std::filesystem::create_directory(dir.path() / "carpeta.txt");
  EXPECT_EQ(zorva::PrepareAssignmentBody(dir.path() / "carpeta.txt", "Luis", 9, lock).outcome,
            zorva::BodyOutcome::kNotOpenable);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "carpeta.txt"));
}

}  // namespace

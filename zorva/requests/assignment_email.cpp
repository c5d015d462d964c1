#include "zorva/requests/assignment_email.h"

#include <exception>
#include <optional>
#include <string>

#include "platform/appkit/error_class.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/file_lock.h"
#include "platform/runtime/ini_file.h"
#include "platform/runtime/native_path.h"
#include "platform/runtime/text.h"
#include "zorva/module/exports.h"
#include "zorva/module/module_objects.h"
#include "zorva/module/suite_services.h"
#include "zorva/requests/assignment_body.h"

namespace zorva {
namespace {

constexpr std::size_t kSwitchWidth = 4;
constexpr std::size_t kSettingWidth = 254;
constexpr std::size_t kSubjectWidth = 254;

std::string Variable(std::string_view name, std::string_view description,
                     std::string_view default_value) {
  return drav::LEERVSV(name, 0, description, "Alfanumerica", default_value);
}

bool SaysYes(std::string_view value) {
  return rt::upper(rt::clip(value)) == "S";
}

void ReadClient() {
  data::FileManager& clients = kd70::Access().PRO;
  clients.Clear();
  kd70::PRO.IDTERCERO = kd70::RSO.IDTERCERO;
  if (clients.Fetch("PRO:PROLLAVE") != data::Level::kBenign) {
    clients.Clear();
  }
}

void ReadContact() {
  data::FileManager& contacts = kd70::Access().PROT;
  contacts.Clear();
  kd70::PROT.IDTERCERO = kd70::RSO.IDTERCERO;
  kd70::PROT.IDCONTACTO = kd70::RSO.IDCONTACTO;
  if (contacts.Fetch("PROT:PROTLLAVE") != data::Level::kBenign) {
    contacts.Clear();
  }
}

// The contact's name could not be written in full into a Windows-1252 body
// file: the user hears how it went out and how to keep such names whole.
void TellApproximatedName(std::string_view name, const PreparedBody& body) {
  rt::message_box(
      "El archivo del mensaje está en Windows-1252, que no tiene todas las letras de \"" +
          std::string(name) + "\": el correo lo nombra \"" + body.contact_written +
          "\". Guarde el archivo en UTF-8 para que los nombres lleguen completos.",
      "Atencion Revise", rt::MessageIcon::kInformation, rt::kButtonOk);
}

// The body could not be rewritten: the old text, meant for another request,
// must not go out as this one's.
void TellBodyNotWritten(const PreparedBody& body) {
  rt::message_box(
      "No se pudo preparar el archivo del mensaje. " + body.error + ". El correo no se envió.",
      "Atencion Revise", rt::MessageIcon::kExclamation, rt::kButtonOk);
}

void Send() {
  const std::string body_path{
      rt::clip(rt::cut(Variable("Zorva:Message", "Ruta de Mensaje de Asignacion Adjunto",
                                ".\\DOCTOS\\Zorva_Asignacion.txt"),
                       kSettingWidth))};

  ReadClient();
  ReadContact();
  std::string recipient{kd70::PROT.EMAIL.str()};
  if (recipient.empty()) {
    recipient = kd70::PRO.EMAIL.str();
  }
  if (recipient.empty()) {
    rt::message_box("No existe Email Para Tercero y/o Contacto", "Atencion Revise",
                    rt::MessageIcon::kQuestion, rt::kButtonOk);
    return;
  }

  // Held from preparing the body until the mail service has read it, so a
  // send that shares the file never mails another's body.
  std::optional<rt::FileLock> body_lock;
  MessageFileName = body_path;
  const std::string contact = kd70::PROT.NOMBRE.str();
  const PreparedBody body =
      PrepareAssignmentBody(rt::native_path(body_path), contact, kd70::RSO.CODACCIDENTE, body_lock);
  if (body.outcome == BodyOutcome::kNotWritten) {
    TellBodyNotWritten(body);
    return;
  }
  if (body.contact_approximated) {
    TellApproximatedName(contact, body);
  }

  const int automatic =
      SaysYes(Variable("Zorva:EmailAuto", "Enviar Email de Asignacion Automatico", "N")) ? 1 : 0;
  const std::string sender{
      rt::clip(rt::cut(Variable("Zorva:DirEnvia", "Direccion que remite Reportes por Email",
                                kDefaultAssignmentSender),
                       kSettingWidth))};
  const std::string company = kd70::GLO.CIAUSR.str();
  rt::IniFile(rt::native_path(vlx::kCompanySettingsFile)).set(company, "CopiaEmail", sender);

  std::string subject = "Re. " + kd70::RSO.DESCRIPCION.str() + " Asignacion " +
                        std::to_string(kd70::RSO.CODACCIDENTE);
  subject = std::string{rt::clip(rt::cut(subject, kSubjectWidth))};

  vlx::O_ENVIARMAIL(automatic, company, recipient, sender, subject, body_path,
                    kd70::VLX.PROCESO.str(), std::nullopt, "");
}

const ExportRegistration kEnviarEmailExport{"ZORVA:ENVIAREMAIL", &ENVIAREMAIL};

}  // namespace

void ENVIAREMAIL() {
  try {
    const std::string enabled{
        rt::cut(Variable("Zorva:enviarmail", "enviar mail", "N"), kSwitchWidth)};
    if (!SaysYes(enabled)) {
      return;
    }
    Send();
  } catch (const std::exception& failure) {
    // Nothing thrown leaves the module: the user sees it in the stop box.
    if (appkit::ErrorClass* errors = ErrorHandler.load()) {
      errors->Stop(failure.what());
    }
  }
}

}  // namespace zorva

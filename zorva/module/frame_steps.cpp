/*
 * Carries out the opening and closing steps that the module's windows share. The access check
 * comes before ApplySecurity, which needs the rights sum it leaves behind, and ApplySecurity
 * builds the control list that the Alt+F12 step later passes on. The error handler and the
 * relations taken at opening are remembered, so that closing deals with exactly those.
 */
#include "zorva/module/frame_steps.h"

#include <algorithm>

#include "platform/appkit/error_class.h"
#include "platform/runtime/dialogs.h"
#include "platform/runtime/text.h"
#include "zorva/module/module_objects.h"

namespace zorva {
namespace {

constexpr int kRightsGranted = 1;

std::string DocumentName(std::string_view procedure) {
  std::string name(procedure);
  std::replace(name.begin(), name.end(), ':', '_');
  return name;
}

}  // namespace

void FrameSteps::NameProcedure() {
  // The handler is remembered, not looked up again at closing: ErrorHandler may point elsewhere by
  // then, and the name must be taken back from the handler that received it.
  named_to_ = ErrorHandler.load();
  if (named_to_ != nullptr) {
    named_to_->SetProcedureName(definition_.procedure);
  }
}

void FrameSteps::Prepare(appkit::WindowManager& manager, appkit::WindowItem& toolbar) {
  manager.SetErrors(ErrorHandler.load());
  manager.AddItem(toolbar);
  manager.requests().SetRequest(appkit::request::kNone);
  manager.requests().SetResponse(appkit::response::kNone);
  manager.AddTranslator(ModuleTranslator());
  kd70::VLX.PROCESO = definition_.procedure;
}

bool FrameSteps::CheckAccess() {
  if (vlx::O_VERIFI(kd70::VLX.USUARIO.str(), kd70::VLX.APLICACION.str(), definition_.procedure) ==
      0) {
    return false;
  }
  // This thread's own answer: another thread's check may have changed the
  // sign-in globals since.
  rights_sum_ = vlx::ThreadRights().Sum();
  return true;
}

void FrameSteps::ApplySecurity(appkit::WindowManager& manager) {
  manager.AddAlertKey(rt::key::kAltF12);
  // With a sum of 0 the three controls keep their designed state. Otherwise each one named is
  // hidden, then shown again only for a right of exactly 1.
  if (definition_.rights_controls == RightsControls::kByRights && rights_sum_ > 0) {
    const vlx::ProcedureRights rights = vlx::ThreadRights();
    ShowByRight(manager, definition_.insert_control, rights.A_ADI);
    ShowByRight(manager, definition_.change_control, rights.A_MOD);
    ShowByRight(manager, definition_.delete_control, rights.A_BOR);
  }
  // Cleared first so that a second call doesn't list controls twice. Securable controls are listed
  // even when nothing is restricted, because VLX045 receives this list.
  controls_.clear();
  restricted_ = vlx::LEERSPR(kd70::VLX.APLICACION.str(), definition_.procedure);
  for (const std::string& control : definition_.securable) {
    controls_.push_back(vlx::VlxQueueCtl{control});
    if (restricted_ == "1") {
      // Runs after the rights step, so a control shown by right can still be hidden or disabled
      // here.
      Restrict(manager, control);
    }
  }
  manager.AddAlertKey(rt::key::kAltF11);
}

void FrameSteps::ShowByRight(appkit::WindowManager& manager, const std::string& control,
                             std::uint8_t right) {
  if (control.empty()) {
    return;
  }
  const rt::ControlId id = manager.control(control);
  manager.window().hide(id);
  if (right == kRightsGranted) {
    manager.window().unhide(id);
  }
}

void FrameSteps::Restrict(appkit::WindowManager& manager, const std::string& control) {
  const vlx::ControlRestriction restriction = vlx::LEERSCC(
      kd70::VLX.APLICACION.str(), definition_.procedure, control, kd70::VLX.GRUPO.str());
  const rt::ControlId id = manager.control(control);
  // "1" applies whatever the request: a D in either case disables, and anything else, blank
  // included, hides. "2" only disables, and only for a change request with a SCCVER that isn't
  // blank. Other values leave the control alone.
  if (restriction.SCCNOEJEC == "1") {
    if (rt::upper(restriction.SCCVER.str()) == "D") {
      manager.window().disable(id);
    } else {
      manager.window().hide(id);
    }
  } else if (restriction.SCCNOEJEC == "2") {
    if (manager.Request() == appkit::request::kChange && !rt::is_blank(restriction.SCCVER.str())) {
      manager.window().disable(id);
    }
  }
}

bool FrameSteps::TakeHotKey(const rt::Event& event) {
  if (event.kind != rt::EventKind::kAlertKey) {
    return false;
  }
  switch (event.key) {
    case rt::key::kAltF11:
      ShowDocument();
      return true;
    case rt::key::kAltF12:
      DefineSecurity();
      return true;
    default:
      return false;
  }
}

void FrameSteps::ShowDocument() {
  vlx::O_TRAERTF(DocumentName(definition_.procedure), kd70::VLX.APLICACION.str(), "ZORVA",
                 definition_.procedure);
}

void FrameSteps::DefineSecurity() {
  const std::string caption =
      "ZORVA" + std::string(" VERSION ") + std::string(rt::clip(kd70::VLX.CNFOPCION.str()));
  const std::string text =
      "Define Seguridad en ZORVA| para el Procedimiento :| ? " + definition_.procedure;
  const rt::Button answer = rt::message_box(text, caption, rt::MessageIcon::kExclamation,
                                            rt::kButtonYes | rt::kButtonCancel, rt::kButtonCancel);
  if (answer != rt::kButtonYes) {
    return;
  }
  // Set again, since another window's Prepare may have put its own procedure here in the meantime.
  kd70::VLX.PROCESO = definition_.procedure;
  if (vlx::O_VERIFI(kd70::VLX.USUARIO.str(), kd70::VLX.APLICACION.str(), "VLX045") != 0) {
    vlx::VLX045(controls_, fields_);
  }
}

data::Level FrameSteps::OpenRelation(data::RelationManager& relation) {
  const data::Level level = relation.Open();
  if (level == data::Level::kBenign) {
    // A relation that failed to open isn't recorded and so isn't closed. The pointer is borrowed:
    // the relation must live until CloseRelations.
    relations_.push_back(&relation);
  }
  return level;
}

void FrameSteps::CloseRelations() {
  for (data::RelationManager* relation : relations_) {
    relation->Close();
  }
  relations_.clear();
}

void FrameSteps::UnnameProcedure() {
  // Forgetting the handler makes a second call do nothing, as when the destructor follows a normal
  // closing.
  if (named_to_ != nullptr) {
    named_to_->SetProcedureName();
    named_to_ = nullptr;
  }
}

}  // namespace zorva

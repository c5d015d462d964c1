#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/appkit/window_manager.h"
#include "platform/data/relation_manager.h"
#include "zorva/module/suite_services.h"

namespace zorva {

// Whether the opening hides the insert, change and delete controls the user
// holds no right for. The tree and the reviewer query keep theirs as designed.
enum class RightsControls { kByRights, kAsDesigned };
// Whether the window's controls follow its size (every window but the tree).
enum class WindowSizing { kFollowSize, kFixed };

// What a window of the module tells the frame about itself.
struct FrameDefinition {
  std::string procedure;  // "zorva:BrwRSO": the access check's key and the document's name
  // Use-names of the securable controls, in the window's order ("?Button1", "?RSO:REVISOR").
  std::vector<std::string> securable;
  std::string insert_control;  // "?Insert:3"; empty when the window has none
  std::string change_control;
  std::string delete_control;
  RightsControls rights_controls = RightsControls::kByRights;
  WindowSizing sizing = WindowSizing::kFollowSize;
};

// The frame's own work, the same for every kind of window manager: the
// opening and closing steps, the hot keys and the rights an update window is
// opened with. Frame<Manager> (window_frame.h) calls it at the right points.
class FrameSteps {
 public:
  explicit FrameSteps(FrameDefinition definition) : definition_(std::move(definition)) {}
  // A window left without its closing steps (its opening threw) still gives
  // the error handler its previous procedure name back.
  ~FrameSteps() { UnnameProcedure(); }
  FrameSteps(const FrameSteps&) = delete;
  FrameSteps& operator=(const FrameSteps&) = delete;

  const FrameDefinition& definition() const { return definition_; }
  int RightsSum() const { return rights_sum_; }
  const std::vector<vlx::VlxQueueCtl>& ControlsList() const { return controls_; }
  const std::vector<vlx::VlxQueueCmp>& FieldsList() const { return fields_; }

  // Names the procedure to the error handler in force.
  void NameProcedure();
  // After the manager's Init: error reporting, toolbar, request and response
  // cleared, translator, VLX.PROCESO.
  void Prepare(appkit::WindowManager& manager, appkit::WindowItem& toolbar);
  // The access check; false when the user may not run the procedure. Takes
  // the rights sum.
  bool CheckAccess();
  // The hot keys, the insert/change/delete controls by the rights, and the
  // securable controls' restrictions.
  void ApplySecurity(appkit::WindowManager& manager);
  // Alt+F11 and Alt+F12; false for any other event.
  bool TakeHotKey(const rt::Event& event);

  // Relation managers the window opened, closed again at closing.
  data::Level OpenRelation(data::RelationManager& relation);
  void CloseRelations();
  // Back to the procedure name the error handler had before this window.
  void UnnameProcedure();

 private:
  void ShowByRight(appkit::WindowManager& manager, const std::string& control, std::uint8_t right);
  void Restrict(appkit::WindowManager& manager, const std::string& control);
  void ShowDocument();
  void DefineSecurity();

  FrameDefinition definition_;
  appkit::ErrorClass* named_to_ = nullptr;
  int rights_sum_ = 0;
  std::string restricted_;  // LEERSPR's answer
  std::vector<vlx::VlxQueueCtl> controls_;
  std::vector<vlx::VlxQueueCmp> fields_;  // the module's windows leave it empty
  std::vector<data::RelationManager*> relations_;
};

}  // namespace zorva

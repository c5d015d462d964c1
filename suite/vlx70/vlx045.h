#pragma once

#include <vector>

#include "platform/runtime/text.h"

namespace vlx {

// A record of a window's controls list: the use-name of a securable control.
struct VlxQueueCtl {
  rt::Text<41> NOMBRECONTROL;
};

// A record of a window's fields list: a field and the file it belongs to.
struct VlxQueueCmp {
  rt::Text<41> NOMBRECAMPO;
  rt::Text<41> ARCHIVO;
};

// The security definition of the procedure named in VLX.PROCESO: a window
// listing its controls (then its fields, by field name) and, for the group
// chosen, each one's restriction: free, not executable ("1") or restricted on
// change ("2"), and whether a restricted control is hidden or disabled ("D").
// "Guardar" writes them to the security tables. Opens only for a user whom
// O_VERIFI allows "VLX045"; the rights flags of the calling window are left as
// they were.
void VLX045(const std::vector<VlxQueueCtl>& controls, const std::vector<VlxQueueCmp>& fields);

// Use-names of the security definition window's controls.
namespace vlx045_controls {
inline constexpr const char* kGroup = "?Grupo";
inline constexpr const char* kList = "?Controles";
inline constexpr const char* kNotExecutable = "?NoEjecutable";
inline constexpr const char* kView = "?Ver";
inline constexpr const char* kSave = "?Guardar";
inline constexpr const char* kClose = "?Cerrar";
}  // namespace vlx045_controls

}  // namespace vlx

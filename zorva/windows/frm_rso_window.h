/*
 * Names the controls of the request form and holds the texts that define its lists, so that Layout
 * and other users of the form refer to a control through one constant. It also declares the
 * function that builds the window and the one that supplies the attachment list's cell editors.
 * The strings must stay in step with both: a use-name identifies one control within the window,
 * and the editors address columns by their position in the format.
 */
#pragma once

#include <vector>

#include "platform/appkit/edit_in_place.h"
#include "platform/runtime/window_description.h"

// The request form's description and its controls' use-names.
namespace zorva::frm_rso {

inline constexpr const char* kSheet = "?Sheet1";
inline constexpr const char* kTabGeneral = "?Tab1";
inline constexpr const char* kTabAttachments = "?Tab2";
inline constexpr const char* kTabHistory = "?Tab3";

inline constexpr const char* kDate = "?RSO:FECHACCIDENTE";
inline constexpr const char* kCalendar = "?Button6";
inline constexpr const char* kTime = "?RSO:HORA";
inline constexpr const char* kClient = "?RSO:IDTERCERO";
inline constexpr const char* kContact = "?RSO:IDCONTACTO";
inline constexpr const char* kContactLookup = "?CallLookup:3";
inline constexpr const char* kClientName = "?PRO:RAZONSOCIAL";
inline constexpr const char* kApplication = "?RSO:IDAPLICATIVO";
inline constexpr const char* kRequest = "?RSO:CODACCIDENTE";
inline constexpr const char* kSupportType = "?RSO:COD_SOPORTE";
inline constexpr const char* kSupportTypeLookup = "?CallLookup";
inline constexpr const char* kReceiver = "?RSO:RECEPTOR";
inline constexpr const char* kReceiverLookup = "?Button10";
inline constexpr const char* kReceiverName = "?LOC:NMBREC";
inline constexpr const char* kReviewerName = "?LOC:NMBRVS";
inline constexpr const char* kDocumentChooser = "?LookupFile";
inline constexpr const char* kDocument = "?RSO:CODDOCTO";
inline constexpr const char* kDescription = "?RSO:DESCRIPCION";
inline constexpr const char* kReviewer = "?RSO:REVISOR";
inline constexpr const char* kReviewerLookup = "?Button8";

// The two lists differ only by the suffix ":2" in their use-names, so the suffix must be kept.
inline constexpr const char* kAttachments = "?List";
inline constexpr const char* kInsert = "?Insert";
inline constexpr const char* kChange = "?Change";
inline constexpr const char* kDelete = "?Delete";
inline constexpr const char* kOpenAttachment = "?Button14";
inline constexpr const char* kHistory = "?List:2";

inline constexpr const char* kShowDocument = "?Button11";
inline constexpr const char* kOk = "?OK";
inline constexpr const char* kCancel = "?Cancel";
inline constexpr const char* kHelp = "?Help";

// Caption and value alternate, the value marked by "#": "FC-Financiero Soporte" goes with FC.
// Adjacent literals join with nothing between them, so the space that ends the first one separates
// "Humanos" from "Desarrollo".
inline constexpr const char* kApplicationItems =
    "NR-Recursos Humanos Soporte|#NR|FC-Financiero Soporte|#FC|NRD-Recursos Humanos "
    "Desarrollo|#NRD|FCD-Financiero Desarrollo|#FCD|WEB -Web|#WEB";
inline constexpr const char* kAttachmentsFormat =
    "56R(2)|M~Consecutivo~L@n14@200L(2)|M~Adjunto~@s255@1020L(2)|M~Nombre Original~@s255@";
// The first column, "Accidente", has width 0 and so takes no room in the list. The literal is
// split inside the picture "@s25@", which is whole again once the pieces join.
inline constexpr const char* kHistoryFormat =
    "0R|M~Accidente~L(2)@n14@48R(2)|M~Fecha~L@d06@100R|M~Apellido~L(2)@s25@100R|M~Nombre~L(2)@"
    "s25@80R|M~Contacto~L(2)@s20@";

// The attachment cells edited in the list: consecutive and original name as
// entries, the attached file through its chooser.
const std::vector<appkit::CellEditor>& AttachmentEditors();

// The window as designed, with the attachment list's cell editors; the frame
// adds its toolbar.
rt::WindowDescription Layout();

}  // namespace zorva::frm_rso

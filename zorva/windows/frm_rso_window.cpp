/*
 * Builds the description of the request form: a sheet with the tabs for the fields, the
 * attachments and the history, and a row of buttons below it. Small helpers make the prompts,
 * entries and lookup buttons, and Layout chains the parent, and for entries the position, onto
 * what they return. AttachmentEditors keeps one shared table of cell editors, which Layout
 * attaches to the attachment list once the controls are in place. Most use-names, the list formats
 * and the drop list's items come from the header.
 */
#include "zorva/windows/frm_rso_window.h"

namespace zorva::frm_rso {
namespace {

using rt::ControlKind;

rt::ControlBuilder Prompt(const char* use_name, const char* text, int x, int y, int width) {
  // The chain starts from a temporary builder, so its result is moved into the returned object
  // before that temporary ends. The caller then holds a builder of its own and can chain the
  // parent. The height is fixed at 10, the same as the entries beside the prompts.
  return std::move(rt::control(ControlKind::kPrompt, use_name).text(text).at(x, y, width, 10));
}

// An entry whose tip is also its status message.
rt::ControlBuilder Entry(const char* use_name, const char* picture, const char* tip) {
  // Sets neither position nor parent, so each use in Layout has to chain both.
  return std::move(
      rt::control(ControlKind::kEntry, use_name).picture(picture).tip(tip).message(tip));
}

rt::ControlBuilder Lookup(const char* use_name, const char* text, int x, int y) {
  // Callers pass the y of the field the button belongs to. The button starts one unit higher and
  // is 12 high, so it is centred on a field of height 10: for y 50 the field covers 50 to 60 and
  // the button 49 to 61.
  return std::move(rt::control(ControlKind::kButton, use_name).text(text).at(x, y - 1, 14, 12));
}

// Makes the editor for one column of an edited list, with the column number counted from 1 as the
// table below uses it.
appkit::CellEditor Cell(int column, const char* label, appkit::CellEditorKind kind) {
  appkit::CellEditor editor;
  editor.column = column;
  editor.label = label;
  editor.kind = kind;
  // Only a file cell opens a chooser, so only it gets the dialog's title, filter and flags; entry
  // cells keep the editor's default values. The filter string pairs a description with its mask,
  // separated by a bar.
  if (kind == appkit::CellEditorKind::kFile) {
    editor.title = "Adjunto";
    editor.filters = "All Files|*.*";
    editor.flags = rt::FileDialogFlags{.keep_directory = true, .long_names = true};
  }
  return editor;
}

}  // namespace

const std::vector<appkit::CellEditor>& AttachmentEditors() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and every call gives the same table. The columns 1, 2 and 3 follow the order in
  // kAttachmentsFormat (consecutive, attachment, original name); reordering that format means
  // renumbering here.
  static const std::vector<appkit::CellEditor> editors = {
      Cell(1, "RSOA:CNS", appkit::CellEditorKind::kEntry),
      Cell(2, "RSOA:ARCHIVO", appkit::CellEditorKind::kFile),
      Cell(3, "RSOA:ORIGINAL", appkit::CellEditorKind::kEntry),
  };
  return editors;
}

// The sheet fills the window above the row of buttons. On "General" the
// prompts stand in one column at the left, the fields at x 78; lookup buttons
// follow their field, names follow the buttons.
rt::WindowDescription Layout() {
  rt::WindowDescription window;
  window.caption = "Registro de Requerimientos";
  window.width = 385;
  window.height = 193;
  window.font = rt::Font{"Arial", 8};
  window.help_id = "~Registro_Incidentes/Accidentes";
  window.status_zones = {rt::StatusZone{160}, rt::StatusZone{0}};
  // The sheet ends at 2 + 168 = 170 and the button row runs from 174 to 188 within a height of
  // 193. The entries do not follow the rows on screen: the reviewer's name at y 122 and the
  // document at 136 come before the description at 108. In the attachments tab the list stops at
  // 146 to leave room for buttons at 150, while the history list has no buttons and reaches down
  // to 164.
  window.controls = {
      rt::control(ControlKind::kSheet, kSheet).at(4, 2, 377, 168),
      rt::control(ControlKind::kTab, kTabGeneral).text("General").parent(kSheet),
      Prompt("?RSO:FECHACCIDENTE:Prompt", "Fecha :", 8, 22, 69).parent(kTabGeneral),
      Entry(kDate, "@d6.", "Fecha Accidente").parent(kTabGeneral).at(78, 22, 60, 10),
      Lookup(kCalendar, "C", 140, 22).parent(kTabGeneral),
      Prompt("?RSO:HORA:Prompt", "Hora :", 8, 36, 69).parent(kTabGeneral),
      Entry(kTime, "@t4", "Hora del Accidente").parent(kTabGeneral).at(78, 36, 60, 10),
      Prompt("?RSO:RSO:IDTERCERO:Prompt", "Cliente :", 8, 50, 69).parent(kTabGeneral),
      Entry(kClient, "@s20", "Código del Proveedor").parent(kTabGeneral).at(78, 50, 60, 10),
      Entry(kContact, "@s20", "Código del usuario").parent(kTabGeneral).at(140, 50, 60, 10),
      Lookup(kContactLookup, "...", 202, 50).parent(kTabGeneral),
      rt::control(ControlKind::kString, kClientName)
          .picture("@s60")
          .parent(kTabGeneral)
          .at(220, 50, 154, 10),
      Prompt("?RSO:IDAPLICATIVO:Prompt", "Aplicativo :", 8, 64, 69).parent(kTabGeneral),
      rt::control(ControlKind::kDropList, kApplication)
          .items(kApplicationItems)
          .tip("Aplicativo :")
          .message("Aplicativo :")
          .parent(kTabGeneral)
          .at(78, 64, 130, 12),
      Prompt("?RSO:CODACCIDENTE:Prompt", "Requerimiento :", 214, 65, 60).parent(kTabGeneral),
      Entry(kRequest, "@s40", "Código Accidente").parent(kTabGeneral).at(282, 65, 60, 10),
      Prompt("?RSO:COD_SOPORTE:Prompt", "Tipo de Recepción :", 8, 80, 69).parent(kTabGeneral),
      Entry(kSupportType, "@s6", "Código del soporte").parent(kTabGeneral).at(78, 80, 60, 10),
      Lookup(kSupportTypeLookup, "...", 140, 80).parent(kTabGeneral),
      Prompt("?RSO:RECEPTOR:Prompt", "Recepcionista :", 8, 94, 69).parent(kTabGeneral),
      Entry(kReceiver, "@s20", "Revisor del Accidente").parent(kTabGeneral).at(78, 94, 60, 10),
      Lookup(kReceiverLookup, "...", 140, 94).parent(kTabGeneral),
      rt::control(ControlKind::kString, kReceiverName)
          .picture("@s30")
          .parent(kTabGeneral)
          .at(158, 94, 150, 10),
      rt::control(ControlKind::kString, kReviewerName)
          .picture("@s35")
          .parent(kTabGeneral)
          .at(158, 122, 170, 10),
      Prompt("?RSO:CODDOCTO:Prompt", "Documento :", 8, 136, 69).parent(kTabGeneral),
      Lookup(kDocumentChooser, "...", 360, 136).parent(kTabGeneral),
      Entry(kDocument, "@s255", "Descripción del Suceso").parent(kTabGeneral).at(78, 136, 280, 10),
      Prompt("?RSO:DESCRIPCION:Prompt", "Suceso :", 8, 108, 69).parent(kTabGeneral),
      Entry(kDescription, "@s255", "Descripción del Suceso")
          .parent(kTabGeneral)
          .at(78, 108, 296, 10),
      Prompt("?RSO:REVISOR:Prompt", "Entregado a :", 8, 122, 69).parent(kTabGeneral),
      Entry(kReviewer, "@s20", "Revisor del Accidente").parent(kTabGeneral).at(78, 122, 60, 10),
      Lookup(kReviewerLookup, "... ", 140, 122).parent(kTabGeneral),

      rt::control(ControlKind::kTab, kTabAttachments).text("AdJuntos").parent(kSheet),
      rt::control(ControlKind::kList, kAttachments)
          .format(kAttachmentsFormat)
          .tip("Browsing Records")
          .immediate()
          .page_loaded()
          .parent(kTabAttachments)
          .at(10, 22, 364, 124),
      rt::control(ControlKind::kButton, kInsert)
          .text("&Insertar")
          .icon("A.ICO")
          .parent(kTabAttachments)
          .at(228, 150, 48, 14),
      rt::control(ControlKind::kButton, kChange)
          .text("&Cambiar")
          .icon("c.ico")
          .parent(kTabAttachments)
          .at(277, 150, 48, 14),
      rt::control(ControlKind::kButton, kDelete)
          .text("&Borrar")
          .icon("b.ico")
          .parent(kTabAttachments)
          .at(326, 150, 48, 14),
      rt::control(ControlKind::kButton, kOpenAttachment)
          .text("Abrir Adjunto")
          .parent(kTabAttachments)
          .at(10, 150, 60, 14),

      rt::control(ControlKind::kTab, kTabHistory).text("Historia").parent(kSheet),
      rt::control(ControlKind::kList, kHistory)
          .format(kHistoryFormat)
          .tip("Browsing Records")
          .immediate()
          .page_loaded()
          .parent(kTabHistory)
          .at(10, 22, 364, 142),

      rt::control(ControlKind::kButton, kShowDocument).text("Ver Documento").at(4, 174, 70, 14),
      rt::control(ControlKind::kButton, kOk)
          .text("&Aceptar")
          .icon("Aceptar.ICO")
          .at(232, 174, 48, 14),
      rt::control(ControlKind::kButton, kCancel)
          .text("&Cancelar")
          .icon("cancelar.ico")
          .at(283, 174, 48, 14),
      rt::control(ControlKind::kButton, kHelp).text("A&yuda").at(334, 174, 46, 14),
  };
  // Must follow the assignment to window.controls, which replaces the whole list and would drop
  // anything added to it earlier. The list is passed by its use-name, the same constant that its
  // control was created with.
  appkit::EditInPlace::Describe(window, kAttachments, AttachmentEditors());
  return window;
}

}  // namespace zorva::frm_rso

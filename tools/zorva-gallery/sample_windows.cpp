/*
 * Builds the descriptions of the gallery's three windows; nothing is opened or drawn here. Each
 * function sets the window's size, font and caption, lists its controls in one go through make and
 * button, then reaches back into that list for the properties those helpers don't take, such as
 * pictures, tips and list formats. A control's id is its place in the list counted from 1, so the
 * order of each list has to match its enum in the header: inserting or moving a control means
 * changing both.
 */
#include "tools/zorva-gallery/sample_windows.h"

namespace gallery {

namespace {

// Containers are named by use-name, not by id. An empty parent puts the control directly in the
// window, as with ?Sheet1.
rt::ControlDescription make(const char* use_name, rt::ControlKind kind, rt::Rect at,
                            const char* text = "", const char* parent = "") {
  rt::ControlDescription d;
  d.use_name = use_name;
  d.kind = kind;
  d.at = at;
  d.text = text;
  d.parent = parent;
  return d;
}

// The icon comes before the parent here, while make takes the parent right after the text. A
// button in a tab that has no icon must therefore pass an empty icon first, as ?Button8 does, or
// the tab's name would become the icon.
rt::ControlDescription button(const char* use_name, rt::Rect at, const char* text,
                              const char* icon = "", const char* parent = "") {
  auto d = make(use_name, rt::ControlKind::kButton, at, text, parent);
  d.icon = icon;
  return d;
}

}  // namespace

rt::WindowDescription controls_window() {
  using K = rt::ControlKind;
  rt::WindowDescription w;
  w.caption = "Galería de controles";
  w.width = 320;
  w.height = 232;
  w.font = {"MS Sans Serif", 8};
  w.status_zones = {{150}, {0}};
  // The controls on this tab name it as their parent, so this must match the tab's use-name in the
  // list exactly.
  const char* tab = "?TabControles";
  w.controls = {
      make("?Sheet1", K::kSheet, {4, 4, 312, 160}),
      make("?TabControles", K::kTab, {}, "Controles", "?Sheet1"),
      make("?TabTexto", K::kTab, {}, "Texto", "?Sheet1"),
      make("?RSO:CODACCIDENTE:Prompt", K::kPrompt, {12, 25, 60, 10}, "&Requerimiento :", tab),
      make("?RSO:CODACCIDENTE", K::kEntry, {76, 23, 80, 12}, "", tab),
      make("?RSO:FECHACCIDENTE:Prompt", K::kPrompt, {172, 25, 30, 10}, "&Fecha :", tab),
      make("?RSO:FECHACCIDENTE", K::kEntry, {206, 23, 54, 12}, "", tab),
      make("?RSO:IDAPLICATIVO:Prompt", K::kPrompt, {12, 43, 60, 10}, "&Aplicativo :", tab),
      make("?RSO:IDAPLICATIVO", K::kDropList, {76, 41, 80, 60}, "", tab),
      make("?loc:exact", K::kCheckBox, {172, 43, 80, 10}, "Exactamente", tab),
      make("?PRO:RAZONSOCIAL:Prompt", K::kPrompt, {12, 60, 60, 10}, "Cliente :", tab),
      make("?PRO:RAZONSOCIAL", K::kString, {76, 60, 230, 10}, "", tab),
      make("?GROUP1", K::kGroup, {10, 76, 300, 60}, "Botones", tab),
      button("?Insert", {18, 90, 58, 16}, "&Insertar", "A.ICO", tab),
      button("?Change", {80, 90, 58, 16}, "&Cambiar", "c.ico", tab),
      button("?Delete", {142, 90, 58, 16}, "&Borrar", "b.ico", tab),
      button("?Select", {204, 90, 70, 16}, "&Seleccionar", "select.ico", tab),
      button("?Button4", {278, 90, 24, 16}, "", "subir1.ico", tab),
      button("?OK", {18, 112, 58, 16}, "&Aceptar", "Aceptar.ICO", tab),
      button("?Cancel", {80, 112, 58, 16}, "&Cancelar", "cancelar.ico", tab),
      make("?Notas", K::kTextBox, {12, 24, 296, 134}, "", "?TabTexto"),
      make("?GROUP2", K::kGroup, {4, 168, 312, 32}, "Diálogos"),
      button("?Mensaje", {10, 180, 54, 14}, "&Mensaje"),
      button("?Pregunta", {68, 180, 54, 14}, "&Pregunta"),
      button("?Parada", {126, 180, 60, 14}, "Error de &parada"),
      button("?Archivo", {190, 180, 54, 14}, "A&rchivo..."),
      button("?Copiar", {248, 180, 62, 14}, "C&opiar SQL"),
      button("?Listas", {4, 208, 60, 16}, "&Listas"),
      button("?Arbol", {68, 208, 60, 16}, "Á&rbol"),
      button("?Close", {256, 208, 60, 16}, "Salir", "Exits.ico"),
  };
  // Ids start at 1 and the list at 0, hence the - 1: kNumber is 5 and lands on index 4, the
  // ?RSO:CODACCIDENTE entry. The references are taken only once the list is complete.
  auto& number = w.controls[controls::kNumber - 1];
  number.picture = "@s20";
  number.tip = "Código Accidente";
  number.message = "Código Accidente";
  auto& date = w.controls[controls::kDate - 1];
  date.picture = "@d6.";
  date.tip = "Fecha Accidente";
  date.message = "Fecha Accidente";
  auto& application = w.controls[controls::kApplication - 1];
  application.items = "ZORVA|#ZORVA|KD70|#KD70|VLX70|#VLX70|DRAV|#DRAV";
  application.tip = "Aplicativo :";
  auto& exact = w.controls[controls::kExact - 1];
  exact.true_value = "1";
  exact.false_value = "0";
  exact.tip = "Buscar Exactamente";
  exact.message = "Exactamente";
  w.controls[controls::kClient - 1].picture = "@s60";
  w.controls[controls::kUp - 1].tip = "Ocultar";
  return w;
}

rt::WindowDescription lists_window() {
  using K = rt::ControlKind;
  rt::WindowDescription w;
  w.caption = "Listas";
  w.width = 460;
  w.height = 282;
  w.font = {"Arial", 8};
  w.status_zones = {{160}, {0}};
  w.controls = {
      make("?RSO:CODACCIDENTE:PROMPT", K::kPrompt, {6, 7, 56, 10}, "Requerimiento :"),
      make("?RSO:CODACCIDENTE", K::kEntry, {64, 5, 60, 12}),
      make("?BROWSE:1", K::kList, {4, 22, 452, 140}),
      make("?GROUP3", K::kGroup, {4, 166, 452, 92}, "Respuestas"),
      make("?LIST", K::kList, {10, 178, 440, 74}),
      button("?Close", {396, 262, 60, 16}, "Salir", "Exits.ico"),
  };
  auto& locator = w.controls[lists::kLocator - 1];
  locator.picture = "@s20";
  locator.message = "Código Accidente";
  auto& requests = w.controls[lists::kRequests - 1];
  // Thirteen columns in display order: three plain ones, six bracketed under Recepcion, then
  // Revisor, two bracketed under Cliente, and the description. A group's heading follows its
  // closing bracket, so a column moved across a bracket changes group.
  requests.format =
      "40R(2)|M~Requerimiento~L(2)@N10@24R(2)|M~Prioridad~L(2)@n3@25R(2)|M~Estado~L(2)@n3@"
      "[40L(2)|M~Fecha~@d06@20L(2)|M~Hora~@t01@35L(2)|M~Aplicativo~@s20@"
      "37L(2)|M~Recepciona~@s20@18L(2)|M~Tipo de soporte~@s12@80L(2)|M~Documento~@s255@]"
      "|M~Recepcion~38L(2)|M~Revisor~@s12@[45L(2)|M~Cliente~@s20@80L(2)|M~Contacto~@s20@]"
      "|M~Cliente~1020L(2)|M~Descripción  Suceso~@s255@";
  // Set for the requests alone, a list of 100,000 rows; the responses keep the default.
  requests.flags.page_loaded = true;
  requests.message = "Consultando Incidentes y/o Accidentes";
  auto& responses = w.controls[lists::kResponses - 1];
  // Nine columns, the sixth and seventh bracketed under Estado; those two alone carry the * after
  // M.
  responses.format =
      "23R(2)|M~Cns~L(2)@n4@40L(2)|M~Fecha Rta~@d06@20L(2)|M~Hora Rta~@t01@"
      "50L(2)|M~Solucionador~@s12@38L(2)|M~Tipo de Solucion~@s12@"
      "[17L(2)|M*~Codigo~@s1@40L(2)|M*~Descripcion~@s10@]|M~Estado~"
      "81L(2)|M~Conclusión~@s255@40R(2)|M~Tiempo (Min)~@n10@";
  responses.message = "Browsing Records";
  return w;
}

rt::WindowDescription tree_window() {
  using K = rt::ControlKind;
  rt::WindowDescription w;
  w.caption = "Sistema de Soporte";
  w.width = 233;
  w.height = 361;
  w.font = {"MS Sans Serif", 8};
  const char* tab = "?Tab1";
  // The tree's rectangle, the last one, leaves 2 units at the sides and bottom: 2 + 229 + 2 is the
  // width of 233, and 80 + 279 + 2 the height of 361. The resize step in tree_procedure uses the
  // same margins, so change them together.
  w.controls = {
      make("?Sheet1", K::kSheet, {2, 2, 229, 56}),
      make("?Tab1", K::kTab, {}, "Buscar", "?Sheet1"),
      make("?loc:exact", K::kCheckBox, {166, 22, 60, 10}, "Exactamente", tab),
      make("?loc:find", K::kEntry, {8, 21, 152, 12}, "", tab),
      button("?Button8", {8, 38, 62, 14}, "Contraer Todo", "", tab),
      button("?Button7", {74, 38, 62, 14}, "&Expandir Todo", "", tab),
      button("?Button4", {140, 38, 22, 14}, "", "subir1.ico", tab),
      button("?Button1", {2, 62, 229, 14}, "Definidos por Usuario"),
      make("?List1", K::kList, {2, 80, 229, 279}),
  };
  auto& exact = w.controls[tree::kExact - 1];
  // The tree's search compares the check box with "1", so this value and that test belong
  // together.
  exact.true_value = "1";
  exact.false_value = "0";
  exact.tip = "Buscar Exactamente";
  auto& find = w.controls[tree::kFind - 1];
  find.picture = "@s255";
  find.tip = "Buscar";
  auto& list = w.controls[tree::kTree - 1];
  list.format = "88L(2)*ITQ'Nombre del Procedimiento'";
  list.font = {"Arial", 8};
  list.cursor = "mano.cur";
  return w;
}

}  // namespace gallery

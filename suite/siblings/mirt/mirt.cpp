#include "suite/siblings/mirt/mirt.h"

#include "suite/kd70/files.h"
#include "suite/siblings/common/module_life.h"
#include "suite/siblings/common/table_browse.h"

namespace mirt {
namespace {

using namespace siblings;

ModuleLife& Life() {
  static ModuleLife life{"MIRT"};
  return life;
}

JoinedTable ClientOf(const char* client_label) {
  return {&kd70::Access().PRO, "PRO:PROLLAVE", {{"PRO:IDTERCERO", client_label}}};
}

TableBrowse SupportTypes(BrowseKind kind) {
  TableBrowse b;
  b.procedure = kind == BrowseKind::kRegister ? "Mirt:BrwTSP" : "Mirt:SlcTSP";
  b.caption = "Tipos de Soporte";
  b.file = &kd70::Access().TSP;
  b.relation = &kd70::Relate().TSP;
  b.orders = {KeyOrder("Por Código", "TSP:TSPLLAVE"), KeyOrder("Por Descripción", "TSP:TSPLLAVE2")};
  b.columns = {Column("TSP:COD_SOPORTE", "Código", 50),
               Column("TSP:DESCRIPCION", "Descripción", 150), Column("TSP:SUFIJO", "Sufijo", 40)};
  b.kind = kind;
  b.form_caption = "Actualización de Tipos de Soporte";
  b.form = {Entry("TSP:COD_SOPORTE", "Código:", "@s12", true),
            Entry("TSP:DESCRIPCION", "Descripción:", "@s60", true),
            Entry("TSP:SUFIJO", "Sufijo del Documento:", "@s10")};
  b.width = 270;
  return b;
}

TableBrowse AllRequests() {
  TableBrowse b;
  b.procedure = "MiRT:SlcRSO";
  b.caption = "Requerimientos General";
  b.file = &kd70::Access().RSO;
  b.relation = &kd70::Relate().RSO;
  b.orders = {KeyOrder("Por Número", "RSO:RSOLLAVE"), KeyOrder("Por Revisor", "RSO:RSOLLAVE2"),
              KeyOrder("Por Cliente", "RSO:RSOLLAVE3")};
  b.columns = {Column("RSO:CODACCIDENTE", "Requerimiento", 50, "@n10"),
               Column("RSO:FECHACCIDENTE", "Fecha", 45, "@d06"),
               Column("RSO:IDTERCERO", "Cliente", 45),
               Column("PRO:RAZONSOCIAL", "Razón Social", 90),
               Column("RSO:COD_SOPORTE", "Tipo Soporte", 45),
               Column("RSO:REVISOR", "Revisor", 45),
               Column("RSO:ESTADO", "Estado", 30, "@n3"),
               Column("RSO:DESCRIPCION", "Descripción", 150)};
  b.joins = {ClientOf("RSO:IDTERCERO")};
  b.kind = BrowseKind::kLookup;
  b.width = 460;
  b.height = 240;
  return b;
}

TableBrowse Contacts() {
  TableBrowse b;
  b.procedure = "Mirt:SlcPROT";
  b.caption = "Contactos de Clientes";
  b.file = &kd70::Access().PROT;
  b.relation = &kd70::Relate().PROT;
  b.orders = {KeyOrder("Por Cliente y Contacto", "PROT:PROTLLAVE"),
              KeyOrder("Por Nombre", "PROT:PROTLLAVE2")};
  b.columns = {
      Column("PROT:IDTERCERO", "Cliente", 45),   Column("PRO:RAZONSOCIAL", "Razón Social", 90),
      Column("PROT:IDCONTACTO", "Contacto", 45), Column("PROT:NOMBRE", "Nombre", 90),
      Column("PROT:EMAIL", "Correo", 80),        Column("PROT:TELEFONO", "Teléfono", 50)};
  b.joins = {ClientOf("PROT:IDTERCERO")};
  b.kind = BrowseKind::kLookup;
  b.start = StartRow::kAtBuffer;
  b.width = 420;
  return b;
}

}  // namespace

void INIT(appkit::ErrorClass* errors, appkit::INIClass* settings) {
  Life().Init(errors, settings);
}
void KILL() {
  Life().Kill();
}

void BRWTSP() {
  RunTableBrowse(SupportTypes(BrowseKind::kRegister), Life());
}
void SLCTSP() {
  RunTableBrowse(SupportTypes(BrowseKind::kLookup), Life());
}
void SLCRSO() {
  RunTableBrowse(AllRequests(), Life());
}
void SLCPROT() {
  RunTableBrowse(Contacts(), Life());
}

}  // namespace mirt

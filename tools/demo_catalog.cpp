/*
 * Supplies the fixed rows of a small demonstration support desk, from its company and people to
 * its requests, access rights and settings. Each function builds its list once, on the first call,
 * and returns a reference to that same constant list for the rest of the program. The lists refer
 * to one another by code: a request names a client, a contact, a support type, two employees and
 * an application, and its responses may name a modification or a proposal. The compiler does not
 * check these codes, so a code renamed in one list must be renamed in the others.
 */
#include "tools/demo_catalog.h"

namespace admin {
namespace {

// Rights of the three demo groups: administrators may do everything, the
// support staff everything but delete, the consultation group only look.
const std::vector<DemoRight> kEveryone = {
    {"ADM", 1, 1, 1, 0}, {"SOP", 1, 1, 0, 0}, {"CON", 0, 0, 0, 1}};
// The CON group has no row here at all, rather than a row of zeros, so a procedure with this list
// carries nothing for that group.
const std::vector<DemoRight> kStaff = {{"ADM", 1, 1, 1, 0}, {"SOP", 1, 1, 0, 0}};
// Like kStaff but also without SOP. These lists are built at program start, so Procedures, which
// copies them, must not be called from another file's static initialiser, where they may not exist
// yet.
const std::vector<DemoRight> kAdministrators = {{"ADM", 1, 1, 1, 0}};

}  // namespace

// One row, still returned as a list like the other tables. Its e-mail address is repeated as the
// value of Zorva:DirEnvia in UserVariables, so the two change together.
const std::vector<DemoCompany>& Companies() {
  static const std::vector<DemoCompany> rows = {
      {"KORVEX", "Korvex Soluciones S.A.S.", "900.123.456-7", "soporte@korvex.example", 1, 2}};
  return rows;
}

// These codes are the ones Requests and Users refer to: E07 and E09, the two receptionists, come
// first in the requests, and E01, E02 and E12 have a login. The bulk load writes codes of the same
// form and keeps rows it finds, so with these twelve present in its employee table a load of 36
// staff adds only E13 to E36.
const std::vector<DemoPerson>& Employees() {
  static const std::vector<DemoPerson> rows = {
      {"E01", "Gómez Restrepo", "Ana María", "ana.gomez@korvex.example", "Coordinadora de Soporte"},
      {"E02", "Rodríguez Peña", "Carlos Andrés", "carlos.rodriguez@korvex.example", "Analista"},
      {"E03", "Martínez Ossa", "Lucía", "lucia.martinez@korvex.example", "Analista"},
      {"E04", "López Zapata", "Andrés Felipe", "andres.lopez@korvex.example", "Desarrollador"},
      {"E05", "Hernández Ruiz", "Sofía", "sofia.hernandez@korvex.example", "Analista"},
      {"E06", "García Muñoz", "Juan Pablo", "juan.garcia@korvex.example", "Desarrollador"},
      {"E07", "Pérez Cardona", "Valentina", "valentina.perez@korvex.example", "Recepcionista"},
      {"E08", "Sánchez Duque", "Diego", "diego.sanchez@korvex.example", "Analista"},
      {"E09", "Ramírez Toro", "Camila", "camila.ramirez@korvex.example", "Recepcionista"},
      {"E10", "Torres Villa", "Santiago", "santiago.torres@korvex.example", "Desarrollador"},
      {"E11", "Díaz Londoño", "Isabel", "isabel.diaz@korvex.example", "Analista"},
      {"E12", "Vargas Ocampo", "Mateo", "mateo.vargas@korvex.example", "Gerente"},
  };
  return rows;
}

// A second set of people with codes of their own, F01 to F08, so they never clash with Employees.
// The last text is a unit here, where Employees has a job title in the same field. Modifications
// names F03 and F04, both of DESARROLLO; Requests uses none of these codes.
const std::vector<DemoPerson>& StaffMembers() {
  static const std::vector<DemoPerson> rows = {
      {"F01", "Castaño Mejía", "Julián", "julian.castano@korvex.example", "SOPORTE"},
      {"F02", "Ríos Arango", "Daniela", "daniela.rios@korvex.example", "SOPORTE"},
      {"F03", "Quintero Gil", "Sebastián", "sebastian.quintero@korvex.example", "DESARROLLO"},
      {"F04", "Montoya Salazar", "Paula Andrea", "paula.montoya@korvex.example", "DESARROLLO"},
      {"F05", "Cárdenas Rojas", "Nicolás", "nicolas.cardenas@korvex.example", "SOPORTE"},
      {"F06", "Betancur Álvarez", "Mariana", "mariana.betancur@korvex.example", "CALIDAD"},
      {"F07", "Echeverri Marín", "Tomás", "tomas.echeverri@korvex.example", "CALIDAD"},
      {"F08", "Franco Henao", "Laura", "laura.franco@korvex.example", "SOPORTE"},
  };
  return rows;
}

// C02 and C05 have an empty e-mail on purpose of variety among the rows, so code that reads this
// list must expect one. The codes have two digits, while the bulk load's client codes have at
// least four, so C01 and C0001 are different clients and both sets fit in one table.
const std::vector<DemoClient>& Clients() {
  static const std::vector<DemoClient> rows = {
      {"C01", "Distribuidora Andina Ltda.", "800.111.222-1", "sistemas@andina.example",
       "604 444 1010", "Calle 50 # 45-20", "Medellín"},
      {"C02", "Ferretería El Tornillo S.A.", "800.222.333-2", "", "601 333 2020",
       "Carrera 7 # 12-34", "Bogotá"},
      {"C03", "Clínica San Rafael", "890.333.444-3", "ti@sanrafael.example", "602 555 3030",
       "Avenida 6N # 23-11", "Cali"},
      {"C04", "Colegio Nuevo Horizonte", "860.444.555-4", "rectoria@horizonte.example",
       "605 366 4040", "Calle 84 # 51-60", "Barranquilla"},
      {"C05", "Transportes Rápidos del Sur", "830.555.666-5", "", "607 634 5050",
       "Autopista Sur Km 3", "Bucaramanga"},
      {"C06", "Panadería La Espiga", "900.666.777-6", "pedidos@laespiga.example", "606 886 6060",
       "Calle 19 # 8-15", "Pereira"},
      {"C07", "Agropecuaria Los Cerezos", "900.777.888-7", "gerencia@loscerezos.example",
       "608 257 7070", "Vereda El Rosal", "Ibagué"},
      {"C08", "Alcaldía de Villa Clara", "891.888.999-8", "sistemas@villaclara.example",
       "604 861 8080", "Plaza Principal", "Villa Clara"},
  };
  return rows;
}

// A contact is identified by client and number together, as 01 starts again for each client; C04
// and C06 have one contact, the others two. With the clients' own addresses the rows cover each
// mail case: C01/01 has both addresses, C01/02 only the client's, C02/01 only the contact's, and
// C02/02 neither. The telephone ends in the client's and the contact's number, so 0702 is contact
// 02 of C07.
const std::vector<DemoContact>& Contacts() {
  static const std::vector<DemoContact> rows = {
      {"C01", "01", "Luis Fernando Castaño", "luis.castano@andina.example", "310 555 0101",
       "Jefe de Sistemas"},
      {"C01", "02", "Marta Lucía Ríos", "", "310 555 0102", "Contadora"},
      {"C02", "01", "Jorge Eliécer Pardo", "jorge.pardo@eltornillo.example", "311 555 0201",
       "Gerente"},
      {"C02", "02", "Ana Beatriz Suárez", "", "311 555 0202", "Auxiliar contable"},
      {"C03", "01", "Dra. Patricia Núñez", "pnunez@sanrafael.example", "312 555 0301",
       "Directora Administrativa"},
      {"C03", "02", "Óscar Iván Mejía", "omejia@sanrafael.example", "312 555 0302", "Facturación"},
      {"C04", "01", "Hermana Rosa Elvira", "rosa.elvira@horizonte.example", "313 555 0401",
       "Rectora"},
      {"C05", "01", "Wilson Arbeláez", "", "314 555 0501", "Jefe de Nómina"},
      {"C05", "02", "Gloria Inés Patiño", "gloria.patino@rapidosdelsur.example", "314 555 0502",
       "Tesorera"},
      {"C06", "01", "Ramiro Acosta", "ramiro@laespiga.example", "315 555 0601", "Propietario"},
      {"C07", "01", "Natalia Giraldo", "natalia.giraldo@loscerezos.example", "316 555 0701",
       "Administradora"},
      {"C07", "02", "Fabio Nelson Ospina", "", "316 555 0702", "Almacenista"},
      {"C08", "01", "Ing. Héctor Fabio Lozano", "hlozano@villaclara.example", "317 555 0801",
       "Secretario de Hacienda"},
      {"C08", "02", "Yolanda Cifuentes", "ycifuentes@villaclara.example", "317 555 0802",
       "Talento Humano"},
  };
  return rows;
}

// Requests uses each of these six codes at least once, so removing a type leaves a request
// pointing at nothing. CAPACITACION is the one type whose third text is empty, and a reader of the
// list must allow for that.
const std::vector<DemoSupportType>& SupportTypes() {
  static const std::vector<DemoSupportType> rows = {
      {"CONSULTA", "Consulta funcional", "doc"},
      {"ERROR", "Error de la aplicación", "doc"},
      {"MEJORA", "Solicitud de mejora", "docx"},
      {"INSTALACION", "Instalación y configuración", "txt"},
      {"DATOS", "Corrección de datos", "xlsx"},
      {"CAPACITACION", "Capacitación de usuarios", ""},
  };
  return rows;
}

// The versions appear again elsewhere: InstalledFiles repeats 8.4, 7.9 and 2.1 for NR, FC and WEB,
// and the newest rows of Updates for NR and FC carry 8.4 and 7.9. Raising a version here means
// raising it there too. The help paths are relative, so they depend on the directory they are
// resolved against.
const std::vector<DemoApplication>& Applications() {
  static const std::vector<DemoApplication> rows = {
      {"NR", "Nómina y Recursos Humanos", "8.4", "./ayudas/nomina.pdf"},
      {"FC", "Facturación y Cartera", "7.9", "./ayudas/facturacion.pdf"},
      {"NRD", "Nómina Distribuida", "8.4", "./ayudas/nomina_distribuida.pdf"},
      {"FCD", "Facturación Distribuida", "7.9", "./ayudas/facturacion_distribuida.pdf"},
      {"WEB", "Portal Web de Clientes", "2.1", "./ayudas/portal.pdf"},
  };
  return rows;
}

// DemoWork serves this list, Updates and Proposals, and the fourth and fifth texts change their
// content between them: here they are a code from StaffMembers and a one-letter state. The date is
// relative, as in Requests: 1, 9, 14 is 14 September of last year. A response that names one of
// these codes belongs to a request for the same application, as with MDF-002 and FC.
const std::vector<DemoWork>& Modifications() {
  static const std::vector<DemoWork> rows = {
      {"MDF-001", "NR", "Cálculo de horas extras nocturnas dominicales", "F03", "T", 1, 9, 14, 0},
      {"MDF-002", "FC", "Nuevo formato de factura electrónica", "F04", "T", 0, 2, 3, 0},
      {"MDF-003", "NR", "Reporte de aportes parafiscales por sede", "F03", "P", 0, 6, 20, 0},
      {"MDF-004", "WEB", "Descarga de certificados en PDF", "F04", "P", 0, 10, 5, 0},
  };
  return rows;
}

// The fourth text is empty, since no person is named, and the fifth holds a version instead of a
// state. NR appears twice, with 8.3 last year and 8.4 this year, which gives one application a
// history of versions.
const std::vector<DemoWork>& Updates() {
  static const std::vector<DemoWork> rows = {
      {"ACT-001", "NR", "Ajustes de fin de año y tablas de retención", "", "8.3", 1, 12, 10, 0},
      {"ACT-002", "FC", "Factura electrónica, segunda versión", "", "7.9", 0, 3, 1, 0},
      {"ACT-003", "NR", "Parafiscales por sede y correcciones menores", "", "8.4", 0, 7, 15, 0},
  };
  return rows;
}

// Here the application is empty and the fourth text is a client's code from Clients, not a
// person's. This is the only one of the three DemoWork lists whose last number, the amount, is not
// 0. Responses of the kind Propuesta refer to PPT-002 and PPT-003.
const std::vector<DemoWork>& Proposals() {
  static const std::vector<DemoWork> rows = {
      {"PPT-001", "", "Integración del módulo de nómina con el banco", "C01", "", 0, 4, 8,
       12500000},
      {"PPT-002", "", "Portal de autoservicio para empleados", "C08", "", 0, 8, 19, 28000000},
      {"PPT-003", "", "Migración de datos históricos de cartera", "C03", "", 1, 11, 2, 7300000},
  };
  return rows;
}

// An application may have several files, as NR does, so its code alone does not identify a row.
// Each doubled backslash is a single one in the stored text. The directories end in their
// separator, Windows or Unix, so a file name can be appended directly.
const std::vector<DemoFile>& InstalledFiles() {
  static const std::vector<DemoFile> rows = {
      {"NR", "nomina.exe", "8.4", "C:\\Korvex\\Nomina\\"},
      {"NR", "nomina_reportes.dll", "8.4", "C:\\Korvex\\Nomina\\"},
      {"FC", "facturacion.exe", "7.9", "C:\\Korvex\\Facturacion\\"},
      {"WEB", "portal.war", "2.1", "/opt/korvex/portal/"},
  };
  return rows;
}

// The last text is an application's code and must exist in Applications. The scripts are given by
// name only, without a directory.
const std::vector<DemoProcess>& UserProcesses() {
  static const std::vector<DemoProcess> rows = {
      {"RESPALDO", "Respaldo diario de la base de datos", "respaldo_diario.sh", "NR"},
      {"CIERREMES", "Cierre mensual de cartera", "cierre_mensual.sh", "FC"},
  };
  return rows;
}

// A row starts with years ago, month, day, hour and minute, so 1, 3, 12, 9, 15 is 12 March of last
// year at 9:15. The rows run from oldest to newest: three of last year, then thirteen that touch
// each month of this year up to 15 December, whatever today's date is. Then come client and
// contact, which must be a pair found in Contacts, the support type, the two employees and the
// application. The second employee is also the one who gives each response of that request.
const std::vector<DemoRequest>& Requests() {
  // years_ago 0 is this year; responses' states: "1" final, "2" waiting for
  // the client, "3" waiting for the desk, "0" undefined.
  static const std::vector<DemoRequest> rows = {
      {1,
       3,
       12,
       9,
       15,
       "C01",
       "01",
       "ERROR",
       "E07",
       "E02",
       "NR",
       "No liquida la prima de servicios para empleados con salario integral",
       1,
       1,
       {{"E02", "Directa", "", "3", "Se revisa la configuración del concepto de prima", "soporte",
         45, false},
        {"E02", "Directa", "", "1", "Se corrige la fórmula del concepto 120", "soporte", 30,
         false}},
       {}},
      {1,
       9,
       2,
       10,
       40,
       "C03",
       "01",
       "MEJORA",
       "E09",
       "E04",
       "FC",
       "Solicitan factura con los datos de la EPS del paciente",
       1,
       2,
       {{"E04", "Modificacion", "MDF-002", "1",
         "Incluido en la modificación de factura electrónica", "soporte", 240, false}},
       {}},
      {1,
       11,
       20,
       15,
       5,
       "C05",
       "01",
       "CONSULTA",
       "E07",
       "E03",
       "NRD",
       "Consulta sobre el cálculo de vacaciones en días hábiles",
       1,
       3,
       {},
       {}},
      {0,
       1,
       10,
       8,
       30,
       "C01",
       "02",
       "DATOS",
       "E07",
       "E02",
       "NR",
       "Empleados duplicados después de importar el archivo de novedades",
       1,
       1,
       {{"E02", "Directa", "", "3", "Se solicita el archivo original al cliente", "soporte", 20,
         false},
        {"E02", "Directa", "", "2", "Pendiente de confirmación del cliente", "soporte", 15, false}},
       {{0, "./adjuntos/novedades_enero.xlsx", "novedades enero.xlsx"}}},
      {0,
       2,
       14,
       11,
       0,
       "C02",
       "01",
       "INSTALACION",
       "E09",
       "E05",
       "FC",
       "Instalar la facturación en el nuevo servidor de la sede norte",
       1,
       2,
       {{"E05", "Directa", "", "1", "Instalación terminada y probada con el cliente", "soporte",
         180, false}},
       {}},
      {0,
       3,
       3,
       14,
       20,
       "C02",
       "02",
       "CONSULTA",
       "E07",
       "E05",
       "FC",
       "¿Cómo anular una factura ya enviada a la DIAN?",
       1,
       3,
       {{"E05", "Directa", "", "2", "Se envía el instructivo; falta que el cliente confirme",
         "soporte", 25, false}},
       {}},
      {0,
       4,
       22,
       9,
       45,
       "C03",
       "02",
       "ERROR",
       "E09",
       "E04",
       "FC",
       "Error «índice fuera de rango» al imprimir el informe de cartera por edades",
       1,
       1,
       {{"E04", "Directa", "", "3", "Se reproduce el error con la base del cliente", "soporte", 60,
         false},
        {"E04", "Modificacion", "MDF-002", "3", "Se programa la corrección", "soporte", 90, true},
        {"E04", "Directa", "", "1", "Corregido en la actualización ACT-002", "soporte", 30, false}},
       {{2, "./adjuntos/traza_cartera.txt", "traza.txt"}}},
      {0,
       5,
       8,
       16,
       10,
       "C04",
       "01",
       "CAPACITACION",
       "E07",
       "E03",
       "NR",
       "Capacitación para la nueva auxiliar de nómina",
       1,
       3,
       {},
       {}},
      {0,
       6,
       17,
       10,
       15,
       "C05",
       "02",
       "ERROR",
       "E07",
       "E08",
       "NRD",
       "La nómina distribuida no sincroniza las sedes desde el lunes",
       1,
       1,
       {{"E08", "Directa", "", "0", "Se revisan los registros del servicio de sincronización",
         "soporte", 50, false}},
       {}},
      {0,
       7,
       1,
       8,
       5,
       "C06",
       "01",
       "MEJORA",
       "E09",
       "E06",
       "WEB",
       "Que el portal muestre el saldo de la cuenta del cliente",
       1,
       2,
       {{"E06", "Propuesta", "PPT-002", "2", "Se envía la propuesta para aprobación", "soporte",
         120, false}},
       {}},
      {0,
       8,
       12,
       13,
       50,
       "C07",
       "01",
       "DATOS",
       "E07",
       "E02",
       "FC",
       "Saldos iniciales de cartera errados en la migración",
       1,
       2,
       {{"E02", "Propuesta", "PPT-003", "3", "Se cotiza la migración de históricos", "soporte", 40,
         false}},
       {}},
      {0,
       9,
       25,
       9,
       0,
       "C07",
       "02",
       "CONSULTA",
       "E09",
       "E11",
       "NR",
       "Consulta sobre la liquidación de un contrato por obra labor",
       1,
       3,
       {{"E11", "Directa", "", "1", "Se explica el procedimiento por teléfono", "soporte", 15,
         false}},
       {}},
      {0,
       10,
       30,
       15,
       35,
       "C08",
       "01",
       "ERROR",
       "E07",
       "E04",
       "NR",
       "El reporte de aportes no incluye a los contratistas de la secretaría",
       1,
       1,
       {{"E04", "Modificacion", "MDF-003", "3", "Incluido en la modificación MDF-003", "soporte",
         35, false}},
       {{1, "./adjuntos/aportes_octubre.pdf", "aportes octubre.pdf"}}},
      {0,
       11,
       18,
       11,
       25,
       "C08",
       "02",
       "MEJORA",
       "E09",
       "E06",
       "WEB",
       "Descargar el certificado laboral desde el portal",
       1,
       2,
       {{"E06", "Modificacion", "MDF-004", "3", "Se incluye en la modificación MDF-004", "soporte",
         20, false}},
       {}},
      {0,
       12,
       1,
       10,
       10,
       "C04",
       "01",
       "INSTALACION",
       "E07",
       "E05",
       "NR",
       "Instalar la actualización 8.4 en las salas de sistemas",
       1,
       2,
       {},
       {}},
      {0,
       12,
       15,
       9,
       50,
       "C06",
       "01",
       "ERROR",
       "E09",
       "E08",
       "FC",
       "No se puede cerrar la caja del día",
       1,
       1,
       {},
       {}},
  };
  // Taking each request's last response, the rows cover the possible situations: five end in state
  // "1", three in "2", three in "3", one in "0", and four have no response, so both inner lists
  // may be empty. A response of the kind Directa leaves the work code empty, while Modificacion
  // takes an MDF code and Propuesta a PPT code. Each response carries the login soporte from
  // Users.
  return rows;
}

// The codes are repeated in the rights lists at the top, in Users and in Restrictions. A group
// added only here would have no user and no rights row in the procedures.
const std::vector<DemoGroup>& Groups() {
  static const std::vector<DemoGroup> rows = {
      {"ADM", "Administradores"}, {"SOP", "Soporte"}, {"CON", "Consulta"}};
  return rows;
}

// One login for each group, so each level of access can be tried. The fourth text ties the login
// to an employee, and the full name is that employee's, given names first: E12 is filed as Vargas
// Ocampo, Mateo. The responses in Requests name soporte, so that login can't be renamed alone.
const std::vector<DemoUser>& Users() {
  static const std::vector<DemoUser> rows = {
      {"admin", "Ana María Gómez Restrepo", "ADM", "E01", "0"},
      {"soporte", "Carlos Andrés Rodríguez Peña", "SOP", "E02", "1"},
      {"consulta", "Mateo Vargas Ocampo", "CON", "E12", "0"},
  };
  return rows;
}

// Each row receives its own copy of one of the three rights lists. Where a table has both a Brw
// and a Slc procedure, the rights can differ: Fando:BrwMDF leaves out the consultation group,
// while Fando:SlcMDF is open to it. Three procedures are for administrators alone. Only
// zorva:BrwRSO has its flag set to true, and its name is repeated in Restrictions, so the spelling
// must stay the same in both lists.
const std::vector<DemoProcedure>& Procedures() {
  static const std::vector<DemoProcedure> rows = {
      {"Zorva:TreeApp", "Árbol de procedimientos de soporte", false, kEveryone},
      {"zorva:BrwRSO", "Requerimientos", true, kEveryone},
      {"zorva:WinInformes", "Informes del Soporte", false, kEveryone},
      {"zorva:FrmRSO", "Registro de requerimientos", false, kEveryone},
      {"zorva:FrmRSOS", "Registro de respuestas", false, kEveryone},
      {"zorva:BrwRSOrpta", "Respuestas por revisor", false, kEveryone},
      {"zorva:SlcRSOrpta", "Consulta de respuestas por revisor", false, kEveryone},
      {"zorva:SlcBusqueda", "Búsqueda en el soporte", false, kEveryone},
      {"Fando:BrwMTZ", "Actualizaciones", false, kStaff},
      {"Fando:BrwMDF", "Modificaciones", false, kStaff},
      {"Fando:BrwAPL", "Aplicaciones", false, kStaff},
      {"Fando:SlcAPL", "Consulta de aplicaciones", false, kEveryone},
      {"Fando:SlcMDF", "Consulta de modificaciones", false, kEveryone},
      {"Fando:SlcMTZ", "Consulta de actualizaciones", false, kEveryone},
      {"MiRT:SlcRSO", "Requerimientos general", false, kEveryone},
      {"Mirt:SlcTSP", "Consulta de tipos de soporte", false, kEveryone},
      {"Mirt:BrwTSP", "Tipos de soporte", false, kStaff},
      {"Mirt:SlcPROT", "Contactos de clientes", false, kEveryone},
      {"Besk:WinClaLC", "Requerimientos clasificados (consulta)", false, kEveryone},
      {"Besk:WinClaLI", "Requerimientos clasificados (informe)", false, kEveryone},
      {"Besk:WinTbl", "Tablas de referencia", false, kStaff},
      {"Pex:SlcEMP", "Empleados", false, kEveryone},
      {"Tavi0:BrwPro", "Clientes", false, kStaff},
      {"Tavi1:BrwFUN", "Funcionarios", false, kStaff},
      {"Crola:BrwPPT", "Propuestas", false, kStaff},
      {"Hurna:BrwARH", "Instalación de archivos", false, kAdministrators},
      {"Hurna:BrwVSV", "Variables generales de usuario", false, kAdministrators},
      {"Hurna:BrwBAT", "Procesos definidos por usuario", false, kStaff},
      {"VLX045", "Definición de seguridad de controles", false, kAdministrators},
  };
  return rows;
}

// These rows work on single controls of a procedure, below the rights that Procedures gives for
// the whole of it. Deleting requests is therefore withheld from SOP in two places: its delete
// right for zorva:BrwRSO is 0 as well. Opening it to that group means changing both. The ADM group
// has no row here.
const std::vector<DemoRestriction>& Restrictions() {
  // The support group may not delete requests and may not change a request's
  // number once it is saved.
  static const std::vector<DemoRestriction> rows = {
      {"zorva:BrwRSO", "?Delete:4", "SOP", "1", "D"},
      {"zorva:BrwRSO", "?RSO:CODACCIDENTE", "SOP", "2", "D"},
      {"zorva:BrwRSO", "?Button12", "CON", "1", ""},
  };
  return rows;
}

// Each row is a name, a description and a value, and the values are text even where they are a yes
// or no, written S or N. Mail is on in Zorva:enviarmail while Zorva:EmailAuto is N, so the two are
// set apart from each other. The document path ends in a slash, and the message file of
// Zorva:Message lies in that same directory, so moving one calls for moving the other.
// VSO:TPEMPLEADOS says Empleado, and Requests likewise takes its people from Employees.
const std::vector<DemoVariable>& UserVariables() {
  static const std::vector<DemoVariable> rows = {
      {"VSO:TPEMPLEADOS", "Tipos de Empleados de Soporte", "Empleado"},
      {"VSO:pathDocto", "Path de Documentos de Soporte", "./DOCTOS/"},
      {"Zorva:BrwRSOFilt0", "Filtrar Documentos ya Solunionados", "S"},
      {"Zorva:BrwRSOFiltA", "Filtrar Documentos por Anos", "S"},
      {"Zorva:enviarmail", "enviar mail", "S"},
      {"Zorva:Message", "Ruta de Mensaje de Asignacion Adjunto", "./DOCTOS/Zorva_Asignacion.txt"},
      {"Zorva:EmailAuto", "Enviar Email de Asignacion Automatico", "N"},
      {"Zorva:DirEnvia", "Direccion que remite Reportes por Email", "soporte@korvex.example"},
  };
  return rows;
}

}  // namespace admin

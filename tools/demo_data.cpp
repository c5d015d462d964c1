/*
 * Fills an empty database with the demo catalogue, inside a single write transaction. LoadDemo
 * checks that there are no requests or users, settles the password and the year, then runs the
 * loaders one after another. A loader clears a table's shared record, assigns its fields through
 * the kd70 globals and hands the table to Put, which inserts the row or throws LoadFailed.
 * LoadDemo turns that exception into a message and returns before the commit. Clearing first
 * matters because the record is reused: a field not assigned for this row would otherwise keep the
 * previous row's value.
 */
#include "tools/demo_data.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/data/errors.h"
#include "platform/runtime/clock.h"
#include "platform/sql/thread_connection.h"
#include "suite/kd70/files.h"
#include "suite/kd70/password.h"
#include "tools/demo_catalog.h"

namespace admin {
namespace {

using kd70::Access;

// A failed insert ends the load; the transaction then leaves nothing behind.
struct LoadFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Put(data::FileManager& file) {
  // Anything but kBenign counts as failure, so a loader never carries on past a row that was not
  // stored cleanly.
  if (file.Insert() != data::Level::kBenign) {
    const data::FileError& error = data::last_error();
    throw LoadFailed(file.name() + ": " + error.message + " " + error.engine_text);
  }
}

// Answers true also when the query cannot be prepared, for instance because the table does not
// exist, so the caller stops in both cases. A filled `message` tells that failure from a table
// that really has rows.
bool HasRows(data::FileManager& file, std::string& message) {
  auto* connection = sqldb::thread_connection();
  auto statement = connection->prepare("SELECT 1 FROM " + file.table().name() + " LIMIT 1");
  if (!statement) {
    message = connection->last_error().text;
    return true;
  }
  return statement->step() == sqldb::StepResult::kRow;
}

// A date of `year` no later than today, so this year's requests stay in it.
rt::Date DayOf(int year, unsigned month, unsigned day) {
  // A day that does not exist, such as 29 February in a common year, becomes the default Date
  // instead of an error. The min then caps the result: 10 December of this year, loaded on 3 June,
  // is stored as 3 June.
  rt::Date date = rt::Date::from_ymd(year, month, day).value_or(rt::Date{});
  return std::min(date, rt::today());
}

void LoadCompany() {
  for (const DemoCompany& c : Companies()) {
    Access().CIA.Clear();
    kd70::CIA.IDCIA = c.code;
    kd70::CIA.NOMBRE = c.name;
    kd70::CIA.NIT = c.nit;
    kd70::CIA.ESTADOINICIAL = c.initial_state;
    kd70::CIA.PRIORIDADINICIAL = c.initial_priority;
    kd70::CIA.EMAIL = c.email;
    Put(Access().CIA);
    // The mail settings row shares the company's code and uses the company's own address as
    // sender.
    Access().CEM.Clear();
    kd70::CEM.IDCIA = c.code;
    kd70::CEM.REMITENTE = c.email;
    kd70::CEM.BANDEJA = "./bandeja";  // no server: messages wait in the outbox
    Put(Access().CEM);
  }
}

void LoadStaff() {
  for (const DemoPerson& p : Employees()) {
    Access().EMP.Clear();
    kd70::EMP.IDEMPLEADO = p.code;
    kd70::EMP.APELLIDO = p.surname;
    kd70::EMP.NOMBRE = p.name;
    kd70::EMP.EMAIL = p.email;
    kd70::EMP.CARGO = p.role;
    Put(Access().EMP);
  }
  // Both lists use DemoPerson, but `role` lands in different columns: CARGO for employees,
  // IDDEPENDENCIA here.
  for (const DemoPerson& p : StaffMembers()) {
    Access().FUN.Clear();
    kd70::FUN.IDFUNCIONARIO = p.code;
    kd70::FUN.IDDEPENDENCIA = p.role;
    kd70::FUN.APELLIDOS = p.surname;
    kd70::FUN.NOMBRES = p.name;
    kd70::FUN.EMAIL = p.email;
    Put(Access().FUN);
  }
}

void LoadClients() {
  for (const DemoClient& c : Clients()) {
    Access().PRO.Clear();
    kd70::PRO.IDTERCERO = c.code;
    kd70::PRO.RAZONSOCIAL = c.name;
    kd70::PRO.NIT = c.nit;
    kd70::PRO.EMAIL = c.email;
    kd70::PRO.TELEFONO = c.phone;
    kd70::PRO.DIRECCION = c.address;
    kd70::PRO.CIUDAD = c.city;
    Put(Access().PRO);
  }
  // Contacts follow the clients because their rows carry a client's code.
  for (const DemoContact& c : Contacts()) {
    Access().PROT.Clear();
    kd70::PROT.IDTERCERO = c.client;
    kd70::PROT.IDCONTACTO = c.code;
    kd70::PROT.NOMBRE = c.name;
    kd70::PROT.EMAIL = c.email;
    kd70::PROT.TELEFONO = c.phone;
    kd70::PROT.CARGO = c.role;
    Put(Access().PROT);
  }
}

void LoadCatalogs(int year) {
  for (const DemoSupportType& t : SupportTypes()) {
    Access().TSP.Clear();
    kd70::TSP.COD_SOPORTE = t.code;
    kd70::TSP.DESCRIPCION = t.description;
    kd70::TSP.SUFIJO = t.suffix;
    Put(Access().TSP);
  }
  for (const DemoApplication& a : Applications()) {
    Access().APL.Clear();
    kd70::APL.IDAPLICATIVO = a.code;
    kd70::APL.NOMBRE = a.name;
    kd70::APL.VERSION = a.version;
    kd70::APL.AYUDA = a.help;
    Put(Access().APL);
  }
  for (const DemoWork& w : Modifications()) {
    Access().MDF.Clear();
    kd70::MDF.CODMDF = w.code;
    kd70::MDF.IDAPLICATIVO = w.application;
    kd70::MDF.DESCRIPCION = w.description;
    kd70::MDF.FECHA = DayOf(year - w.years_ago, w.month, w.day);
    kd70::MDF.IDFUNCIONARIO = w.person;
    kd70::MDF.ESTADO = w.state;
    Put(Access().MDF);
  }
  for (const DemoWork& w : Updates()) {
    Access().MTZ.Clear();
    kd70::MTZ.CODMTZ = w.code;
    kd70::MTZ.IDAPLICATIVO = w.application;
    // MTZ takes its version from `state`, the member that fills ESTADO for modifications.
    kd70::MTZ.VERSION = w.state;
    kd70::MTZ.FECHA = DayOf(year - w.years_ago, w.month, w.day);
    kd70::MTZ.DESCRIPCION = w.description;
    Put(Access().MTZ);
  }
  for (const DemoWork& w : Proposals()) {
    Access().PPT.Clear();
    kd70::PPT.CODPPT = w.code;
    kd70::PPT.IDTERCERO = w.person;
    kd70::PPT.DESCRIPCION = w.description;
    kd70::PPT.FECHA = DayOf(year - w.years_ago, w.month, w.day);
    kd70::PPT.VALOR = w.value;
    Put(Access().PPT);
  }
  for (const DemoFile& f : InstalledFiles()) {
    Access().ARH.Clear();
    kd70::ARH.IDAPLICATIVO = f.application;
    kd70::ARH.ARCHIVO = f.file;
    kd70::ARH.VERSION = f.version;
    kd70::ARH.DESTINO = f.target;
    // Installed files share one date, 15 January of the load year, or today when the load runs
    // earlier in that January.
    kd70::ARH.FECHA = DayOf(year, 1, 15);
    Put(Access().ARH);
  }
  for (const DemoProcess& p : UserProcesses()) {
    Access().BAT.Clear();
    kd70::BAT.CODBAT = p.code;
    kd70::BAT.DESCRIPCION = p.description;
    kd70::BAT.COMANDO = p.command;
    kd70::BAT.IDAPLICATIVO = p.application;
    Put(Access().BAT);
  }
}

// Writes a request first, since its history, response and attachment rows all need the number that
// insert yields. The request's date is used for all of them; among the responses only the hour
// moves on.
void LoadRequests(int year, DemoResult& result) {
  for (const DemoRequest& r : Requests()) {
    Access().RSO.Clear();
    const rt::Date date = DayOf(year - r.years_ago, r.month, r.day);
    const rt::ClockTime time = rt::ClockTime::from_hms(r.hour, r.minute, 0).value();
    kd70::RSO.FECHACCIDENTE = date;
    kd70::RSO.HORA = time;
    kd70::RSO.RECEPTOR = r.receiver;
    kd70::RSO.REVISOR = r.reviewer;
    kd70::RSO.IDAPLICATIVO = r.application;
    kd70::RSO.DESCRIPCION = r.description;
    kd70::RSO.IDTERCERO = r.client;
    kd70::RSO.IDCONTACTO = r.contact;
    kd70::RSO.COD_SOPORTE = r.support_type;
    kd70::RSO.FECHA_REQUERIMIENTO_DATE = date;
    kd70::RSO.FECHA_REQUERIMIENTO_TIME = time;
    kd70::RSO.ESTADO = r.state;
    kd70::RSO.PRIORIDAD = r.priority;
    // One final response is enough to close the request, wherever it stands in the list. ESTADO
    // comes straight from the catalogue and is not derived from this, so a change to one of them
    // there calls for a look at the other.
    const bool closed = std::any_of(r.responses.begin(), r.responses.end(),
                                    [](const DemoResponse& s) { return s.state == "1"; });
    if (closed) {
      kd70::RSO.FECHA_CIERRE_DATE = date;
      kd70::RSO.FECHA_CIERRE_TIME = rt::ClockTime::from_hms(17, 30, 0).value();
      kd70::RSO.INDCERRADO = 1;
    }
    Put(Access().RSO);
    // Nothing here assigns CODACCIDENTE, so the number is whatever the insert left in the record.
    // It has to be read after Put and before the next Clear of RSO.
    const int32_t number = kd70::RSO.CODACCIDENTE;
    ++result.requests;

    Access().RSOH.Clear();
    kd70::RSOH.CODACCIDENTE = number;
    kd70::RSOH.IDCONTACTO = r.reviewer;
    kd70::RSOH.FECHA_DATE = date;
    kd70::RSOH.FECHA_TIME = time;
    Put(Access().RSOH);

    // Restarts for each request, so responses are numbered 1, 2, 3 within their own request.
    int32_t cns = 0;
    for (const DemoResponse& s : r.responses) {
      Access().RSOS.Clear();
      kd70::RSOS.CODACCIDENTE = number;
      kd70::RSOS.CNS = ++cns;
      kd70::RSOS.FEC_SOL = date;
      // `cns` is already incremented here: a request at 9:15 gets its responses at 10:15, 11:15
      // and so on. value() needs a valid time, so the sum must not pass 23.
      kd70::RSOS.HORA_SOLUCION = rt::ClockTime::from_hms(r.hour + cns, r.minute, 0).value();
      kd70::RSOS.IDFUNCIONARIO = s.solver;
      kd70::RSOS.TPSOLUCION = s.solution;
      kd70::RSOS.CODMDF = s.reference;
      kd70::RSOS.CONCLUSION = s.conclusion;
      kd70::RSOS.INDDEFINTIVA = s.state;
      kd70::RSOS.FECHA_RTA_DATE = date;
      kd70::RSOS.FECHA_RTA_TIME = kd70::RSOS.HORA_SOLUCION;
      kd70::RSOS.TIEMPO = s.minutes;
      kd70::RSOS.USUARIO = s.user;
      kd70::RSOS.PRIVADO = s.private_note ? 1 : 0;
      // Request 12, solver ANA, second response gives "./12ANA2.doc". Just the path is stored; no
      // document is created here.
      kd70::RSOS.CODDOCTO =
          "./" + std::to_string(number) + std::string{s.solver} + std::to_string(cns) + ".doc";
      Put(Access().RSOS);
      ++result.responses;
    }
    for (const DemoAttachment& a : r.attachments) {
      Access().RSOA.Clear();
      kd70::RSOA.CODACCIDENTE = number;
      // Ties the attachment to a response through the same numbering from 1 as above; the value is
      // stored without checking that such a response exists.
      kd70::RSOA.CNS = a.response;
      kd70::RSOA.ARCHIVO = a.file;
      kd70::RSOA.ORIGINAL = a.original;
      Put(Access().RSOA);
    }
  }
}

// Every user's hash has a salt of its own, so users who share the demo's
// password still have hashes that tell nothing about each other.
void LoadSecurity(const std::string& password, DemoResult& result) {
  for (const DemoGroup& g : Groups()) {
    Access().GRP.Clear();
    kd70::GRP.GRUPO = g.code;
    kd70::GRP.DESCRIPCION = g.description;
    Put(Access().GRP);
  }
  for (const DemoUser& u : Users()) {
    const std::optional<std::string> hash = kd70::HashPassword(password);
    if (!hash) {
      throw LoadFailed("no se pudo calcular el resumen de la contraseña");
    }
    Access().USR.Clear();
    kd70::USR.USUARIO = u.user;
    kd70::USR.NOMBRE = u.name;
    kd70::USR.GRUPO = u.group;
    kd70::USR.IDFUSR = u.staff_code;
    // All demo users belong to the first company listed, so the catalogue must hold at least one:
    // front() on an empty vector is undefined.
    kd70::USR.IDCIA = Companies().front().code;
    kd70::USR.CLAVE = *hash;
    kd70::USR.OCULTAARBOL = u.hide_tree;
    kd70::USR.ACTIVO = 1;
    Put(Access().USR);
    ++result.users;
  }
  for (const DemoProcedure& p : Procedures()) {
    Access().PRC.Clear();
    kd70::PRC.APLICACION = kDemoApplication;
    // The name is put in upper case here and likewise in the rights, restrictions and document
    // rows, so they agree however the catalogue spells it. Changing one of them alone would break
    // the match.
    kd70::PRC.PROCEDIMIENTO = rt::upper(p.name);
    kd70::PRC.DESCRIPCION = p.description;
    kd70::PRC.RESTRINGIDO = p.restricted ? "1" : "0";
    Put(Access().PRC);
    // One row per group listed. A group left out of the list gets no row for this procedure,
    // rather than a row with its flags at zero.
    for (const DemoRight& right : p.rights) {
      Access().SPR.Clear();
      kd70::SPR.APLICACION = kDemoApplication;
      kd70::SPR.PROCEDIMIENTO = rt::upper(p.name);
      kd70::SPR.GRUPO = right.group;
      kd70::SPR.ACCESO = 1;
      kd70::SPR.A_ADI = right.add;
      kd70::SPR.A_MOD = right.change;
      kd70::SPR.A_BOR = right.remove;
      kd70::SPR.A_VERONLY = right.view_only;
      Put(Access().SPR);
    }
  }
  for (const DemoRestriction& r : Restrictions()) {
    Access().SCC.Clear();
    kd70::SCC.APLICACION = kDemoApplication;
    kd70::SCC.PROCEDIMIENTO = rt::upper(r.procedure);
    kd70::SCC.CONTROL = r.control;
    kd70::SCC.GRUPO = r.group;
    kd70::SCC.SCCNOEJEC = r.not_executable;
    kd70::SCC.SCCVER = r.view;
    Put(Access().SCC);
  }
}

void LoadSettings(int year) {
  for (const DemoVariable& v : UserVariables()) {
    Access().VSV.Clear();
    kd70::VSV.NOMBRE = v.name;
    kd70::VSV.DESCRIPCION = v.description;
    kd70::VSV.TIPO = "Alfanumerica";
    kd70::VSV.VALOR = v.value;
    Put(Access().VSV);
  }
  Access().VCO.Clear();
  kd70::VCO.APLICACION = kDemoApplication;
  kd70::VCO.VERSION = kDemoVersion;
  kd70::VCO.FECHA = DayOf(year, 1, 2);
  Put(Access().VCO);
  for (const DemoProcedure& p : Procedures()) {
    Access().DCM.Clear();
    std::string document{p.name};
    // The document name also serves as a file name, where Windows does not allow a colon: "A:B"
    // becomes "A_B" and the file "A_B.pdf". PROCEDIMIENTO keeps the colon, so it still matches the
    // procedure's own row.
    std::replace(document.begin(), document.end(), ':', '_');
    kd70::DCM.DOCUMENTO = document;
    kd70::DCM.APLICACION = kDemoApplication;
    kd70::DCM.MODULO = "ZORVA";
    kd70::DCM.PROCEDIMIENTO = rt::upper(p.name);
    kd70::DCM.ARCHIVO = document + ".pdf";
    kd70::DCM.DESCRIPCION = p.description;
    Put(Access().DCM);
  }
}

}  // namespace

bool LoadDemo(const DemoOptions& options, DemoResult& result, std::string& message) {
  // Starts from zero, so a result object used for an earlier load does not add its counts to this
  // one.
  result = DemoResult{};
  sqldb::Error error;
  sqldb::Connection* connection = sqldb::thread_connection(&error);
  if (connection == nullptr) {
    message = "no se pudo abrir la base de datos: " + error.text;
    return false;
  }
  // A query that fails on the first table skips the second, and its error text is kept. The test
  // below relies on `message` being empty on entry, as text left by the caller would be taken for
  // such an error.
  if (HasRows(Access().RSO, message) || HasRows(Access().USR, message)) {
    if (message.empty()) {
      message = "la base de datos ya tiene requerimientos o usuarios; no se cargó la demostración";
    }
    return false;
  }
  // The plain password goes back in the result, because the database receives just its hashes and
  // a made-up one could not be learned otherwise.
  result.password = options.password;
  if (result.password.empty()) {
    result.password = kd70::RandomPassword();
    result.password_made_up = true;
  }
  const int year = options.this_year != 0 ? options.this_year : rt::today().year();
  // Declared outside the try block so that it outlives the catch; each return before commit()
  // drops it uncommitted.
  sqldb::Transaction transaction{*connection, sqldb::TxMode::kWrite};
  if (!transaction.ok()) {
    message = connection->last_error().text;
    return false;
  }
  try {
    LoadCompany();
    LoadStaff();
    LoadClients();
    LoadCatalogs(year);
    LoadRequests(year, result);
    // The first argument is a reference into the second, so LoadSecurity must leave
    // result.password untouched while it hashes.
    LoadSecurity(result.password, result);
    LoadSettings(year);
  } catch (const LoadFailed& failure) {
    // The counters may already be above zero here though no rows are kept, so they mean something
    // only when the function returns true.
    message = failure.what();
    return false;
  }
  if (!transaction.commit()) {
    message = connection->last_error().text;
    return false;
  }
  return true;
}

}  // namespace admin

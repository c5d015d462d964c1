/*
 * Builds the SQL that adds generated staff, clients and contacts, and the expressions by which a
 * generated request names them. Nothing is random: names, codes and cities follow from remainders
 * of the row's number, so equal counts give equal rows. LoadParties runs four INSERT … SELECT
 * statements over a recursive list of numbers whose end is bound. The public code functions apply
 * the same padding and contact rule to a request's number, so both sides need the same BulkParties
 * for the codes to meet.
 */
#include "tools/bulk_parties.h"

#include <algorithm>
#include <initializer_list>

namespace admin {
namespace {

// `number` zero-filled to `width` digits, as SQL both engines run.
std::string Padded(const std::string& number, int width) {
  // At width 4, the number 42 fails < 10, matches < 100 and gets '00' in front. The width must be
  // at least 2, because a CASE without a WHEN is not valid SQL.
  std::string sql = "CASE";
  int limit = 10;
  for (int zeros = width - 1; zeros > 0; --zeros, limit *= 10) {
    sql += " WHEN " + number + " < " + std::to_string(limit) + " THEN '" +
           std::string(static_cast<std::size_t>(zeros), '0') + "'";
  }
  // The parentheses keep an expression such as k % 36 + 1 whole, since || binds tighter than
  // arithmetic in SQLite.
  return sql + " ELSE '' END || (" + number + ")";
}

// Counts powers of ten up to `count`: 4000 gives 4, 10000 gives 5 and 0 gives 1.
int Digits(int count) {
  int digits = 1;
  for (int limit = 10; limit <= count; limit *= 10) {
    ++digits;
  }
  return digits;
}

// One of the texts, chosen by `number` modulo their count.
std::string Pick(const std::string& number, std::initializer_list<const char*> texts) {
  // Remainders start at 0 and rows at 1, so row 1 takes the second text. The texts are quoted
  // unescaped and must hold no apostrophe.
  std::string sql = "CASE (" + number + ") % " + std::to_string(texts.size());
  int index = 0;
  for (const char* text : texts) {
    sql += " WHEN " + std::to_string(index++) + " THEN '" + text + "'";
  }
  return sql + " END";
}

// 14 surnames and 19 given names share no factor, so a combination returns only after 266 rows,
// beyond the 99 staff allowed.
constexpr std::initializer_list<const char*> kSurnames = {
    "Gómez",   "Rodríguez", "Martínez", "López",  "Hernández", "García", "Pérez",
    "Sánchez", "Ramírez",   "Torres",   "Flórez", "Vargas",    "Rojas",  "Castro"};
constexpr std::initializer_list<const char*> kGivenNames = {
    "Ana María", "Carlos", "Lucía",   "Andrés", "Sofía",  "Juan Pablo", "Valentina",
    "Diego",     "Camila", "Mateo",   "Isabel", "Felipe", "Daniela",    "Santiago",
    "Laura",     "Jorge",  "Natalia", "Óscar",  "Paula"};
constexpr std::initializer_list<const char*> kRoles = {"Analista", "Desarrollador", "Recepcionista",
                                                       "Consultor", "Coordinador de Soporte"};
constexpr std::initializer_list<const char*> kUnits = {"Soporte", "Desarrollo", "Recepción",
                                                       "Consultoría", "Calidad"};
// 13 trades and 11 places give 143 pairs before they repeat; clients 1 and 144 even share the
// whole name, so only the code identifies a client.
constexpr std::initializer_list<const char*> kTrades = {
    "Distribuidora", "Ferretería", "Clínica",         "Colegio",     "Transportes",
    "Panadería",     "Droguería",  "Constructora",    "Laboratorio", "Almacén",
    "Cooperativa",   "Hotel",      "Comercializadora"};
constexpr std::initializer_list<const char*> kPlaces = {
    "Andina",    "del Sur", "El Poblado", "La Estrella", "San Rafael", "Nuevo Horizonte",
    "del Valle", "Central", "La Sabana",  "del Caribe",  "Los Andes"};
constexpr std::initializer_list<const char*> kForms = {"S.A.", "S.A.S.", "Ltda.", "y Cía."};
constexpr std::initializer_list<const char*> kCities = {
    "Bogotá", "Medellín", "Cali", "Barranquilla", "Bucaramanga", "Pereira", "Manizales"};

std::string StaffCode(const std::string& k) {
  return "'E' || " + Padded(k, 2);
}

// The width follows the client count: 4,000 clients start at C0001, 12,000 at C00001, which NOT
// EXISTS treats as a different client.
std::string ClientCodeOf(const BulkParties& parties, const std::string& k) {
  return "'C' || " + Padded(k, std::max(4, Digits(parties.clients)));
}

// "WITH RECURSIVE n(k) AS (1 … ?)": the numbers from 1 to a bound count.
constexpr const char* kNumbers =
    "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < CAST(? AS "
    "INTEGER)) ";

// The two surnames always differ: their indexes are 4k + 3 apart, an odd number and so no multiple
// of 14.
std::string EmployeeInsert() {
  const std::string code = StaffCode("k");
  return std::string{kNumbers} +
         "INSERT INTO EMP (IDEMPLEADO, APELLIDO, NOMBRE, EMAIL, CARGO) SELECT " + code + ", " +
         Pick("k", kSurnames) + " || ' ' || " + Pick("k * 5 + 3", kSurnames) + ", " +
         Pick("k", kGivenNames) + ", 'soporte' || k || '@korvex.example', " + Pick("k", kRoles) +
         " FROM n WHERE NOT EXISTS (SELECT 1 FROM EMP WHERE IDEMPLEADO = " + code + ")";
}

// Uses the formulas of EmployeeInsert for code, names and e-mail, so that a code means the same
// person in both tables.
std::string StaffMemberInsert() {
  const std::string code = StaffCode("k");
  return std::string{kNumbers} +
         "INSERT INTO FUN (IDFUNCIONARIO, IDDEPENDENCIA, APELLIDOS, NOMBRES, EMAIL) SELECT " +
         code + ", " + Pick("k", kUnits) + ", " + Pick("k", kSurnames) + " || ' ' || " +
         Pick("k * 5 + 3", kSurnames) + ", " + Pick("k", kGivenNames) +
         ", 'soporte' || k || '@korvex.example' FROM n WHERE NOT EXISTS (SELECT 1 FROM FUN "
         "WHERE IDFUNCIONARIO = " +
         code + ")";
}

// One in seven clients has no e-mail of its own.
std::string ClientInsert(const BulkParties& parties) {
  // Client 20 gets trade 7, place 20 / 13 = 1 and form 20 / 7 = 2. City and missing e-mail both
  // depend on k % 7, so the clients without one are all in the first city.
  const std::string code = ClientCodeOf(parties, "k");
  return std::string{kNumbers} +
         "INSERT INTO PRO (IDTERCERO, RAZONSOCIAL, NIT, EMAIL, TELEFONO, DIRECCION, CIUDAD) "
         "SELECT " +
         code + ", " + Pick("k", kTrades) + " || ' ' || " + Pick("k / 13", kPlaces) +
         " || ' ' || " + Pick("k / 7", kForms) + ", '900.' || (100000 + k) || '-' || (k % 10), " +
         "CASE WHEN k % 7 = 0 THEN '' ELSE 'contacto' || k || '@cliente.example' END, '601 ' || "
         "(2000000 + k), 'Calle ' || (k % 120 + 1) || ' # ' || (k % 90 + 1) || '-' || (k % 50 + "
         "1), " +
         Pick("k", kCities) +
         " FROM n WHERE NOT EXISTS (SELECT 1 FROM PRO WHERE IDTERCERO = " + code + ")";
}

// Client k has k % 3 + 1 contacts; one in five has no e-mail.
std::string ContactInsert(const BulkParties& parties) {
  // Client 2 gets 2 % 3 + 1 = 3 contacts. ContactCode repeats this rule, so a change here must be
  // made there too.
  const std::string client = ClientCodeOf(parties, "n.k");
  const std::string contact = Padded("c.j", 2);
  return "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < CAST(? AS "
         "INTEGER)), c(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM c WHERE j < 3) "
         "INSERT INTO PROT (IDTERCERO, IDCONTACTO, NOMBRE, EMAIL, TELEFONO, CARGO) SELECT " +
         client + ", " + contact + ", " + Pick("n.k + c.j", kGivenNames) + " || ' ' || " +
         Pick("n.k * 3 + c.j", kSurnames) +
         ", CASE WHEN (n.k + c.j) % 5 = 0 THEN '' ELSE 'persona' || c.j || '.' || n.k || "
         "'@cliente.example' END, '300 ' || (1000000 + n.k * 3 + c.j), " +
         Pick("n.k + c.j", kRoles) +
         " FROM n CROSS JOIN c WHERE c.j <= n.k % 3 + 1 AND NOT EXISTS (SELECT 1 FROM PROT "
         "WHERE IDTERCERO = " +
         client + " AND IDCONTACTO = " + contact + ")";
}

bool Insert(sqldb::Connection& connection, const std::string& sql, int count,
            std::string& message) {
  auto statement = connection.prepare(sql);
  if (!statement) {
    message = connection.last_error().text;
    return false;
  }
  statement->bind_int(1, count);
  if (statement->step() == sqldb::StepResult::kError) {
    message = statement->error().text;
    return false;
  }
  return true;
}

}  // namespace

// With 36 staff, request 6 gives 42 % 36 + 1, E07. As 7 and 36 share no factor, 36 requests in a
// row reach 36 reviewers; with 35 staff only five would be reached.
std::string ReviewerCode(const BulkParties& parties, const std::string& i) {
  return StaffCode("(" + i + ") * 7 % " + std::to_string(parties.staff) + " + 1");
}

// The first four staff members receive the requests.
std::string ReceiverCode(const BulkParties& parties, const std::string& i) {
  // The minimum keeps the code among existing staff when there are fewer than four.
  return StaffCode("(" + i + ") % " + std::to_string(std::min(parties.staff, 4)) + " + 1");
}

std::string ClientCode(const BulkParties& parties, const std::string& i) {
  return ClientCodeOf(parties, "(" + i + ") % " + std::to_string(parties.clients) + " + 1");
}

// Each further round over the clients moves on to the client's next contact. With 4,000 clients,
// request 8001 is for client 2 in round 2, giving 2 % 3 + 1, contact 03; round 3 returns to 01.
std::string ContactCode(const BulkParties& parties, const std::string& i) {
  const std::string clients = std::to_string(parties.clients);
  const std::string client = "((" + i + ") % " + clients + " + 1)";
  return Padded("(" + i + ") / " + clients + " % (" + client + " % 3 + 1) + 1", 2);
}

// Stops at the first failing statement and leaves the rows already added for the caller's
// transaction to undo.
bool LoadParties(sqldb::Connection& connection, const BulkParties& parties, std::string& message) {
  return Insert(connection, EmployeeInsert(), parties.staff, message) &&
         Insert(connection, StaffMemberInsert(), parties.staff, message) &&
         Insert(connection, ClientInsert(parties), parties.clients, message) &&
         Insert(connection, ContactInsert(parties), parties.clients, message);
}

}  // namespace admin

/*
 * Carries the demo's rows from the catalogue to the loader as plain records, one accessor per
 * list. The text fields are string views, so the characters they point at must outlive the load;
 * literals do. Records name one another by code, as a contact names its client, and nothing here
 * checks that such a code exists. Dates are kept as a number of years back plus month and day, so
 * the data set ages with the year it is loaded for.
 */
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "build_version.h"

// The content of the demo data set: a small support desk in a Spanish-speaking
// country, with a reviewer and a client for every state a request can be in.
namespace admin {

inline constexpr std::string_view kDemoApplication = "ZORVA";
// The installation's version the demo records: the build's own.
inline constexpr std::string_view kDemoVersion = build::kVersion;

struct DemoCompany {
  std::string_view code, name, nit, email;
  int32_t initial_state, initial_priority;
};
struct DemoPerson {
  std::string_view code, surname, name, email, role;
};
struct DemoClient {
  std::string_view code, name, nit, email, phone, address, city;
};
struct DemoContact {
  std::string_view client, code, name, email, phone, role;
};
struct DemoSupportType {
  std::string_view code, description, suffix;
};
struct DemoApplication {
  std::string_view code, name, version, help;
};
// A modification, update or proposal; `state` is the version of an update.
struct DemoWork {
  // For a proposal, `person` holds the client's code, and the loader reads `value` for proposals
  // alone.
  std::string_view code, application, description, person, state;
  // Subtracted from the load year: 1 with a load year of 2024 gives 2023.
  int years_ago;
  unsigned month, day;
  int32_t value;
};
struct DemoFile {
  std::string_view application, file, version, target;
};
struct DemoProcess {
  std::string_view code, description, command, application;
};
struct DemoResponse {
  // A `state` of "1" in at least one response makes the loader mark the whole request closed.
  std::string_view solver, solution, reference, state, conclusion, user;
  int32_t minutes;
  bool private_note;
};
struct DemoAttachment {
  // Position of the response within its request, counted from 1: 2 is the second one listed.
  int32_t response;
  std::string_view file, original;
};
struct DemoRequest {
  int years_ago;
  unsigned month, day;
  // Response n is stamped n hours later, so `hour` plus the number of responses must stay at 23 or
  // below.
  int hour, minute;
  std::string_view client, contact, support_type, receiver, reviewer, application, description;
  int32_t state, priority;
  std::vector<DemoResponse> responses;
  std::vector<DemoAttachment> attachments;
};
struct DemoGroup {
  std::string_view code, description;
};
struct DemoUser {
  std::string_view user, name, group, staff_code, hide_tree;
};
struct DemoRight {
  std::string_view group;
  uint8_t add, change, remove, view_only;
};
struct DemoProcedure {
  std::string_view name, description;
  bool restricted;
  std::vector<DemoRight> rights;
};
struct DemoRestriction {
  std::string_view procedure, control, group, not_executable, view;
};
struct DemoVariable {
  std::string_view name, description, value;
};

const std::vector<DemoCompany>& Companies();
const std::vector<DemoPerson>& Employees();
const std::vector<DemoPerson>& StaffMembers();
const std::vector<DemoClient>& Clients();
const std::vector<DemoContact>& Contacts();
const std::vector<DemoSupportType>& SupportTypes();
const std::vector<DemoApplication>& Applications();
const std::vector<DemoWork>& Modifications();
const std::vector<DemoWork>& Updates();
const std::vector<DemoWork>& Proposals();
const std::vector<DemoFile>& InstalledFiles();
const std::vector<DemoProcess>& UserProcesses();
const std::vector<DemoRequest>& Requests();
const std::vector<DemoGroup>& Groups();
const std::vector<DemoUser>& Users();
const std::vector<DemoProcedure>& Procedures();
const std::vector<DemoRestriction>& Restrictions();
const std::vector<DemoVariable>& UserVariables();

}  // namespace admin

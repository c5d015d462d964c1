#pragma once

#include <string>

namespace admin {

struct DemoOptions {
  // The demo users' password; empty makes one up (and says so in the result).
  std::string password;
  int this_year = 0;
};

struct DemoResult {
  std::string password;
  bool password_made_up = false;
  int requests = 0;
  int responses = 0;
  int users = 0;
};

// Loads the small demo data set of a support desk into this thread's
// database (whose schema must exist), in one transaction: a company, staff,
// clients with contacts, support types, applications, requests and
// responses in every state, users with groups and rights, and the user
// variables. Refused (nothing written) when the database already holds
// requests or users. False with `message` on failure.
bool LoadDemo(const DemoOptions& options, DemoResult& result, std::string& message);

}  // namespace admin

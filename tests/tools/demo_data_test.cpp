#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "build_version.h"
#include "suite/kd70/files.h"
#include "suite/kd70/globals.h"
#include "suite/kd70/password.h"
#include "suite/kd70/schema.h"
#include "suite/kd70/sign_in.h"
#include "tests/suite/kd70/desk_database_test.h"
#include "tests/support/db/engine_test.h"
#include "tools/demo_data.h"
#include "tools/user_password.h"

namespace {

using kd70::Access;

class DemoData : public kd70_test::DeskDatabaseTest {};

TEST_P(DemoData, LoadsADeskWhoseUsersSignInWithTheGivenPasswordOnly) {
  admin::DemoOptions options;
  options.password = "clave-de-prueba";
  options.this_year = 2026;
  admin::DemoResult result;
  std::string message;
  ASSERT_TRUE(admin::LoadDemo(options, result, message)) << message;
  EXPECT_FALSE(result.password_made_up);
  EXPECT_EQ(result.users, 3);

  Access().USR.Clear();
  kd70::USR.USUARIO = "soporte";
  ASSERT_EQ(Access().USR.Fetch("USR:USRLLAVE"), data::Level::kBenign);
  EXPECT_EQ(kd70::USR.CLAVE.str().find("clave-de-prueba"), std::string::npos);
  EXPECT_TRUE(kd70::VerifyPassword(kd70::USR.CLAVE.str(), "clave-de-prueba"));
  EXPECT_EQ(kd70::USR.GRUPO, "SOP");

  // The company primes new requests; every response state is present.
  Access().CIA.Clear();
  kd70::CIA.IDCIA = kd70::USR.IDCIA;
  ASSERT_EQ(Access().CIA.Fetch("CIA:CIALLAVE"), data::Level::kBenign);
  EXPECT_GT(kd70::CIA.ESTADOINICIAL, 0);
  EXPECT_GT(kd70::CIA.PRIORIDADINICIAL, 0);
  for (const char* state : {"0", "1", "2", "3"}) {
    SCOPED_TRACE(state);
    EXPECT_GT(Count(std::string{"SELECT COUNT(*) FROM RSOS WHERE INDDEFINTIVA = '"} + state + "'"),
              0);
  }
  EXPECT_GT(Count("SELECT COUNT(*) FROM RSO A WHERE  YEAR(A.FECHACCIDENTE) >= 2026 AND  NOT "
                  "EXISTS( SELECT 1 FROM RSOS WHERE RSOS.INDDEFINTIVA = 1 AND CODACCIDENTE = "
                  "A.CODACCIDENTE )"),
            0);
  EXPECT_GT(Count("SELECT COUNT(*) FROM PROT WHERE EMAIL = ''"), 0)
      << "some contacts fall back on the client's address";
  EXPECT_GT(Count("SELECT COUNT(*) FROM TSP WHERE SUFIJO = 'doc'"), 0);
  EXPECT_GT(Count("SELECT COUNT(*) FROM SPR WHERE PROCEDIMIENTO = 'ZORVA:BRWRSO'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM VSV"), 8);

  // A second load would mix two desks: refused, nothing added.
  const int64_t requests = Count("SELECT COUNT(*) FROM RSO");
  EXPECT_FALSE(admin::LoadDemo(options, result, message));
  EXPECT_NE(message, "");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM RSO"), requests);
}

// One password for the three users, yet three salts: hashes that match
// would tell whoever reads one that the others share its password.
TEST_P(DemoData, EachUserHashesTheSharedPasswordWithASaltOfItsOwn) {
  admin::DemoOptions options;
  options.password = "clave-de-prueba";
  admin::DemoResult result;
  std::string message;
  ASSERT_TRUE(admin::LoadDemo(options, result, message)) << message;
  std::set<std::string> hashes;
  std::set<std::string> salts;
  for (const char* user : {"admin", "soporte", "consulta"}) {
    SCOPED_TRACE(user);
    Access().USR.Clear();
    kd70::USR.USUARIO = user;
    ASSERT_EQ(Access().USR.Fetch("USR:USRLLAVE"), data::Level::kBenign);
    const std::string hash = kd70::USR.CLAVE.str();
    EXPECT_TRUE(kd70::VerifyPassword(hash, "clave-de-prueba"));
    hashes.insert(hash);
    // "$argon2id$v=19$m=…,t=…,p=…$<salt>$<hash>"
    const std::size_t salt_end = hash.rfind('$');
    ASSERT_NE(salt_end, std::string::npos);
    const std::size_t salt_start = hash.rfind('$', salt_end - 1);
    ASSERT_NE(salt_start, std::string::npos);
    salts.insert(hash.substr(salt_start + 1, salt_end - salt_start - 1));
  }
  EXPECT_EQ(hashes.size(), 3u);
  EXPECT_EQ(salts.size(), 3u);
}

TEST_P(DemoData, WithoutAPasswordOneIsMadeUpAndHashed) {
  admin::DemoOptions options;
  admin::DemoResult result;
  std::string message;
  ASSERT_TRUE(admin::LoadDemo(options, result, message)) << message;
  EXPECT_TRUE(result.password_made_up);
  EXPECT_GE(result.password.size(), 12u);
  Access().USR.Clear();
  kd70::USR.USUARIO = "admin";
  ASSERT_EQ(Access().USR.Fetch("USR:USRLLAVE"), data::Level::kBenign);
  EXPECT_TRUE(kd70::VerifyPassword(kd70::USR.CLAVE.str(), result.password));
}

TEST_P(DemoData, ADemoUserSignsInAndTheGlobalsTakeTheirProfile) {
  admin::DemoOptions options;
  options.password = "clave-de-prueba";
  admin::DemoResult result;
  std::string message;
  ASSERT_TRUE(admin::LoadDemo(options, result, message)) << message;

  kd70::VLX.GRUPO = "XXXX";
  struct Case {
    const char* user;
    const char* password;
    kd70::SignInResult expected;
  };
  const std::vector<Case> refused = {
      {"soporte", "clave-de-prueb", kd70::SignInResult::kWrongPassword},
      {"soporte", "", kd70::SignInResult::kWrongPassword},
      {"nadie", "clave-de-prueba", kd70::SignInResult::kUnknownUser},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.user);
    EXPECT_EQ(kd70::SignIn(c.user, c.password, "ZORVA"), c.expected);
    EXPECT_EQ(kd70::VLX.GRUPO.str(), "XXXX") << "a refused sign-in changes nothing";
  }
  kd70::VLX.A_ADI = 1;
  ASSERT_EQ(kd70::SignIn("soporte", "clave-de-prueba", "ZORVA"), kd70::SignInResult::kSignedIn);
  EXPECT_EQ(kd70::VLX.USUARIO.str(), "soporte");
  EXPECT_EQ(kd70::VLX.GRUPO.str(), "SOP");
  EXPECT_EQ(kd70::VLX.IDFUSR.str(), "E02");
  EXPECT_EQ(kd70::VLX.OCULTAARBOL.str(), "1");
  EXPECT_EQ(kd70::VLX.APLICACION.str(), "ZORVA");
  EXPECT_EQ(kd70::VLX.CNFOPCION.str(), build::kVersion) << "the build's version, as everywhere";
  EXPECT_EQ(kd70::GLO.CIAUSR.str(), "KORVEX");
  EXPECT_EQ(kd70::VLX.A_ADI.load(), 0);

  ASSERT_TRUE(admin::SetPassword("soporte", "otra clave", message)) << message;
  EXPECT_EQ(kd70::SignIn("soporte", "clave-de-prueba", "ZORVA"),
            kd70::SignInResult::kWrongPassword);
  EXPECT_EQ(kd70::SignIn("soporte", "otra clave", "ZORVA"), kd70::SignInResult::kSignedIn);
  EXPECT_FALSE(admin::SetPassword("nadie", "x", message));
  EXPECT_NE(message.find("nadie"), std::string::npos);
}

ZORVA_ON_BOTH_ENGINES(DemoData);

}  // namespace

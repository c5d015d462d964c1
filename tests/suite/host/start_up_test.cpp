// The host's start as its user meets it: the sign-in opens at once while the
// real module's INIT prepares the database on a thread of its own; a try made
// meanwhile is checked once the database is ready; a start that fails is a
// stop box naming its cause, the sign-in says it and Aceptar tries again, or
// the user ends the program there.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/runtime/headless_driver.h"
#include "platform/sql/thread_connection.h"
#include "suite/host/host_services.h"
#include "suite/host/module_library.h"
#include "suite/host/session.h"
#include "suite/host/sign_in_window.h"
#include "suite/host/start_up.h"
#include "suite/kd70/password.h"
#include "suite/kd70/schema.h"
#include "tests/support/db/engine_test.h"

namespace {

namespace si = host::sign_in;

// The host's pieces for one start: the module, the session, the start-up and
// the sign-in window on the headless driver.
class HostStart {
 public:
  explicit HostStart(const std::filesystem::path& folder) : services_(folder / "zorva.ini") {
    std::string error;
    module_ = host::ModuleLibrary::Open(ZORVA_TEST_MODULE, error);
    EXPECT_TRUE(module_) << error;
    session_ = std::make_unique<host::Session>(*module_, services_);
    start_up_ = std::make_unique<host::StartUp>(*session_);
  }
  ~HostStart() {
    driver_.reset();
    session_->End(std::chrono::seconds(10));
    start_up_.reset();
    session_.reset();
  }

  rt::HeadlessDriver& driver() { return *driver_; }
  host::StartUp& start_up() { return *start_up_; }

  // Opens the sign-in and begins the preparation beside it (the sign-in
  // first, so a box answered at once finds it open).
  void Begin() {
    thread_ = driver_->start([this] { *outcome_ = host::SignInWindow("ZORVA", start_up_.get()); });
    rt::Driven<rt::WindowId> window = driver_->wait_window(thread_);
    ASSERT_TRUE(window) << window.error();
    window_ = *window;
    ASSERT_TRUE(start_up_->Begin());
  }

  void Try(const std::string& user, const std::string& password) {
    ASSERT_TRUE(driver_->type(window_, si::kUser, user));
    ASSERT_TRUE(driver_->type(window_, si::kPassword, password));
    ASSERT_TRUE(driver_->press(window_, si::kAccept));
  }

  std::string Said() {
    rt::Driven<rt::ControlState> message = driver_->control(window_, si::kMessage);
    return message ? message->text : std::string{};
  }

  // Waits until the sign-in says something `wanted` accepts; what it said last.
  std::string WaitSaid(const std::function<bool(const std::string&)>& wanted) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string said = Said();
    while (!wanted(said) && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      said = Said();
    }
    return said;
  }

  host::SignInOutcome Finished() {
    const rt::DriveResult ended = driver_->wait_thread_end(thread_);
    EXPECT_TRUE(ended) << ended.error();
    return *outcome_;
  }

  // The texts of the stop boxes shown so far.
  std::vector<std::string> StopBoxes() const {
    std::vector<std::string> texts;
    for (const rt::ShownDialog& shown : driver_->dialogs()) {
      if (const auto* stop = std::get_if<rt::StopBoxRequest>(&shown.dialog)) {
        texts.push_back(stop->text);
      }
    }
    return texts;
  }

 private:
  std::unique_ptr<rt::HeadlessDriver> driver_ = std::make_unique<rt::HeadlessDriver>();
  host::HostServices services_;
  std::unique_ptr<host::ModuleLibrary> module_;
  std::unique_ptr<host::Session> session_;
  std::unique_ptr<host::StartUp> start_up_;
  rt::ThreadNumber thread_ = 0;
  rt::WindowId window_ = 0;
  std::shared_ptr<host::SignInOutcome> outcome_ = std::make_shared<host::SignInOutcome>();
};

std::filesystem::path ScratchFolder() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("zorva-start-up-" + std::to_string(::getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

class StartUpTest : public testdb::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    ASSERT_TRUE(rt::claim_thread_one());
    folder_ = ScratchFolder();
    std::string message;
    ASSERT_TRUE(kd70::EnsureSchema(connection(), 2026, message)) << message;
    const std::optional<std::string> hash = kd70::HashPassword("clave-correcta");
    ASSERT_TRUE(hash);
    exec(
        "INSERT INTO USR (USUARIO, NOMBRE, GRUPO, IDFUSR, IDCIA, CLAVE, OCULTAARBOL, ACTIVO) "
        "VALUES ('ana', 'Ana', 'ADM', 'E01', 'KORVEX', '" +
        *hash + "', '0', 1)");
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    EngineTest::TearDown();
  }

  std::filesystem::path folder_;
};

TEST_P(StartUpTest, ATryMadeWhileTheDatabaseIsPreparedIsCheckedOnceItIsReady) {
  // Another program holds the schema check back, as a long renewal would.
  sqldb::Error error;
  std::unique_ptr<sqldb::Connection> other = sqldb::open(setting(), error);
  ASSERT_TRUE(other) << error.text;
  ASSERT_TRUE(other->begin(sqldb::TxMode::kWrite)) << other->last_error().text;
  if (on_postgres()) {
    ASSERT_TRUE(other->execute("LOCK TABLE ZORVA_SCHEMA IN ACCESS EXCLUSIVE MODE"));
  }

  HostStart host{folder_};
  ASSERT_NO_FATAL_FAILURE(host.Begin());
  EXPECT_EQ(host.start_up().state(), host::StartUp::State::kPreparing)
      << "the sign-in is up before the database is";
  EXPECT_EQ(host.Said(), "");
  ASSERT_NO_FATAL_FAILURE(host.Try("ana", "clave-correcta"));
  EXPECT_EQ(host.Said(), si::kPreparing);

  ASSERT_TRUE(other->commit()) << other->last_error().text;
  const host::SignInOutcome outcome = host.Finished();
  EXPECT_TRUE(outcome.signed_in);
  EXPECT_EQ(outcome.user, "ana");
  EXPECT_TRUE(host.StopBoxes().empty());
}

ZORVA_ON_BOTH_ENGINES(StartUpTest);

// A database that cannot be opened, and what the user reads of it.
struct Unreachable {
  const char* name;
  std::string setting;  // under the test's folder when relative
  std::string cause;
};

void PrintTo(const Unreachable& unreachable, std::ostream* out) {
  *out << unreachable.name;
}

class FailedStartTest : public ::testing::TestWithParam<Unreachable> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rt::claim_thread_one());
    folder_ = ScratchFolder();
    const std::string setting = GetParam().setting;
    target_ = setting.starts_with("host=") ? setting : (folder_ / setting).string();
    sqldb::set_database(target_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Cause() const {
    std::string cause = GetParam().cause;
    if (const std::size_t at = cause.find("{folder}"); at != std::string::npos) {
      cause.replace(at, 8, folder_.string());
    }
    return cause;
  }

  std::filesystem::path folder_;
  std::string target_;
};

TEST_P(FailedStartTest, TheStopBoxNamesTheCauseTheSignInSaysItAndAceptarTriesAgain) {
  HostStart host{folder_};
  host.driver().answer_next_stop(rt::StopChoice::kGoOn);
  ASSERT_NO_FATAL_FAILURE(host.Begin());
  const std::string said = host.WaitSaid([](const std::string& s) { return !s.empty(); });
  EXPECT_EQ(said, si::kNotPrepared + Cause() + si::kTryAgain);
  ASSERT_EQ(host.StopBoxes().size(), 1u);
  EXPECT_EQ(host.StopBoxes()[0],
            "Inicio del Sistema de Soporte: No se puede abrir la base de "
            "datos: " +
                Cause());

  // Going on, the user tries again; the box comes again with the cause.
  host.driver().answer_next_stop(rt::StopChoice::kGoOn);
  ASSERT_NO_FATAL_FAILURE(host.Try("ana", "clave-correcta"));
  const std::string again =
      host.WaitSaid([](const std::string& s) { return s.starts_with(si::kNotPrepared); });
  EXPECT_EQ(again, si::kNotPrepared + Cause() + si::kTryAgain);
  EXPECT_EQ(host.StopBoxes().size(), 2u);
  EXPECT_FALSE(host.driver().halted());
}

TEST_P(FailedStartTest, EndingTheProgramAtTheStopBoxClosesTheSignIn) {
  HostStart host{folder_};
  host.driver().answer_next_stop(rt::StopChoice::kEndApplication);
  ASSERT_NO_FATAL_FAILURE(host.Begin());
  EXPECT_FALSE(host.Finished().signed_in);
  EXPECT_EQ(host.driver().halted(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, FailedStartTest,
    ::testing::Values(Unreachable{"MissingFolder", "sin-carpeta/zorva.db",
                                  "No existe la carpeta {folder}/sin-carpeta de la base de datos"},
                      Unreachable{"ServerNotAnswering",
                                  "host=127.0.0.1 port=1 dbname=zorva connect_timeout=5",
                                  "El servidor PostgreSQL no responde en 127.0.0.1:1"}),
    [](const ::testing::TestParamInfo<Unreachable>& info) { return std::string{info.param.name}; });

// After a failed start the user may mend the cause and sign in without
// leaving the program.
TEST(FailedStart, OnceTheFolderIsThereAceptarOpensTheDatabaseAndChecksTheTry) {
  ASSERT_TRUE(rt::claim_thread_one());
  const std::filesystem::path folder = ScratchFolder();
  sqldb::set_database((folder / "nueva" / "zorva.db").string());
  {
    HostStart host{folder};
    host.driver().answer_next_stop(rt::StopChoice::kGoOn);
    ASSERT_NO_FATAL_FAILURE(host.Begin());
    host.WaitSaid([](const std::string& s) { return !s.empty(); });
    ASSERT_EQ(host.start_up().state(), host::StartUp::State::kFailed);

    std::filesystem::create_directories(folder / "nueva");
    ASSERT_NO_FATAL_FAILURE(host.Try("ana", "clave"));
    // A new database: its schema and year indexes are made (the sign-in says
    // so meanwhile), and nobody is in it yet.
    EXPECT_EQ(host.WaitSaid([](const std::string& s) { return s == si::kWrongPassword; }),
              si::kWrongPassword);
    EXPECT_EQ(host.start_up().state(), host::StartUp::State::kReady);
    EXPECT_EQ(host.StopBoxes().size(), 1u);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

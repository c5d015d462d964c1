#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// When a suite's SetUpTestSuite fails, GoogleTest goes on to print each of its
// tests as "[  SKIPPED ]" and CTest, which takes that line for a deliberate
// skip, reports nothing wrong. This listener ends the program with a failure
// at the first such test instead, before any skip is printed.
class FailedSuiteSetUp : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& test) override {
    const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    if (suite == nullptr || !suite->ad_hoc_test_result().Failed())
      return;
    std::printf("[  FAILED  ] %s.%s: the set-up of its test suite failed (above)\n",
                test.test_suite_name(), test.name());
    std::fflush(stdout);
    std::_Exit(1);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FailedSuiteSetUp);
  return RUN_ALL_TESTS();
}

#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/appkit/browse_tables.h"
#include "tests/support/db/engine_test.h"

namespace browsetest {

// A scratch database on each engine holding the two tables, empty.
class TablesTest : public testdb::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
      return;
    }
    std::string message;
    ASSERT_TRUE(create_schema(connection(), message)) << message;
  }
  // True when a test's own setting up is to stop.
  bool Stopped() { return IsSkipped() || HasFatalFailure(); }
};

}  // namespace browsetest

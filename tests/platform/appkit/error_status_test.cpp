/*
 * Checks the stack of procedure names on its own: the last name pushed is the current one, an
 * empty stack reads as "", and popping it leaves the depth at 0.
 */
#include "platform/appkit/error_status.h"

#include <gtest/gtest.h>

namespace appkit {
namespace {

TEST(ErrorStatus, NamesStackAndPopBackToThePreviousProcedure) {
  ErrorStatusClass status;
  EXPECT_EQ(status.Procedure(), "");
  status.PushProcedure("zorva:BrwRSO");
  status.PushProcedure("zorva:FrmRSO");
  EXPECT_EQ(status.Procedure(), "zorva:FrmRSO");
  status.PopProcedure();
  EXPECT_EQ(status.Procedure(), "zorva:BrwRSO");
  status.PopProcedure();
  status.PopProcedure();  // one pop too many is harmless
  EXPECT_EQ(status.Procedure(), "");
  EXPECT_EQ(status.Depth(), 0u);
}

}  // namespace
}  // namespace appkit

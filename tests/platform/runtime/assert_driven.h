#pragma once

#include <gtest/gtest.h>

// Stops the test when a driver step failed, showing why.
#define ASSERT_DRIVEN(step)                       \
  do {                                            \
    auto driven_ = (step);                        \
    ASSERT_TRUE(driven_.ok()) << driven_.error(); \
  } while (false)

/*
 * Exercises password hashing and password generation through their public functions alone, with no
 * database: one hash is checked against right, wrong, empty and malformed input, then twenty
 * generated passwords are compared.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "suite/kd70/password.h"

namespace {

TEST(Kd70Password, OnlyTheHashIsKeptAndOnlyThePasswordMatchesIt) {
  const std::string password = "Contraseña segura 1";
  const auto hash = kd70::HashPassword(password);
  ASSERT_TRUE(hash.has_value());
  EXPECT_EQ(hash->find(password), std::string::npos);
  EXPECT_LE(hash->size(), 128u) << "fits USR:CLAVE";
  EXPECT_TRUE(kd70::VerifyPassword(*hash, password));
  EXPECT_FALSE(kd70::VerifyPassword(*hash, "Contraseña segura 2"));
  EXPECT_FALSE(kd70::VerifyPassword(*hash, ""));
  EXPECT_FALSE(kd70::VerifyPassword("", password));
  EXPECT_FALSE(kd70::VerifyPassword("no es un resumen", password));
  EXPECT_NE(kd70::HashPassword(password), hash) << "salted: the same password hashes anew";
}

TEST(Kd70Password, MadeUpPasswordsDiffer) {
  // A set drops repeats, so twenty entries at the end mean that no two generated passwords were
  // equal.
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string password = kd70::RandomPassword();
    EXPECT_EQ(password.size(), 16u);
    seen.insert(password);
  }
  EXPECT_EQ(seen.size(), 20u);
}

}  // namespace

/*
 * Hashes, checks and generates sign-in passwords through libsodium. Each entry point first calls
 * Ready, and without the library none of them yields a hash, a match or a password.
 */
#include "suite/kd70/password.h"

#include <sodium.h>

#include <cstdlib>

namespace kd70 {
namespace {

// The static runs sodium_init once, even when threads race here, and keeps a failure for good; 1
// means already initialised, hence >= 0.
bool Ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

std::optional<std::string> HashPassword(std::string_view password) {
  if (!Ready()) {
    return std::nullopt;
  }
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    return std::nullopt;
  }
  return std::string{hash};
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
  // crypto_pwhash_STRBYTES counts the terminating NUL, so a valid hash text is always shorter.
  if (!Ready() || hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) {
    return false;
  }
  std::string text{hash};  // the library wants it NUL-terminated
  return crypto_pwhash_str_verify(text.c_str(), password.data(), password.size()) == 0;
}

std::string RandomPassword(std::size_t length) {
  static constexpr std::string_view kAlphabet =
      "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
  if (!Ready()) {
    std::abort();  // no source of randomness: no password is better than a guessable one
  }
  std::string password;
  for (std::size_t i = 0; i < length; ++i) {
    // randombytes_uniform gives each character equal odds, which a plain remainder would not.
    password += kAlphabet[randombytes_uniform(static_cast<uint32_t>(kAlphabet.size()))];
  }
  return password;
}

}  // namespace kd70

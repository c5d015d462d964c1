/*
 * Lets scripts read and set sign-in globals by name. Named finds the global and returns a pair of
 * functions bound to it, which SetSignInGlobal and SignInGlobal then call.
 */
#include "suite/host/drive/sign_in_globals.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/runtime/text.h"
#include "suite/kd70/globals.h"

namespace host::drive {
namespace {

struct Access {
  std::function<void(std::string_view)> set;  // empty for a flag
  std::function<std::string()> get;
};

// The functions hold a reference to the global, so a read gives its value at the time of the call.
template <std::size_t N>
Access Text(kd70::SharedText<N>& text) {
  return {[&text](std::string_view value) { text = value; },
          [&text] { return std::string{rt::clip(text.str())}; }};
}

// Leaves `set` empty, which makes flags read-only here. std::to_string gives the number, such as
// "1", not a character.
Access Flag(std::atomic<std::uint8_t>& flag) {
  return {{}, [&flag] { return std::to_string(flag.load()); }};
}

std::optional<Access> Named(std::string name) {
  // Brings a name to the table's spelling: "vlx:proceso" becomes "VLX.PROCESO".
  for (char& c : name) {
    if (c == ':') {
      c = '.';
    }
  }
  name = rt::upper(name);
  const std::pair<const char*, Access> globals[] = {
      {"VLX.USUARIO", Text(kd70::VLX.USUARIO)},
      {"VLX.IDFUSR", Text(kd70::VLX.IDFUSR)},
      {"VLX.APLICACION", Text(kd70::VLX.APLICACION)},
      {"VLX.GRUPO", Text(kd70::VLX.GRUPO)},
      {"VLX.PROCESO", Text(kd70::VLX.PROCESO)},
      {"VLX.CNFOPCION", Text(kd70::VLX.CNFOPCION)},
      {"VLX.OCULTAARBOL", Text(kd70::VLX.OCULTAARBOL)},
      {"VLX.A_ADI", Flag(kd70::VLX.A_ADI)},
      {"VLX.A_MOD", Flag(kd70::VLX.A_MOD)},
      {"VLX.A_BOR", Flag(kd70::VLX.A_BOR)},
      {"VLX.A_VERONLY", Flag(kd70::VLX.A_VERONLY)},
      {"GLO.BOTON", Text(kd70::GLO.BOTON)},
      {"GLO.CIAUSR", Text(kd70::GLO.CIAUSR)},
  };
  for (const auto& [global, access] : globals) {
    if (name == global) {
      return access;
    }
  }
  return std::nullopt;
}

}  // namespace

bool SetSignInGlobal(std::string_view name, std::string_view value) {
  std::optional<Access> access = Named(std::string{name});
  // An unknown name and a flag fail alike; calling an empty std::function would throw.
  if (!access || !access->set) {
    return false;
  }
  access->set(value);
  return true;
}

std::optional<std::string> SignInGlobal(std::string_view name) {
  std::optional<Access> access = Named(std::string{name});
  if (!access) {
    return std::nullopt;
  }
  return access->get();
}

}  // namespace host::drive

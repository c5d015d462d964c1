#pragma once

#include <atomic>
#include <cstdint>

#include "suite/kd70/shared_text.h"

namespace kd70 {

// What a caller asks of the next window on this thread: 1 insert, 2 change,
// 3 delete, 4 select, 6 view only; 0 once the window has taken it.
extern thread_local uint8_t GlobalRequest;
// What the last window on this thread reports: 1 completed, 2 cancelled.
extern thread_local uint8_t GlobalResponse;

enum Request : uint8_t {
  kInsertRecord = 1,
  kChangeRecord = 2,
  kDeleteRecord = 3,
  kSelectRecord = 4,
  kViewRecord = 6,
};
enum Response : uint8_t { kRequestCompleted = 1, kRequestCancelled = 2 };

// The user's sign-in, shared by every procedure thread of the process.
struct SignInGlobals {
  SharedText<30> USUARIO;
  SharedText<30> IDFUSR;  // the user's staff code, as reviewer codes name them
  SharedText<12> APLICACION;
  SharedText<4> GRUPO;
  SharedText<25> PROCESO;
  SharedText<60> CNFOPCION;
  SharedText<10> OCULTAARBOL;  // its first character "1": the tree hides after a launch
  std::atomic<uint8_t> A_ADI{0};
  std::atomic<uint8_t> A_MOD{0};
  std::atomic<uint8_t> A_BOR{0};
  std::atomic<uint8_t> A_VERONLY{0};
};

// The suite's global group of the session.
struct SuiteGlobals {
  SharedText<100> BOTON;  // window options; its 80th character "S" asks for the suite caption
  SharedText<20> CIAUSR;  // the signed-in user's company
};

extern SignInGlobals VLX;
extern SuiteGlobals GLO;

}  // namespace kd70

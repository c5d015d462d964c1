/*
 * Defines the per-thread window request and response and the process-wide session globals.
 */
#include "suite/kd70/globals.h"

namespace kd70 {

thread_local uint8_t GlobalRequest = 0;
thread_local uint8_t GlobalResponse = 0;

SignInGlobals VLX;
SuiteGlobals GLO;

}  // namespace kd70

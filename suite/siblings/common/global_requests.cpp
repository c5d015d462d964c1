#include "suite/siblings/common/global_requests.h"

#include <cstdint>

#include "suite/kd70/globals.h"

namespace siblings {
namespace {

class SuiteRequests final : public appkit::RequestChannel {
 public:
  int Request() const override { return kd70::GlobalRequest; }
  void SetRequest(int request) override { kd70::GlobalRequest = static_cast<uint8_t>(request); }
  int Response() const override { return kd70::GlobalResponse; }
  void SetResponse(int response) override { kd70::GlobalResponse = static_cast<uint8_t>(response); }
};

}  // namespace

appkit::RequestChannel& GlobalRequests() {
  // Stateless: every thread reads its own globals through the one object.
  static SuiteRequests channel;
  return channel;
}

}  // namespace siblings

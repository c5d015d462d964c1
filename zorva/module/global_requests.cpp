/*
 * Maps the class library's request channel onto two kd70 globals; the channel holds no state, so
 * one instance serves all callers.
 */
#include "zorva/module/global_requests.h"

#include <cstdint>

#include "zorva/module/suite_services.h"

namespace zorva {
namespace {

class Kd70Requests : public appkit::RequestChannel {
 public:
  int Request() const override { return kd70::GlobalRequest; }
  void SetRequest(int request) override {
    // Narrowed to eight bits: 255 survives, 256 would be stored as 0.
    kd70::GlobalRequest = static_cast<std::uint8_t>(request);
  }
  int Response() const override { return kd70::GlobalResponse; }
  void SetResponse(int response) override {
    kd70::GlobalResponse = static_cast<std::uint8_t>(response);
  }
};

}  // namespace

appkit::RequestChannel& GlobalRequests() {
  static Kd70Requests channel;
  return channel;
}

}  // namespace zorva

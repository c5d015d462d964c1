/*
 * Keeps a request and a response in static thread_local members, so one shared channel object
 * gives each thread its own pair, both starting at kNone.
 */
#include "platform/appkit/request.h"

namespace appkit {
namespace {

class ThreadChannel final : public RequestChannel {
 public:
  int Request() const override { return request_; }
  void SetRequest(int request) override { request_ = request; }
  int Response() const override { return response_; }
  void SetResponse(int response) override { response_ = response; }

 private:
  static thread_local int request_;
  static thread_local int response_;
};

thread_local int ThreadChannel::request_ = request::kNone;
thread_local int ThreadChannel::response_ = response::kNone;

}  // namespace

RequestChannel& ThisThreadRequests() {
  // Built on first use; the object itself holds no data.
  static ThreadChannel channel;
  return channel;
}

}  // namespace appkit

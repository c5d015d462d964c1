#pragma once

#include <cstdint>

namespace appkit {

// What a caller asks of the next window, and what that window reports back.
namespace request {
inline constexpr int kNone = 0;  // taken, or nothing asked
inline constexpr int kInsert = 1;
inline constexpr int kChange = 2;
inline constexpr int kDelete = 3;
inline constexpr int kSelect = 4;
inline constexpr int kView = 6;
}  // namespace request

namespace response {
inline constexpr int kNone = 0;
inline constexpr int kCompleted = 1;
inline constexpr int kCancelled = 2;
}  // namespace response

// Where a window finds its request and leaves its response: the per-thread
// globals of the suite's data module, reached through this interface so the
// class library knows nothing of the suite.
class RequestChannel {
 public:
  virtual ~RequestChannel() = default;
  virtual int Request() const = 0;
  virtual void SetRequest(int request) = 0;
  virtual int Response() const = 0;
  virtual void SetResponse(int response) = 0;
};

// A channel of this library's own: a request and a response per thread, for
// windows that run without the suite (tests, generic tools).
RequestChannel& ThisThreadRequests();

}  // namespace appkit

#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/runtime/text.h"

namespace kd70 {

// A sign-in text read by every procedure thread and written by a few (the
// current procedure is overwritten by each window that opens). Reads return a
// copy taken under the lock, so a reader never sees half of a write.
template <std::size_t N>
class SharedText {
 public:
  SharedText() = default;
  SharedText(const SharedText&) = delete;
  SharedText& operator=(const SharedText&) = delete;

  SharedText& operator=(std::string_view value) {
    rt::Text<N> next{value};
    std::lock_guard lock{mutex_};
    value_ = std::move(next);
    return *this;
  }
  SharedText& operator=(const char* value) { return *this = std::string_view{value}; }
  SharedText& operator=(const std::string& value) { return *this = std::string_view{value}; }

  rt::Text<N> get() const {
    std::lock_guard lock{mutex_};
    return value_;
  }
  std::string str() const { return get().str(); }
  operator rt::Text<N>() const { return get(); }  // NOLINT: reads like the plain field it was
  void clear() { *this = std::string_view{}; }

  friend bool operator==(const SharedText& a, std::string_view b) { return a.get() == b; }

 private:
  mutable std::mutex mutex_;
  rt::Text<N> value_;
};

}  // namespace kd70

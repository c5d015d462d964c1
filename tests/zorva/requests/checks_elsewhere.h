#pragma once

#include <atomic>
#include <string>

#include "platform/runtime/headless_driver.h"
#include "suite/kd70/globals.h"
#include "suite/vlx70/security.h"

namespace requests_test {

// Another procedure thread that checks the signed-in user's access to
// `procedure` again and again while it lives, as other windows opening at
// the same time do: the sign-in globals' rights keep becoming that
// procedure's, whatever a window checked for itself.
class ChecksElsewhere {
 public:
  ChecksElsewhere(rt::HeadlessDriver& driver, std::string procedure) : driver_(driver) {
    thread_ = driver_.start([this, procedure = std::move(procedure)] {
      do {
        vlx::O_VERIFI(kd70::VLX.USUARIO.str(), kd70::VLX.APLICACION.str(), procedure);
        checks_.fetch_add(1);
      } while (!stop_.load());
    });
    while (checks_.load() == 0) {
      std::this_thread::yield();
    }
  }
  ChecksElsewhere(const ChecksElsewhere&) = delete;
  ChecksElsewhere& operator=(const ChecksElsewhere&) = delete;
  ~ChecksElsewhere() {
    stop_.store(true);
    (void)driver_.wait_thread_end(thread_);
  }

 private:
  rt::HeadlessDriver& driver_;
  std::atomic<bool> stop_{false};
  std::atomic<int> checks_{0};
  rt::ThreadNumber thread_ = 0;
};

}  // namespace requests_test

/*
 * Runs a function on a POSIX thread with a chosen stack size. start() builds the object, launch()
 * creates the thread with the object's own address as argument, and run() calls the stored body
 * there. A handle may be joined only once, so joinable_ records whether a join is still owed, by
 * join() or by the destructor.
 */
#include <pthread.h>
#include <unistd.h>

#include <utility>

#include "platform/runtime/platform_thread.h"

namespace rt {
namespace {

class PosixThread final : public OsThread {
 public:
  explicit PosixThread(std::function<void()> body) : body_(std::move(body)) {}

  bool launch(std::size_t stack_bytes) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
      return false;
    }
    bool started = pthread_attr_setstacksize(&attributes, stack_bytes) == 0 &&
                   pthread_create(&handle_, &attributes, &PosixThread::run, this) == 0;
    if (started) {
      pthread_attr_getstacksize(&attributes, &stack_bytes_);
    }
    pthread_attr_destroy(&attributes);
    joinable_ = started;
    return started;
  }

  // The new thread works on body_ inside this object, so the object must not go before the thread
  // has ended.
  ~PosixThread() override {
    if (joinable_) {
      pthread_join(handle_, nullptr);
    }
  }

  void join() override {
    if (joinable_) {
      pthread_join(handle_, nullptr);
      joinable_ = false;
    }
  }

  std::size_t stack_bytes() const override { return stack_bytes_; }

 private:
  // pthread_create takes a plain function with one pointer, so the object travels through it.
  static void* run(void* self) {
    static_cast<PosixThread*>(self)->body_();
    return nullptr;
  }

  std::function<void()> body_;
  pthread_t handle_{};
  std::size_t stack_bytes_ = 0;
  bool joinable_ = false;
};

}  // namespace

std::unique_ptr<OsThread> OsThread::start(std::size_t stack_bytes, std::function<void()> body) {
  auto thread = std::make_unique<PosixThread>(std::move(body));
  if (!thread->launch(stack_bytes)) {
    return nullptr;
  }
  return thread;
}

std::size_t page_bytes() {
  long page = sysconf(_SC_PAGESIZE);
  return page > 0 ? static_cast<std::size_t>(page) : 4096;
}

}  // namespace rt

#pragma once

#include <memory>

namespace kd70 {

// This thread's record of type R, made on the heap the first time the thread
// asks for it and freed when the thread ends.
template <class Record>
Record& ThreadRecord() {
  thread_local const std::unique_ptr<Record> record = std::make_unique<Record>();
  return *record;
}

}  // namespace kd70

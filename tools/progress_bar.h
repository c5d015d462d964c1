#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace admin {

// A one-line progress bar on a terminal ("requests [#####.....]  52% …"),
// or a line per tenth when the output is not a terminal. Redraws at most
// every 100 ms so the bar costs nothing beside the work.
class ProgressBar {
 public:
  explicit ProgressBar(std::FILE* out);
  void Update(std::string_view stage, int64_t done, int64_t total);
  // Ends the current line.
  void Finish();

 private:
  void Draw(int64_t done, int64_t total);

  std::FILE* out_;
  bool terminal_;
  std::string stage_;
  int last_tenth_ = -1;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point drawn_;
};

}  // namespace admin

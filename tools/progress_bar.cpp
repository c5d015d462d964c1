/*
 * Shows how far a long job has come, by redrawing one line on a terminal or writing a new line per
 * tenth elsewhere. Update spots a new stage by its name, ends the old line, restarts the clock and
 * decides whether Draw is due. The caller ends with Finish, which also forgets the stage, so the
 * next Update starts afresh.
 */
#include "tools/progress_bar.h"

#include <unistd.h>

#include <algorithm>

namespace admin {

ProgressBar::ProgressBar(std::FILE* out) : out_(out), terminal_(isatty(fileno(out)) != 0) {}

void ProgressBar::Update(std::string_view stage, int64_t done, int64_t total) {
  const auto now = std::chrono::steady_clock::now();
  if (stage != stage_) {
    Finish();
    stage_ = std::string{stage};
    started_ = now;
    last_tenth_ = -1;
  }
  const bool last = done >= total;
  if (terminal_) {
    // The last step ignores the 100 ms limit; without that the bar could stop short of 100%.
    if (last || now - drawn_ >= std::chrono::milliseconds(100)) {
      drawn_ = now;
      Draw(done, total);
    }
    return;
  }
  // 50 of 200 gives tenth 2. A total of zero counts as finished.
  const int tenth = total > 0 ? static_cast<int>(done * 10 / total) : 10;
  if (tenth != last_tenth_) {
    last_tenth_ = tenth;
    Draw(done, total);
    std::fputc('\n', out_);
  }
}

void ProgressBar::Draw(int64_t done, int64_t total) {
  constexpr int kWidth = 30;
  const double share = total > 0 ? std::clamp(static_cast<double>(done) / total, 0.0, 1.0) : 1.0;
  const int filled = static_cast<int>(share * kWidth);
  std::string bar(filled, '#');
  bar.append(kWidth - filled, '.');
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  std::fprintf(out_, "%s%-10s [%s] %3d%% %lld/%lld %.1f s", terminal_ ? "\r" : "", stage_.c_str(),
               bar.c_str(), static_cast<int>(share * 100), static_cast<long long>(done),
               static_cast<long long>(total), seconds);
  std::fflush(out_);
}

void ProgressBar::Finish() {
  if (terminal_ && !stage_.empty()) {
    std::fputc('\n', out_);
  }
  stage_.clear();
}

}  // namespace admin

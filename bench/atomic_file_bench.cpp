// Rewriting a file atomically under its lock, as the assignment e-mail does
// with its body file on every send: a body of 1 KB in a folder that holds
// `range(0)` other files (the support documents often share it), which each
// rewrite scans for what dead writers left.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/runtime/atomic_file.h"

namespace {

void BM_RewriteUnderLock(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zorva-bench-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(pattern.data());
  for (int i = 0; i < state.range(0); ++i) {
    std::ofstream(folder / ("documento-" + std::to_string(i) + ".doc")) << i;
  }
  const auto body = folder / "Zorva_Asignacion.txt";
  std::ofstream(body) << "plantilla";
  const std::string content(1024, 'x');
  for (auto _ : state) {
    auto lock = rt::FileLock::acquire(body);
    if (!lock || !rt::write_file_atomically(body, content, *lock)) {
      state.SkipWithError("the rewrite failed");
      break;
    }
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RewriteUnderLock)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Throughput of the byte complement that every archive entry passes through on loading.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/utils.h"

static void BM_complement(benchmark::State& state) {
  std::vector<unsigned char> buffer(static_cast<size_t>(state.range(0)), 0x41);
  for (auto _ : state) {
    decrypt_data(buffer.data(), static_cast<int64_t>(buffer.size()));
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
// From a small script to a large picture.
BENCHMARK(BM_complement)->Arg(4 << 10)->Arg(256 << 10)->Arg(8 << 20);

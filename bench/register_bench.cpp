// Temporary register: inserts and probes per second on 1 and 15 threads, and the
// memory an entry costs.
//
//   build/tavrel_bench --benchmark_filter=Register
//
// Counters: inserts/s or probes/s over all threads (real time); bytes_per_entry
// is the register's own count of the bytes its tables hold per stored entry,
// rss_per_entry the growth of the process's resident memory per entry;
// limit_used the register's memory as a share of its memory limit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/Platform.h"
#include "registers/AggregatedRegister.h"
#include "registers/RegisterSettings.h"

namespace {

using Board = std::array<uint8_t, 64>;

Board MakeBoard(uint64_t index) {
  Board b{};
  b[4] = WK;
  b[60] = BK;
  // Spread the index over squares as a search's positions differ: a few pieces moved.
  static constexpr PieceCode pieces[8] = {WQ, WR, WB, WN, BQ, BR, BB, BN};
  uint64_t x = index;
  for (int i = 0; i < 4; ++i) {
    const int square = static_cast<int>(x % 52) + 8;
    x /= 52;
    if (b[square] == Empty) b[square] = pieces[(index >> (3 * i)) & 7];
  }
  b[1] = static_cast<uint8_t>(index >> 24);  // keeps the boards distinct
  b[2] = static_cast<uint8_t>(index >> 32);
  b[3] = static_cast<uint8_t>(index);
  return b;
}

constexpr uint32_t Buckets = 524288;

void BM_RegisterInsert(benchmark::State& state) {
  static std::unique_ptr<TAggregatedTemporaryChessboardRegister> reg;
  static uint64_t rssBefore = 0;
  if (state.thread_index() == 0) {
    reg = std::make_unique<TAggregatedTemporaryChessboardRegister>();
    reg->ResizeBuckets(Buckets, false);
    rssBefore = platform::ProcessResidentBytes();
  }
  uint64_t index = static_cast<uint64_t>(state.thread_index()) << 28;
  for (auto _ : state) {
    const Board b = MakeBoard(index);
    benchmark::DoNotOptimize(reg->Insert(b.data(), static_cast<uint16_t>(1 + index % 40), (index & 1) != 0));
    ++index;
  }
  state.counters["inserts"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (state.thread_index() == 0) {
    const double entries = reg->GetElementsCount();
    state.counters["entries"] = entries;
    state.counters["bytes_per_entry"] = static_cast<double>(reg->GetMemoryUsage()) / entries;
    state.counters["rss_per_entry"] = static_cast<double>(platform::ProcessResidentBytes() - rssBefore) / entries;
    reg.reset();
  }
}
BENCHMARK(BM_RegisterInsert)->Threads(1)->Iterations(3000000)->UseRealTime();
BENCHMARK(BM_RegisterInsert)->Threads(15)->Iterations(400000)->UseRealTime();

// Probes of a register holding two million positions: three of four stored.
constexpr uint64_t ProbeEntries = 2000000;

TAggregatedTemporaryChessboardRegister& ProbeRegister() {
  static TAggregatedTemporaryChessboardRegister* reg = [] {
    auto* r = new TAggregatedTemporaryChessboardRegister;
    r->ResizeBuckets(Buckets, false);
    for (uint64_t i = 0; i < ProbeEntries; ++i) {
      const Board b = MakeBoard(i);
      r->Insert(b.data(), static_cast<uint16_t>(1 + i % 40), (i & 1) != 0);
    }
    return r;
  }();
  return *reg;
}

void BM_RegisterProbe(benchmark::State& state) {
  TAggregatedTemporaryChessboardRegister& reg = ProbeRegister();
  uint64_t x = 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(state.thread_index() + 1);
  for (auto _ : state) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const Board b = MakeBoard(x % (ProbeEntries * 4 / 3));
    benchmark::DoNotOptimize(reg.Find(21, b.data(), 0x204, 7));
  }
  state.counters["probes"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RegisterProbe)->Threads(1)->UseRealTime();
BENCHMARK(BM_RegisterProbe)->Threads(15)->UseRealTime();

// Stores and probes of the same positions by every thread.
void BM_RegisterSharedMix(benchmark::State& state) {
  TAggregatedTemporaryChessboardRegister& reg = ProbeRegister();
  uint64_t x = 0xD1B54A32D192ED03ull * static_cast<uint64_t>(state.thread_index() + 1);
  for (auto _ : state) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    const uint64_t i = x % 65536;  // a hot set that all threads share
    const Board b = MakeBoard(i);
    if (x & 0x100000)
      benchmark::DoNotOptimize(reg.Insert(b.data(), static_cast<uint16_t>(1 + i % 40), (i & 1) != 0));
    else
      benchmark::DoNotOptimize(reg.Find(21, b.data(), 0x204, 7));
  }
  state.counters["operations"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RegisterSharedMix)->Threads(1)->UseRealTime();
BENCHMARK(BM_RegisterSharedMix)->Threads(15)->UseRealTime();

// A register of 256 MB filled past its entry limit: the trimming keeps it there.
void BM_RegisterFillToLimit(benchmark::State& state) {
  const uint32_t savedMB = g_nTempRegMemoryLimitMB;
  g_nTempRegMemoryLimitMB = 256;
  for (auto _ : state) {
    TAggregatedTemporaryChessboardRegister reg;
    reg.ResizeBuckets(Buckets, false);
    const uint64_t attempts = uint64_t{reg.m_nMaxElements} * 3 / 2;
    uint64_t peak = 0;
    for (uint64_t i = 0; i < attempts; ++i) {
      const Board b = MakeBoard(i);
      reg.Insert(b.data(), static_cast<uint16_t>(5 + i % 60), (i & 1) != 0);
      if ((i & 4095) == 0) peak = std::max(peak, reg.GetMemoryUsage());
    }
    peak = std::max(peak, reg.GetMemoryUsage());
    state.counters["entry_limit"] = reg.m_nMaxElements;
    state.counters["entries"] = reg.GetElementsCount();
    state.counters["bytes_per_entry"] = static_cast<double>(reg.GetMemoryUsage()) / reg.GetElementsCount();
    state.counters["limit_used"] = static_cast<double>(peak) / static_cast<double>(reg.m_nMemoryLimit);
  }
  g_nTempRegMemoryLimitMB = savedMB;
}
BENCHMARK(BM_RegisterFillToLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

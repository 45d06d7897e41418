#include "search/services/PoolFillers.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/Platform.h"
#include "problems/Problem.h"
#include "registers/RegisterStorage.h"

namespace {

std::atomic<uint64_t> g_nStartMarker{0};

// Objects added between two looks at the closing flag.
constexpr uint64_t PoolFillStep = 4096;

void RunPoolFiller(bool (*fill)(uint64_t, const uint8_t*), uint64_t (*size)(), uint64_t startupRoom) {
  while (g_nStartMarker.load(std::memory_order_acquire) != PoolFillerStartMarker) {
    if (g_bClosing.load(std::memory_order_acquire)) return;
    platform::SleepMs(1);
  }
  const uint64_t target = startupRoom / 2;
  while (!g_bClosing.load(std::memory_order_acquire)) {
    const uint64_t now = size();
    if (now >= target) return;
    if (!fill(std::min(target, now + PoolFillStep), nullptr)) return;  // out of memory
    if (size() <= now) return;  // the pool is full
  }
}

void StartFiller(bool (*fill)(uint64_t, const uint8_t*), uint64_t (*size)(), uint64_t startupRoom) {
  try {
    std::thread(RunPoolFiller, fill, size, startupRoom).detach();
  } catch (...) {
    // Without a filler the pools fill as the registers return objects.
  }
}

}  // namespace

void SetPoolFillerStartMarker(uint64_t marker) { g_nStartMarker.store(marker, std::memory_order_release); }

void StartBucketNodePoolFiller(uint64_t startupRoom) {
  ReserveRegisterPools(startupRoom);
  StartFiller(&FillRegisterBlockPool, &RegisterBlockPoolSize, startupRoom);
}

void StartEntryVectorPoolFiller(uint64_t startupRoom) {
  StartFiller(&FillRegisterVectorPool, &RegisterVectorPoolSize, startupRoom);
}

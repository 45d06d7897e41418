#include "board/PositionContext.h"

#include <atomic>

namespace {
std::atomic<const TPositionContext*> g_pContext{nullptr};
}

void InstallPositionContext(const TPositionContext* context) {
  const TPositionContext* expected = nullptr;
  g_pContext.compare_exchange_strong(expected, context, std::memory_order_acq_rel);
}

const TPositionContext* PositionContext() { return g_pContext.load(std::memory_order_acquire); }

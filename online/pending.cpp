// Temporary bodies of the online tablebase client. They query nothing: every position is
// "not found". The real client replaces them.
#include <atomic>

#include "online/Tablebase.h"
#include "platform/Platform.h"

int16_t g_shLichessLevels = -1;

CLiChess* TablebaseClient() { return nullptr; }

TTablebaseAnswerMap& TablebaseAnswerMap() {
  static TTablebaseAnswerMap map;
  return map;
}

platform::CriticalSection& TablebaseAnswerSection() {
  static platform::CriticalSection section{64000};
  return section;
}

namespace {
std::atomic<bool> g_bQuerySlotTaken{false};
}

bool AcquireTablebaseQuerySlot() {
  const uint64_t start = platform::TickCountMs();
  for (int i = 0;; ++i) {
    bool expected = false;
    if (g_bQuerySlotTaken.compare_exchange_strong(expected, true)) return true;
    if (i < 4096) {
      platform::YieldThread();
    } else {
      if (platform::TickCountMs() - start >= 1500) return false;
      platform::SleepMs(16);
    }
  }
}

void ReleaseTablebaseQuerySlot() { g_bQuerySlotTaken.store(false); }

void QueryTablebaseCached(CLiChess*, const std::string&, const TChessboard&, const TChessboard& position,
                          platform::CriticalSection*, TTablebaseAnswerMap*, const TTablebaseCallback& callback) {
  if (callback) callback(position, false);
  ReleaseTablebaseQuerySlot();
}

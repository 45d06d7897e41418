#include <algorithm>
#include <cstring>

#include "problems/Problem.h"

namespace {

bool EqualMove(const TMove& a, const TMove& b) {
  return a.from == b.from && a.to == b.to && (a.flags & PromotionMask) == (b.flags & PromotionMask);
}

uint32_t MoveKey(const TMove& m) {
  uint32_t key = 0;
  std::memcpy(&key, &m, sizeof key);
  return key;
}

}  // namespace

void TChessProblem::MarkRootMove(const TMove& move, bool flag) {
  for (size_t i = 0; i < m_RootMoves.size(); ++i) {
    if (!EqualMove(m_RootMoves[i], move)) continue;
    if (i < m_RootMoveFlags.size() && m_RootMoveFlags[i]) m_RootMoveFlags[i] = flag;
    return;
  }
  m_RootMoveFlags.resize(m_RootMoves.size());
  m_RootMoves.push_back(move);
  m_RootMoveFlags.push_back(flag);
}

uint8_t TChessProblem::TakeMarkedRootMove(const TMove& move) {
  for (size_t i = 0; i < m_RootMoves.size(); ++i) {
    if (!EqualMove(m_RootMoves[i], move)) continue;
    if (i >= m_RootMoveFlags.size() || !m_RootMoveFlags[i]) return 0;
    m_RootMoves.erase(m_RootMoves.begin() + static_cast<std::ptrdiff_t>(i));
    m_RootMoveFlags.erase(m_RootMoveFlags.begin() + static_cast<std::ptrdiff_t>(i));
    return 1;
  }
  return 0;
}

void TChessProblem::PrependRootMove(const TMove& move) {
  m_RootMoves.insert(m_RootMoves.begin(), move);
  for (size_t i = 1; i < m_RootMoves.size();) {
    if (EqualMove(m_RootMoves[i], move))
      m_RootMoves.erase(m_RootMoves.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

void TChessProblem::PublishReplyStatistics(const std::vector<TReplyStatistic>& records) {
  if (records.empty() || !m_RootMoves.empty()) return;
  m_mapRootMoveCounts.clear();
  for (const TReplyStatistic& r : records)
    if (r.m_nFirstCount != 0) m_mapRootMoveCounts[MoveKey(r.m_Move)] = r.m_nFirstCount;
  size_t best = 0;
  bool bestByRule = true;  // chosen as record 0 or as the first undone record
  bool undoneTaken = false;
  size_t largest = 0;
  for (size_t i = 1; i < records.size(); ++i) {
    if (!undoneTaken && !records[i].m_bDone) {
      best = i;
      undoneTaken = true;
      bestByRule = true;
    } else if (records[i].m_nFirstCount > records[best].m_nFirstCount) {
      best = i;
      bestByRule = false;
    }
    if (records[i].m_nSecondCount > records[largest].m_nSecondCount) largest = i;
  }
  const int64_t d = records[best].m_nFirstCount;
  if (d <= 0) return;
  const uint64_t bestSecond = bestByRule ? 0 : records[best].m_nSecondCount;
  const uint64_t maxSecond = records[largest].m_nSecondCount;
  if (d <= 32 && maxSecond > 50 && bestSecond < maxSecond / 3.0) best = largest;
  MarkRootMove(records[best].m_Move, true);
}

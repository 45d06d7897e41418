#include "search/predicates/KingReachTable.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/Platform.h"
#include "problems/WorkArea.h"
#include "search/PlainSearch.h"
#include "search/control/KingRouteSearch.h"
#include "search/predicates/KingMarch.h"
#include "search/services/KingReach.h"

namespace {

using SquareTest = uint8_t (*)(TChessboard*, int, int, TSpecialHeuristicRecord*, TSquareSet*, uint8_t*);

struct TMember {
  SquareTest test;
  TKingReachTableBuilder rebuild;  // null: no further rebuild
};

const TMember kFull{CanWhiteKingOccupySquareMode2, RebuildKingReachTableWithCachedSquares};
const TMember kMode1{CanWhiteKingOccupySquareMode1, RebuildKingReachTableWithCachedSquaresMode1};
const TMember kMode0{CanWhiteKingOccupySquareMode0, RebuildKingReachTableWithCachedSquaresMode0};

TKingReachHeuristic HeuristicOf(const TSpecialHeuristicRecord* record) {
  TKingReachHeuristic h;
  h.m_nFirstSquare = record->m_nFirstSquare;
  h.m_nSecondSquare = record->m_nSecondSquare;
  h.m_nPieceCode = record->m_nPieceCode;
  h.m_nTarget = KingTargetOf(record);
  h.m_bActive = true;
  h.m_pRecord = record;
  return h;
}

// The settled squares the cache record remembers (the high bytes of its memo).
std::set<uint8_t> CachedSquares(TKingReachRecord* entry) {
  std::set<uint8_t> squares;
  TSharedSpinLockGuard lock(&entry->m_Lock);
  for (const uint16_t m : entry->m_Memo)
    if ((m >> 8) < 64) squares.insert(static_cast<uint8_t>(m >> 8));
  return squares;
}

TKingReachTable Build(TChessboard* p, TKingReachTable* table, TSpecialHeuristicRecord* record, TKingDependencyMap* map,
                      const TMember& member, const std::set<uint8_t>* open) {
  const uint8_t target = KingTargetOf(record);
  const uint8_t figure = record->m_nFirstSquare, figure2 = record->m_nSecondSquare;
  auto special = [&](int s) { return s == target || s == figure || s == figure2; };

  std::memset(table->m_aSquareState, KingSquareAfterPawnCapture, 64);
  if (target < 64) table->m_aSquareState[target] = KingSquareOpen;
  if (figure < 64) table->m_aSquareState[figure] = KingSquareClosed;
  if (figure2 < 64) table->m_aSquareState[figure2] = KingSquareClosed;
  table->m_nRouteLength = 0;
  table->m_nCount = 0;
  if (open)
    for (const uint8_t s : *open)
      if (s != figure && s != figure2) table->m_aSquareState[s] = KingSquareOpen;

  TKingDependencyMap pending;
  for (int file = 0; file < 8; ++file)
    for (int rank = 0; rank < 8; ++rank) {
      const int s = SquareOf(file, rank);
      if (special(s) || (open && open->count(static_cast<uint8_t>(s)))) continue;
      TSquareSet deps;
      ClearSquareSet(&deps);
      uint8_t flag = 0;
      const uint8_t answer = member.test(p, file, rank, record, &deps, &flag);
      table->m_aSquareState[s] = answer;
      if (answer == 1 && deps.m_nCount) {
        pending[static_cast<int8_t>(s)] = deps;
        table->m_aSquareState[s] = KingSquareClosed;
      } else if (answer != 1 && flag) {
        table->m_aSquareState[s] = KingSquareAfterPawnCapture;
      }
    }
  SettleKingReachDependencies(p, table, target, &pending, map);

  TKingReachCache* cache = KingReachCacheOf(p->m_pProblem);
  TKingReachRecord* entry = nullptr;
  if (cache) {
    int8_t classes[64];
    for (int s = 0; s < 64; ++s) classes[s] = static_cast<int8_t>(table->m_aSquareState[s]);
    std::set<uint16_t> memo;
    for (const auto& [square, deps] : *map)
      for (int i = 0; i < deps.m_nCount; ++i)
        memo.insert(static_cast<uint16_t>((static_cast<uint8_t>(square) << 8) | deps.m_aSquares[i]));
    const TKingReachHeuristic heuristic = HeuristicOf(record);
    cache->Store(p, classes, figure, figure2, target, memo, heuristic);
    entry = cache->Find(p, figure, figure2, heuristic);
  }

  uint8_t& found = record->m_aAfterSquares[1];
  found = NoSquare;
  if (entry) {
    const int limit = std::min(p->m_shPliesLeft / 2 + 1, 32);
    for (int depth = 1; depth < limit; ++depth) {
      TSquareList scratch;
      ClearSquareList(&scratch);
      const uint64_t start = platform::TickCountMs();
      found = FindKingReachSquareAtDepth(p, depth, target, entry, &scratch, target, nullptr);
      const uint64_t took = platform::TickCountMs() - start;
      if (found != NoSquare || (depth >= 16 && took >= 500)) break;
    }
  }
  if (found == NoSquare && entry && member.rebuild && !CachedSquares(entry).empty())
    return member.rebuild(p, table, record, map);
  return *table;
}

TKingReachTable Rebuild(TChessboard* p, TKingReachTable* table, TSpecialHeuristicRecord* record,
                        TKingDependencyMap* map, const TMember& member) {
  TKingReachCache* cache = KingReachCacheOf(p->m_pProblem);
  std::set<uint8_t> open;
  if (cache)
    if (TKingReachRecord* entry =
            cache->Find(p, record->m_nFirstSquare, record->m_nSecondSquare, HeuristicOf(record)))
      open = CachedSquares(entry);
  return Build(p, table, record, map, TMember{member.test, nullptr}, &open);
}

}  // namespace

uint8_t KingTargetOf(const TSpecialHeuristicRecord* record) { return record->m_aAfterSquares[0]; }
uint8_t FoundKingSquareOf(const TSpecialHeuristicRecord* record) { return record->m_aAfterSquares[1]; }

void SettleKingReachDependencies(TChessboard* p, TKingReachTable* table, uint8_t target, TKingDependencyMap* pending,
                                 TKingDependencyMap* settled) {
  bool accepted = true;
  while (accepted) {
    accepted = false;
    for (auto it = pending->begin(); it != pending->end() && !accepted; ++it) {
      const TSquareSet& deps = it->second;
      for (int i = 0; i < deps.m_nCount && !accepted; ++i) {
        const uint8_t d = deps.m_aSquares[i];
        if (target < 64) {
          if (d >= 64) continue;
          const uint8_t length = FindKingRoute(p, FileOf(d), RankOf(d), FileOf(target), RankOf(target),
                                               table->m_aSquareState, table->m_aRoute, 0, nullptr, NoKingRoute);
          if (length & 0x80) continue;
        }
        accepted = true;
      }
      if (accepted) {
        table->m_aSquareState[static_cast<uint8_t>(it->first)] = KingSquareOpen;
        (*settled)[it->first] = deps;
        pending->erase(it);
        break;
      }
    }
  }
}

uint8_t FindKingReachSquareAtDepth(TChessboard* p, int depth, uint8_t target, TKingReachRecord* entry,
                                   TSquareList* list, uint8_t avoid, uint8_t* out) {
  if (out) *out = 0;
  if (!entry || target >= 64 || IsStopPendingForMe(p)) return NoSquare;
  uint8_t first = NoSquare, count = 0;
  TSharedSpinLockGuard lock(&entry->m_Lock);
  for (int i = 0; i < entry->m_nReached; ++i) {
    const uint8_t s = entry->m_aReached[i];
    if (s == avoid || entry->m_aRouteLength[s] != depth) continue;
    if (first == NoSquare) first = s;
    ++count;
    if (list) AddSquareToList(list, s);
  }
  if (out) *out = count;
  return first;
}

TKingReachTable BuildKingReachTable(TChessboard* p, TKingReachTable* result, TSpecialHeuristicRecord* record,
                                    TKingDependencyMap* map) {
  return Build(p, result, record, map, kFull, nullptr);
}

TKingReachTable BuildKingReachTableMode1(TChessboard* p, TKingReachTable* result, TSpecialHeuristicRecord* record,
                                         TKingDependencyMap* map) {
  return Build(p, result, record, map, kMode1, nullptr);
}

TKingReachTable BuildKingReachTableMode0(TChessboard* p, TKingReachTable* result, TSpecialHeuristicRecord* record,
                                         TKingDependencyMap* map) {
  return Build(p, result, record, map, kMode0, nullptr);
}

TKingReachTable RebuildKingReachTableWithCachedSquares(TChessboard* p, TKingReachTable* result,
                                                       TSpecialHeuristicRecord* record, TKingDependencyMap* map) {
  return Rebuild(p, result, record, map, kFull);
}

TKingReachTable RebuildKingReachTableWithCachedSquaresMode1(TChessboard* p, TKingReachTable* result,
                                                            TSpecialHeuristicRecord* record, TKingDependencyMap* map) {
  return Rebuild(p, result, record, map, kMode1);
}

TKingReachTable RebuildKingReachTableWithCachedSquaresMode0(TChessboard* p, TKingReachTable* result,
                                                            TSpecialHeuristicRecord* record, TKingDependencyMap* map) {
  return Rebuild(p, result, record, map, kMode0);
}

TKingReachTableBuilder SelectKingReachTableBuilder(const TChessboard* p) {
  const uint8_t variant = p->m_pWorkArea ? p->m_pWorkArea->m_nKingRouteVariant : 2;
  return variant == 0 ? BuildKingReachTableMode0 : variant == 1 ? BuildKingReachTableMode1 : BuildKingReachTable;
}

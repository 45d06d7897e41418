#include "search/services/KingReach.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "search/control/KingRouteSearch.h"
#include "search/predicates/OpenLines.h"
#include "platform/CriticalSection.h"

namespace {

platform::CriticalSection& KingReachSection() {
  static platform::CriticalSection section{64000};
  return section;
}

std::atomic<TKingRouteMeasure> g_pRouteMeasure{&SearchKingRoute};

bool InList(const uint8_t* list, int count, uint8_t square) {
  for (int i = 0; i < count; ++i)
    if (list[i] == square) return true;
  return false;
}

// Whether the king may step onto (f, r) of class -1: not when a black pawn guards it, unless the
// pawn's square lies on the path (it counts as captured).
bool GuardedByPawn(const TChessboard* p, int f, int r, const uint8_t* path, int pathLength) {
  for (const int df : {-1, 1}) {
    const int pf = f + df, pr = r + 1;
    if (!IsOnBoard(pf, pr)) continue;
    const uint8_t s = SquareOf(pf, pr);
    if (p->m_aBoard[s] == BP && !InList(path, pathLength, s)) return true;
  }
  return false;
}

void Enumerate(const TChessboard* p, uint8_t visited[65], int file, int rank, const int8_t classes[64],
               uint8_t path[64], int depth) {
  const uint8_t s = SquareOf(file, rank);
  if (!InList(visited, visited[64], s) && visited[64] < 64) visited[visited[64]++] = s;
  if (depth >= 64) return;
  path[depth] = s;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const int f = file + df, r = rank + dr;
      if (!IsOnBoard(f, r)) continue;
      const uint8_t t = SquareOf(f, r);
      if (InList(visited, visited[64], t)) continue;
      const int8_t c = classes[t];
      if (c > 0 || (c == KingReachGuarded && !GuardedByPawn(p, f, r, path, depth + 1)))
        Enumerate(p, visited, f, r, classes, path, depth + 1);
    }
}

int8_t LengthOf(const TKingReachRecord& record, int square) { return record.m_aRouteLength[square]; }

}  // namespace

TKingReachRecord::TKingReachRecord() {
  std::memset(m_aClasses, 0xFF, sizeof m_aClasses);
  std::memset(m_aRouteLength, 0xFF, sizeof m_aRouteLength);
  std::memset(m_aFirstStep, 0xFF, sizeof m_aFirstStep);
  std::memset(m_aReached, 0, sizeof m_aReached);
}

void TKingReachRecord::Assign(TKingReachRecord& source) {
  if (&source == this) return;
  TSharedSpinLockGuard shared(&source.m_Lock);
  TExclusiveSpinLockGuard exclusive(&m_Lock);
  std::memcpy(m_aClasses, source.m_aClasses, sizeof m_aClasses);
  std::memcpy(m_aRouteLength, source.m_aRouteLength, sizeof m_aRouteLength);
  std::memcpy(m_aFirstStep, source.m_aFirstStep, sizeof m_aFirstStep);
  std::memcpy(m_aReached, source.m_aReached, sizeof m_aReached);
  m_nReached = source.m_nReached;
  m_bShallow = source.m_bShallow;
  m_Memo = source.m_Memo;
}

bool TKingReachRecord::IsReached(uint8_t square) const { return InList(m_aReached, m_nReached, square); }

int8_t ShortestKingRoute(TChessboard* position, int file, int rank, int targetFile, int targetRank,
                         TKingReachRecord* record, uint8_t* route) {
  const int from = SquareOf(file, rank), target = SquareOf(targetFile, targetRank);
  if (from == target) {
    route[0] = static_cast<uint8_t>(from);
    return 0;
  }
  int previous[64];
  std::fill(std::begin(previous), std::end(previous), -2);
  int queue[64], head = 0, tail = 0;
  queue[tail++] = from;
  previous[from] = -1;
  while (head < tail) {
    const int s = queue[head++];
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = FileOf(s) + df, r = RankOf(s) + dr;
        if ((!df && !dr) || !IsOnBoard(f, r)) continue;
        const int t = SquareOf(f, r);
        if (previous[t] != -2) continue;
        const int8_t c = record->m_aClasses[t];
        const bool open = c > 0 || (c == KingReachGuarded && !GuardedByPawn(position, f, r, nullptr, 0)) || t == target;
        if (!open) continue;
        previous[t] = s;
        if (t == target) {
          int length = 0;
          for (int q = t; q != from; q = previous[q]) ++length;
          if (length > 63) return 0;
          int q = t;
          for (int i = length; i >= 0; --i, q = i >= 0 ? previous[q] : q) route[i] = static_cast<uint8_t>(q);
          return static_cast<int8_t>(length);
        }
        queue[tail++] = t;
      }
  }
  return 0;
}

int8_t SearchKingRoute(TChessboard* position, int file, int rank, int targetFile, int targetRank,
                       TKingReachRecord* record, uint8_t* route) {
  uint8_t map[64];
  for (int s = 0; s < 64; ++s) {
    const int8_t c = record->m_aClasses[s];
    map[s] = c > 0 ? 1 : c == KingReachGuarded ? KingRoutePawnGuarded : KingRouteClosed;
  }
  const int target = SquareOf(targetFile, targetRank);
  if (map[target] == KingRouteClosed) map[target] = 1;
  const uint8_t squares = FindKingRoute(position, file, rank, targetFile, targetRank, map, route, 0, nullptr, NoKingRoute);
  return squares < 128 ? static_cast<int8_t>(squares - 1) : 0;
}

TKingRouteMeasure SetKingRouteMeasure(TKingRouteMeasure measure) {
  return g_pRouteMeasure.exchange(measure ? measure : &SearchKingRoute);
}

void EnumerateKingReach(const TChessboard* position, uint8_t visited[65], int file, int rank,
                        const int8_t classes[64], uint8_t path[64], int8_t depth) {
  Enumerate(position, visited, file, rank, classes, path, depth < 0 ? 0 : depth);
}

void BuildKingReach(TChessboard* position, TKingReachRecord* record, uint8_t target) {
  const uint8_t king = position->WhiteKingSquare();
  if (king == NoSquare || target >= 64) return;
  uint8_t visited[65] = {};
  uint8_t path[64];
  Enumerate(position, visited, FileOf(king), RankOf(king), record->m_aClasses, path, 0);
  for (int i = 0; i < visited[64]; ++i)
    if (!record->IsReached(visited[i]) && record->m_nReached < 64) record->m_aReached[record->m_nReached++] = visited[i];
  const TKingRouteMeasure measure = g_pRouteMeasure.load();
  for (int i = 0; i < visited[64]; ++i) {
    const uint8_t v = visited[i];
    uint8_t route[65];
    TExclusiveSpinLockGuard lock(&record->m_Lock);
    const int8_t length = measure(position, FileOf(v), RankOf(v), FileOf(target), RankOf(target), record, route);
    record->m_aRouteLength[v] = length;
    if (length > 0) record->m_aFirstStep[v] = length > 1 ? route[1] : target;
  }
  // Triples: of three open squares of a 2 x 2 block, those farther from the target than the
  // nearest become class 2 (all three when they are equally near).
  int8_t* classes = record->m_aClasses;
  for (int F = 0; F < 8; ++F)
    for (int R = 0; R < 8; ++R) {
      const int s = F + 8 * R;
      if (classes[s] <= 0) continue;
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          if ((!df && !dr) || !IsOnBoard(F + df, R + dr)) continue;
          const int t = SquareOf(F + df, R + dr);
          if (classes[t] != 1) continue;
          int g = -1;
          auto positive = [&](int f, int r) { return IsOnBoard(f, r) && classes[SquareOf(f, r)] > 0; };
          if (df == 0) {
            if (F > 0) {
              if (positive(F - 1, R)) g = SquareOf(F - 1, R);
              else if (positive(F - 1, R + dr)) g = SquareOf(F - 1, R + dr);
            }
            if (g < 0 && F < 7) {
              if (positive(F + 1, R)) g = SquareOf(F + 1, R);
              else if (positive(F + 1, R + dr)) g = SquareOf(F + 1, R + dr);
            }
          } else if (dr == 0) {
            if (R > 0) {
              if (positive(F, R - 1)) g = SquareOf(F, R - 1);
              else if (positive(F + df, R - 1)) g = SquareOf(F + df, R - 1);
            }
            if (g < 0 && R < 7) {
              if (positive(F, R + 1)) g = SquareOf(F, R + 1);
              else if (positive(F + df, R + 1)) g = SquareOf(F + df, R + 1);
            }
          } else {
            if (positive(F, R + dr)) g = SquareOf(F, R + dr);
            else if (positive(F + df, R)) g = SquareOf(F + df, R);
          }
          if (g < 0) continue;
          const int squares[3] = {s, t, g};
          int8_t least = LengthOf(*record, s);
          for (const int q : squares) least = std::min(least, LengthOf(*record, q));
          int inGroup = 0;
          for (const int q : squares) inGroup += LengthOf(*record, q) == least;
          for (const int q : squares)
            if (inGroup == 3 || LengthOf(*record, q) != least) classes[q] = 2;
        }
    }
}

bool TKingReachCache::TKeyLess::operator()(const TKey& a, const TKey& b) const {
  for (int w = 0; w < 8; ++w) {
    uint64_t x = 0, y = 0;
    for (int i = 7; i >= 0; --i) {
      x = (x << 8) | a[8 * w + i];
      y = (y << 8) | b[8 * w + i];
    }
    if (x != y) return x < y;
  }
  return false;
}

bool TKingReachCache::MakeKey(TKey* key, uint8_t sqA, uint8_t sqB, const TChessboard* position,
                              const TKingReachHeuristic& heuristic) {
  std::memcpy(key->data(), position->m_aBoard, 64);
  for (int s = 0; s < 64; ++s)
    if ((*key)[s] == WK) {
      (*key)[s] = Empty;
      break;
    }
  if (heuristic.m_nFirstSquare != NoSquare) {
    int square;
    if (heuristic.m_nFirstSquare < 64 && position->m_aBoard[heuristic.m_nFirstSquare] == heuristic.m_nPieceCode)
      square = heuristic.m_nFirstSquare;
    else if (heuristic.m_nSecondSquare < 64 &&
             position->m_aBoard[heuristic.m_nSecondSquare] == heuristic.m_nPieceCode)
      square = heuristic.m_nSecondSquare;
    else
      square = heuristic.m_pRecord ? FindSpecialHeuristicPiece(position, heuristic.m_pRecord) : NoSquare;
    if (square >= 64) return false;
    (*key)[square] = Empty;
    return true;
  }
  for (const uint8_t s : {sqA, sqB})
    if (s < 64 && IsBlackPiece(position->m_aBoard[s]) && KindOf(position->m_aBoard[s]) != KindPawn) {
      (*key)[s] = Empty;
      return true;
    }
  const uint8_t pairs[2][2] = {{sqB, sqA}, {sqA, sqB}};
  for (const auto& pair : pairs) {
    const uint8_t centre = pair[0], other = pair[1];
    if (centre >= 64 || other >= 64) continue;
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        if (!df && !dr) continue;
        const int f = FileOf(centre) + df, r = RankOf(centre) + dr;
        if (!IsOnBoard(f, r)) continue;
        const uint8_t n = SquareOf(f, r);
        const PieceCode c = position->m_aBoard[n];
        if (!IsBlackPiece(c)) continue;
        const bool diagonal = df && dr;
        const bool clears = diagonal ? ((c & KindBishop) && (f == FileOf(other) || r == RankOf(other)))
                                     : ((c & KindRook) && f != FileOf(other) && r != RankOf(other));
        if (clears) {
          (*key)[n] = Empty;
          return true;
        }
      }
  }
  return false;
}

TKingReachRecord* TKingReachCache::Find(TChessboard* position, uint8_t sqA, uint8_t sqB,
                                        const TKingReachHeuristic& heuristic) {
  TKey key;
  MakeKey(&key, sqA, sqB, position, heuristic);
  std::lock_guard lock(KingReachSection());
  const auto it = m_Records.find(key);
  if (it == m_Records.end()) return nullptr;
  TKingReachRecord* record = it->second.get();
  const uint8_t king = position->WhiteKingSquare();
  if (king != NoSquare && !record->IsReached(king)) BuildKingReach(position, record, heuristic.m_nTarget);
  return record;
}

TKingReachRecord* TKingReachCache::FindOrBuild(TChessboard* position, uint8_t sqA, uint8_t sqB,
                                               const TKingReachHeuristic& heuristic, TKingSquareMapBuilder builder) {
  std::lock_guard lock(KingReachSection());
  if (TKingReachRecord* record = Find(position, sqA, sqB, heuristic)) return record;
  if (!heuristic.m_bActive || !builder) return nullptr;
  int8_t classes[64];
  builder(position, classes);
  Store(position, classes, heuristic.m_nFirstSquare, heuristic.m_nSecondSquare, heuristic.m_nTarget, {}, heuristic);
  return Find(position, heuristic.m_nFirstSquare, heuristic.m_nSecondSquare, heuristic);
}

void TKingReachCache::BuildAndStore(TChessboard* position, const int8_t classes[64], uint8_t target,
                                    const std::set<uint16_t>& memo, const TKey& key) {
  auto built = std::make_unique<TKingReachRecord>();
  std::memcpy(built->m_aClasses, classes, 64);
  built->m_Memo = memo;
  BuildKingReach(position, built.get(), target);
  built->m_bShallow = position->m_shPliesLeft < 9 ? 1 : 0;
  std::lock_guard lock(KingReachSection());
  auto& slot = m_Records[key];
  if (!slot)
    slot = std::move(built);
  else
    slot->Assign(*built);
}

void TKingReachCache::Store(TChessboard* position, const int8_t classes[64], uint8_t sqA, uint8_t sqB,
                            uint8_t target, const std::set<uint16_t>& memo, const TKingReachHeuristic& heuristic) {
  TKey key;
  MakeKey(&key, sqA, sqB, position, heuristic);
  {
    std::lock_guard lock(KingReachSection());
    const auto it = m_Records.find(key);
    if (it != m_Records.end() && !it->second->m_bShallow) return;
  }
  BuildAndStore(position, classes, target, memo, key);
}

void TKingReachCache::Replace(TChessboard* position, const int8_t classes[64], uint8_t sqA, uint8_t sqB,
                              uint8_t target, const std::set<uint16_t>& memo, const TKingReachHeuristic& heuristic) {
  TKey key;
  MakeKey(&key, sqA, sqB, position, heuristic);
  BuildAndStore(position, classes, target, memo, key);
}

void TKingReachCache::Clear() {
  std::lock_guard lock(KingReachSection());
  m_Records.clear();
}

TKingReachCacheBase* TKingReachCache::Clone() {
  auto copy = std::make_unique<TKingReachCache>();
  std::lock_guard lock(KingReachSection());
  for (const auto& [key, record] : m_Records) {
    auto duplicate = std::make_unique<TKingReachRecord>();
    duplicate->Assign(*record);
    copy->m_Records.emplace(key, std::move(duplicate));
  }
  return copy.release();
}

TKingReachCache* KingReachCacheOf(TChessProblem* problem) {
  if (!problem) return nullptr;
  TKingReachCacheBase* cache = problem->m_pKingReachCache.load(std::memory_order_acquire);
  if (!cache) {
    TKingReachCacheBase* made = new TKingReachCache;
    if (problem->m_pKingReachCache.compare_exchange_strong(cache, made, std::memory_order_acq_rel))
      cache = made;
    else
      delete made;
  }
  return static_cast<TKingReachCache*>(cache);
}

size_t TKingReachCache::Size() {
  std::lock_guard lock(KingReachSection());
  return m_Records.size();
}

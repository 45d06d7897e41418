#include "search/control/KingRouteSearch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/Platform.h"
#include "problems/Problem.h"
#include "problems/SearchGlobals.h"
#include "problems/WorkArea.h"
#include "search/RunControl.h"

bool TKingRouteSteps::Contains(uint8_t square) const {
  for (int i = 0; i < m_nCount; ++i)
    if (m_aSquares[i] == square) return true;
  return false;
}

bool TKingRouteSteps::Add(uint8_t square) {
  if (Contains(square)) return true;
  if (m_nCount >= sizeof m_aSquares) return false;
  m_aSquares[m_nCount++] = square;
  return true;
}

int KingRouteSquareLimit(const TChessboard* position) { return position->m_shPliesLeft / 2 + 1; }

namespace {

constexpr uint8_t Unreachable = 255;
// Beyond this many squares a route that could have cut a corner is given up.
constexpr int ShortcutFreeLength = 11;

int Distance(int a, int b) { return std::max(std::abs(FileOf(a) - FileOf(b)), std::abs(RankOf(a) - RankOf(b))); }

int Sign(int x) { return x < 0 ? -1 : 1; }

struct TRouteSearch {
  TChessboard* position;
  const uint8_t* map;
  uint8_t* route;
  TKingRouteChoices* entry;
  int target;
  int limit;             // most squares before the target; -1 none
  uint8_t distance[64];  // steps to the target over the map's open squares, ignoring the pawn rule
  bool stopped = false;

  void ComputeDistances() {
    std::memset(distance, Unreachable, sizeof distance);
    if (map[target] == KingRouteClosed) return;
    int queue[64], head = 0, tail = 0;
    distance[target] = 0;
    queue[tail++] = target;
    while (head < tail) {
      const int s = queue[head++];
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          const int f = FileOf(s) + df, r = RankOf(s) + dr;
          if ((!df && !dr) || !IsOnBoard(f, r)) continue;
          const int q = SquareOf(f, r);
          if (distance[q] != Unreachable || map[q] == KingRouteClosed) continue;
          distance[q] = static_cast<uint8_t>(distance[s] + 1);
          queue[tail++] = q;
        }
    }
  }

  bool InRoute(int square, int n) const {
    for (int i = 0; i < n; ++i)
      if (route[i] == square) return true;
    return false;
  }

  bool IsListed(uint8_t square) {
    if (!entry) return false;
    TSharedSpinLockGuard lock(&entry->m_Lock);
    return entry->m_Steps.count(square) != 0;
  }

  // Whether two squares of the route that are not neighbours in it touch.
  bool HasShortcut(int n) {
    for (int i = 0; i + 2 < n; ++i)
      for (int j = i + 2; j < n; ++j)
        if (Distance(route[i], route[j]) <= 1 && !IsListed(route[i])) return true;
    return false;
  }

  // A black pawn attacking q from above may be passed only after its square was entered.
  bool PawnRuleAllows(int q, int n) const {
    const int pr = RankOf(q) + 1;
    for (const int df : {-1, 1}) {
      const int pf = FileOf(q) + df;
      if (!IsOnBoard(pf, pr)) continue;
      const int pawn = SquareOf(pf, pr);
      if (position->m_aBoard[pawn] == BP && !InRoute(pawn, n)) return false;
    }
    return true;
  }

  // True when the search must give up (a stop, or a request for an earlier level).
  bool PollRunControl() {
    TSolveControlState* control = position->m_pProblem ? SolveControlStateOf(position->m_pProblem) : nullptr;
    if (!control) return false;
    const TSolverWorkArea* area = position->m_pWorkArea;
    const int16_t own = area ? area->m_shWorkerNumber : 0;
    for (;;) {
      const uint8_t state = control->State();
      if (state == ControlRunning) return false;
      const int16_t aim = control->Target();
      if (aim != -1 && aim != own) return false;
      if (state == ControlStopRequested) return true;
      if (state == ControlCopyMovesRequested) {
        uint8_t operation;
        uint16_t depth;
        uint64_t requestTime;
        {
          TControlStateLock lock(control);
          operation = control->m_nRequestOperation;
          depth = control->m_shRequestDepth;
          requestTime = control->m_tRequestTime;
        }
        if (operation == RequestCopyMoves && g_nCopyRequestsServed.load() < g_nCopyRequestsIssued.load()) {
          ServeCopyMovesRequest(position, depth);
          continue;
        }
        const uint64_t now = platform::TickCountMs();
        if (now < requestTime + RequestLifetimeMs + 1 || !control->ExpireCopyMovesRequest(now))
          return position->m_shPliesLeft < depth;
      }
      platform::SleepMs(100);
    }
  }

  uint8_t Search(int s, int k, uint8_t best) {
    route[k] = static_cast<uint8_t>(s);
    const int n = k + 1;
    if (s == target) return static_cast<uint8_t>(n);
    if (limit >= 0 && n > limit) return NoKingRoute;
    if (n > ShortcutFreeLength && HasShortcut(n)) return NoKingRoute;
    bool restricted = false;
    TKingRouteSteps allowed;
    if (entry) {
      TSharedSpinLockGuard lock(&entry->m_Lock);
      const auto it = entry->m_Steps.find(static_cast<uint8_t>(s));
      if (it != entry->m_Steps.end()) {
        restricted = true;
        allowed = it->second;
      }
    }
    if (stopped || PollRunControl()) {
      stopped = true;
      return NoKingRoute;
    }

    const int a = FileOf(s), b = RankOf(s), c = FileOf(target), d = RankOf(target);
    const int h = Sign(c - a), v = Sign(d - b);
    int steps[8][2], count = 0;
    if (a != c) {
      for (const int dx : {h, 0, -h})
        for (const int dy : {v, 0, -v})
          if (dx || dy) steps[count][0] = dx, steps[count][1] = dy, ++count;
    } else {
      for (const int dy : {v, 0, -v})
        for (const int dx : {1, 0, -1})
          if (dx || dy) steps[count][0] = dx, steps[count][1] = dy, ++count;
    }

    uint8_t bestRoute[64];
    bool found = false;
    for (int i = 0; i < count; ++i) {
      const int f = a + steps[i][0], r = b + steps[i][1];
      if (!IsOnBoard(f, r)) continue;
      const int q = SquareOf(f, r);
      if (distance[q] == Unreachable) continue;
      // Routes through q have at least n + 1 + distance[q] squares: none can beat the best
      // or stay within the limit when that is too many.
      if (best < 128 && (best < n + Distance(q, target) || n + 1 + distance[q] >= best)) continue;
      if (limit >= 0 && n + distance[q] > limit) continue;
      if (restricted && !allowed.Contains(static_cast<uint8_t>(q))) continue;
      if (map[q] == KingRouteClosed) continue;
      if (map[q] == KingRoutePawnGuarded && !PawnRuleAllows(q, n)) continue;
      if (InRoute(q, n)) continue;
      const uint8_t result = Search(q, n, best);
      if (stopped) return NoKingRoute;
      if (result < 128 && (best >= 128 || result < best)) {
        best = result;
        std::memcpy(bestRoute, route, result);
        found = true;
      }
    }
    if (found) std::memcpy(route, bestRoute, best);
    return best;
  }
};

}  // namespace

uint8_t FindKingRoute(TChessboard* position, int fromFile, int fromRank, int toFile, int toRank, const uint8_t* map,
                      uint8_t* route, int depth, TKingRouteChoices* entry, uint8_t best) {
  if (!IsOnBoard(fromFile, fromRank) || !IsOnBoard(toFile, toRank) || depth < 0 || depth >= 64) return NoKingRoute;
  TRouteSearch search;
  search.position = position;
  search.map = map;
  search.route = route;
  search.entry = entry;
  search.target = SquareOf(toFile, toRank);
  const TSolverWorkArea* area = position->m_pWorkArea;
  search.limit = area && area->m_bKingRouteUnlimited ? -1 : KingRouteSquareLimit(position);
  search.ComputeDistances();
  const uint8_t result = search.Search(SquareOf(fromFile, fromRank), depth, best);
  return search.stopped ? NoKingRoute : result;
}

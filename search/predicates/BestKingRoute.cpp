#include "search/predicates/BestKingRoute.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "board/BoardTables.h"
#include "platform/Platform.h"
#include "problems/Problem.h"
#include "problems/SolveControlState.h"
#include "problems/WorkArea.h"
#include "search/RunControl.h"
#include "search/SearchServices.h"
#include "search/moves/MakeMove.h"

namespace {

constexpr int PollSleepMs = 100;

// Polls the run control while it is not Running: false when the route search must give up.
bool PollRunControl(const TChessboard* p) {
  TSolveControlState* control = SolveControlStateOf(p->m_pProblem);
  if (!control) return true;
  const int16_t own = p->m_pWorkArea ? p->m_pWorkArea->m_shWorkerNumber : 0;
  while (control->State() != ControlRunning) {
    const int16_t target = control->Target();
    if (target != -1 && target != own) return true;
    uint8_t state;
    uint16_t depth;
    uint8_t operation;
    uint64_t requestTime;
    {
      TControlStateLock lock(control);
      state = control->State();
      depth = control->m_shRequestDepth;
      operation = control->m_nRequestOperation;
      requestTime = control->m_tRequestTime;
    }
    const int16_t nowTarget = control->Target();
    const bool ours = nowTarget == -1 || nowTarget == own;
    if (state == ControlStopRequested && ours) return false;
    if (state == ControlCopyMovesRequested && ours) {
      if (operation == RequestCopyMoves) {
        ServeCopyMovesRequest(p, depth);
      } else {
        const uint64_t now = platform::TickCountMs();
        if (now < requestTime + RequestLifetimeMs + 1 || !control->ExpireCopyMovesRequest(now)) {
          if (p->m_shPliesLeft < depth) return false;
          return true;
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(PollSleepMs));
  }
  return true;
}

bool InRoute(const uint8_t* route, int length, int s) {
  for (int i = 0; i < length; ++i)
    if (route[i] == s) return true;
  return false;
}

// The black pawns diagonally above x stand on squares of the route so far.
bool PawnsAboveOnRoute(const TChessboard* p, int x, const uint8_t* route, int length) {
  const int f = FileOf(x), r = RankOf(x) + 1;
  for (int side = -1; side <= 1; side += 2)
    if (IsOnBoard(f + side, r) && p->At(f + side, r) == BP && !InRoute(route, length, SquareOf(f + side, r))) return false;
  return true;
}

}  // namespace

int8_t FindBestKingRoute(TChessboard* p, int startFile, int startRank, int targetFile, int targetRank,
                         const uint8_t reach[64], uint8_t* route, uint8_t limit, TKingRouteMemo* memo, uint8_t) {
  const int start = SquareOf(startFile, startRank), target = SquareOf(targetFile, targetRank);
  route[0] = static_cast<uint8_t>(start);
  if (start == target) return 1;
  TSquareSet dead{};
  if (memo) {
    memo->m_Lock.LockShared();
    const auto it = memo->m_Dead.find(static_cast<int8_t>(start));
    if (it != memo->m_Dead.end()) dead = it->second;
    memo->m_Lock.UnlockShared();
  }
  if (!PollRunControl(p)) return -1;

  // The squares the inner search may walk: usable entries and the target, never the start.
  bool usable[64];
  for (int s = 0; s < 64; ++s) usable[s] = reach[s] == KingReachUsable || s == target;
  usable[start] = false;

  int dx = Sign(targetFile - startFile), dy = Sign(targetRank - startRank);
  if (dx == 0) dx = 1;
  if (dy == 0) dy = 1;
  const int fileOrder[3] = {dx, 0, -dx}, rankOrder[3] = {dy, 0, -dy};
  const bool sameFile = startFile == targetFile;
  int best = limit ? limit + 1 : 65;
  uint8_t bestRoute[64];
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      const int df = sameFile ? fileOrder[b] : fileOrder[a], dr = sameFile ? rankOrder[a] : rankOrder[b];
      if (!df && !dr) continue;
      const int xf = startFile + df, xr = startRank + dr;
      if (!IsOnBoard(xf, xr)) continue;
      const int x = SquareOf(xf, xr);
      if (best <= 64 && best <= KingDistance(x, target)) continue;
      if (IsSquareInSet(&dead, static_cast<uint8_t>(x))) continue;
      if (reach[x] == KingReachBlocked && x != target) continue;
      if (reach[x] == KingReachAfterPawns && x != target && !PawnsAboveOnRoute(p, x, route, 1)) continue;
      if (x == start) continue;
      uint8_t rest[64];
      int n = 1;
      rest[0] = static_cast<uint8_t>(x);
      if (x != target) {
        const bool wasUsable = usable[x];
        usable[x] = true;
        n = FindShortestKingWalk(xf, xr, targetFile, targetRank, usable, rest);
        usable[x] = wasUsable;
      }
      if (n <= 0 || 1 + n >= best) continue;
      best = 1 + n;
      bestRoute[0] = static_cast<uint8_t>(start);
      std::memcpy(bestRoute + 1, rest, static_cast<size_t>(n));
    }
  if (best > 64) return -1;
  std::memcpy(route, bestRoute, static_cast<size_t>(best));
  if (best < 3) return static_cast<int8_t>(best);

  // Among the squares beside the start that also touch the third square, the first whose king
  // step is accepted and after which Black cannot open the king's zone.
  const int king = p->WhiteKingSquare();
  const PieceCode onStart = p->m_aBoard[start];
  if (start != king && onStart != Empty) return static_cast<int8_t>(best);
  uint8_t alternatives[8];
  int count = 0;
  for (int s = 0; s < 64; ++s)
    if (KingDistance(s, start) == 1 && reach[s] >= 1 && KingDistance(s, route[2]) == 1)
      alternatives[count++] = static_cast<uint8_t>(s);
  if (count < 2) return static_cast<int8_t>(best);
  TChessboard saved;
  std::memcpy(static_cast<void*>(&saved), p, sizeof saved);
  if (start != king) {
    if (king < 64) p->m_aBoard[king] = Empty;
    p->m_aBoard[start] = WK;
    p->m_nWhiteKingFile = static_cast<uint8_t>(startFile);
    p->m_nWhiteKingRank = static_cast<uint8_t>(startRank);
  }
  for (int i = 0; i < count; ++i) {
    TChessboard* mover = p;
    if (!p->WhiteToMove()) {
      if (p->m_nBlackCheck != NoSquare) break;
      mover = CopyToChildSlot(p);
      if (MakeBlackPass(mover) != BlackMoveMade) break;
    }
    TChessboard* child = CopyToChildSlot(mover);
    TMove step = MakeMove(static_cast<uint8_t>(start), alternatives[i]);
    if (!MakeWhiteMove(child, &step) || CanBlackOpenKingZone(child)) continue;
    route[1] = alternatives[i];
    break;
  }
  std::memcpy(static_cast<void*>(p), &saved, sizeof saved);
  return static_cast<int8_t>(best);
}

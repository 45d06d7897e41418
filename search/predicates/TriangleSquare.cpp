#include "search/predicates/TriangleSquare.h"

#include "board/BoardTables.h"
#include "problems/Problem.h"
#include "problems/SolveControlState.h"
#include "problems/WorkArea.h"

namespace {

bool IsStopRequested(TChessboard* p) {
  if (!p->m_pProblem) return false;
  const TSolveControlState* control = SolveControlStateOf(p->m_pProblem);
  if (!control || control->State() < ControlStopRequested) return false;
  const int16_t target = control->Target();
  const int16_t worker = p->m_pWorkArea ? p->m_pWorkArea->m_shWorkerNumber : 0;
  return target == -1 || target == worker;
}

int Colour(int s) { return (FileOf(s) + RankOf(s)) & 1; }

// The side square of a triangle over the step from b to n: the first reachable candidate.
uint8_t SideSquare(const TKingReachData* r, int b, int n) {
  int candidates[4];
  int count = 0;
  if (FileOf(b) == FileOf(n)) {
    if (FileOf(b) > 0) candidates[count++] = b - 1, candidates[count++] = n - 1;
    if (FileOf(b) < 7) candidates[count++] = b + 1, candidates[count++] = n + 1;
  } else if (RankOf(b) == RankOf(n)) {
    if (RankOf(b) > 0) candidates[count++] = b - 8, candidates[count++] = n - 8;
    if (RankOf(b) < 7) candidates[count++] = b + 8, candidates[count++] = n + 8;
  } else {
    candidates[count++] = SquareOf(FileOf(b), RankOf(n));
    candidates[count++] = SquareOf(FileOf(n), RankOf(b));
  }
  for (int i = 0; i < count; ++i)
    if (r->m_aReachable[candidates[i]] > 0) return static_cast<uint8_t>(candidates[i]);
  return NoSquare;
}

uint8_t LastStep(const TKingReachData* r, uint8_t b, uint8_t d, uint8_t* firstStep) {
  uint8_t best = NoSquare;
  int bestValue = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(b) + df, rk = RankOf(b) + dr;
      if ((!df && !dr) || !IsOnBoard(f, rk)) continue;
      const uint8_t n = static_cast<uint8_t>(SquareOf(f, rk));
      if (r->m_aReachable[n] <= 0 || n == d) continue;
      const uint8_t t = SideSquare(r, b, n);
      if (t == NoSquare) continue;
      uint8_t c;
      if (df && dr) c = t;
      else if (Colour(t) == Colour(b)) c = n;
      else c = (r->m_aRouteLength[t] < r->m_aRouteLength[n] && t != d) ? t : n;
      const int v = r->m_aRouteLength[c];
      if (v < 0) continue;
      if (best == NoSquare || v < bestValue) {
        best = c;
        bestValue = v;
      }
    }
  if (best != NoSquare && firstStep) *firstStep = best;
  return best;
}

}  // namespace

uint8_t FindTriangleSquare(TChessboard* p, uint16_t n, uint8_t b, TKingReachData* r, const TSquareList* visited, uint8_t d,
                           uint8_t* firstStep) {
  if (IsStopRequested(p) || b >= 64) return NoSquare;
  bool limited = false;
  TSquareSet allowed{};
  {
    TSharedSpinLockGuard hold(&r->m_NextSquaresLock);
    const auto it = r->m_mapNextSquares.find(b);
    if (it != r->m_mapNextSquares.end()) {
      limited = true;
      allowed = it->second;
    }
  }
  if (n <= 1) return LastStep(r, b, d, firstStep);
  TSquareList next = *visited;
  AddSquareToList(&next, b);
  const PieceCode man = p->m_aBoard[b];
  const bool blackPawn = IsBlackPiece(man) && KindOf(man) == KindPawn;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(b) + df, rk = RankOf(b) + dr;
      if ((!df && !dr) || !IsOnBoard(f, rk)) continue;
      const uint8_t o = static_cast<uint8_t>(SquareOf(f, rk));
      if (limited && !IsSquareInSet(&allowed, o)) continue;
      const bool open = r->m_aReachable[o] > 0 || (blackPawn && dr == -1 && df != 0 && r->m_aReachable[o] == -1);
      if (!open || IsSquareInList(visited, o)) continue;
      const uint8_t answer = FindTriangleSquare(p, static_cast<uint16_t>(n - 1), o, r, &next, d, nullptr);
      if (answer != NoSquare) {
        if (firstStep) *firstStep = o;
        return answer;
      }
    }
  return NoSquare;
}

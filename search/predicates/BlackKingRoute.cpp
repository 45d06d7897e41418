#include "search/predicates/BlackKingRoute.h"

#include <cstring>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/LineGeometry.h"
#include "board/SquareSets.h"
#include "problems/Problem.h"
#include "problems/SolveControlState.h"
#include "problems/WorkArea.h"
#include "search/predicates/TrialMoves.h"
#include "search/predicates/WhitePiecesNearBlackKing.h"

namespace {

bool IsStopRequested(const TChessboard* p) {
  TSolveControlState* control = SolveControlStateOf(p->m_pProblem);
  if (!control) return false;
  const int16_t own = p->m_pWorkArea ? p->m_pWorkArea->m_shWorkerNumber : 0;
  TControlStateLock lock(control);
  const int16_t target = control->Target();
  return control->State() == ControlStopRequested && (target == -1 || target == own);
}

bool IsCovered(TChessboard* p, uint8_t* coverage, int t) {
  if (coverage[t] == 255) {
    const uint8_t king = p->BlackKingSquare();
    bool covered;
    if (king < 64) {
      TLiftedManScope lifted(p, king);
      covered = IsSquareCoveredByWhite(p, FileOf(t), RankOf(t));
    } else {
      covered = IsSquareCoveredByWhite(p, FileOf(t), RankOf(t));
    }
    coverage[t] = covered ? 1 : 0;
  }
  return coverage[t] != 0;
}

// An earlier route square two steps from t shares a free neighbour with it: a shorter way.
bool HasShortcut(TChessboard* p, uint8_t* coverage, int earlier, int t) {
  TSquareSet common{{}, 0};
  GetCommonNeighbourSquares(static_cast<uint8_t>(earlier), static_cast<uint8_t>(t), &common);
  for (int i = 0; i < common.m_nCount; ++i) {
    const uint8_t q = common.m_aSquares[i];
    if (IsBlackPiece(p->m_aBoard[q])) continue;
    if (coverage[q] == 255) coverage[q] = IsSquareAttackedByWhite(p, FileOf(q), RankOf(q)) ? 1 : 0;
    if (coverage[q] == 0) return true;
  }
  return false;
}

}  // namespace

uint8_t SearchBlackKingRoute(TChessboard* p, int depth, uint8_t* route, uint8_t s, uint8_t b, uint8_t* coverage,
                             int8_t* lengths) {
  if (IsStopRequested(p)) return 255;
  TSquareSet candidates{{}, 0};
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(s) + df, r = RankOf(s) + dr;
      if ((!df && !dr) || !IsOnBoard(f, r)) continue;
      const int t = SquareOf(f, r);
      // The target itself is no step on the way to a square next to it.
      if (t == b) continue;
      if (IsBlackPiece(p->m_aBoard[t]) || IsCovered(p, coverage, t)) continue;
      bool usable = true;
      for (int i = 0; i < depth && usable; ++i) usable = route[i] != t;
      for (int i = 0; i + 1 < depth && usable; ++i) {
        const int distance = KingDistance(route[i], t);
        if (distance < 2) usable = false;
        else if (distance == 2 && i != depth - 2 && HasShortcut(p, coverage, route[i], t)) usable = false;
      }
      if (usable) AddSquareToSet(&candidates, static_cast<uint8_t>(t));
    }
  SortSquaresByDistance(&candidates, b);
  for (int i = 0; i < candidates.m_nCount; ++i) {
    const uint8_t t = candidates.m_aSquares[i];
    route[depth] = t;
    if (KingDistance(t, b) == 1) {
      route[depth + 1] = b;
      return 1;
    }
    if (lengths[t] > 0) return static_cast<uint8_t>(lengths[t] + 1);
    if (lengths[t] == 0) continue;
    if (depth + 2 >= 64) continue;
    const uint8_t r = SearchBlackKingRoute(p, depth + 1, route, t, b, coverage, lengths);
    if (r < 128) {
      lengths[t] = static_cast<int8_t>(r);
      return static_cast<uint8_t>(r + 1);
    }
    lengths[t] = 0;
  }
  return 255;
}

uint8_t FindBlackKingRoute(TChessboard* p, uint8_t a, uint8_t b, uint8_t* out) {
  if (a >= 64 || b >= 64) return 255;
  uint8_t route[66];
  uint8_t coverage[64];
  int8_t lengths[64];
  std::memset(coverage, 255, sizeof coverage);
  std::memset(lengths, -1, sizeof lengths);
  route[0] = a;
  const uint8_t n = SearchBlackKingRoute(p, 1, route, a, b, coverage, lengths);
  if (n >= 128) return 255;
  if (out) std::memcpy(out, route, n + 1u);
  return n;
}

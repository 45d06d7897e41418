#include "search/predicates/KingApproachTests.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/moves/MakeMove.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/solvers/SolverMoves.h"

namespace {

int Step(int d) { return (d > 0) - (d < 0); }

// A white pawn whose square in front holds a black man and which has no black man to take.
bool IsBlockedWhitePawn(const TChessboard* p, int f, int r) {
  if (r >= 7 || !IsBlackPiece(p->m_aBoard[8 * (r + 1) + f])) return false;
  for (int df : {-1, 1})
    if (f + df >= 0 && f + df < 8 && IsBlackPiece(p->m_aBoard[8 * (r + 1) + f + df])) return false;
  return true;
}

// The cost of the straight path from (sf, sr) to (ef, er), both excluded.
uint8_t PathCost(const TChessboard* p, int sf, int sr, int ef, int er) {
  const int df = Step(ef - sf), dr = Step(er - sr);
  int cost = 0;
  for (int f = sf + df, r = sr + dr; (f != ef || r != er) && f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr) {
    const PieceCode c = p->m_aBoard[8 * r + f];
    if (c == Empty) continue;
    if (IsBlackPiece(c)) cost += IsSquareAttackedByBlack(p, f, r) ? 8 : 1;
    else cost += c == WP && IsBlockedWhitePawn(p, f, r) ? 8 : 1;
  }
  return static_cast<uint8_t>(cost > 255 ? 255 : cost);
}

}  // namespace

uint8_t MeasureApproachPath(const TChessboard* p, int file, int rank) {
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64) return 0;
  const int kf = FileOf(k), kr = RankOf(k);
  if (std::abs(file - kf) <= 2 && std::abs(rank - kr) <= 2) return 0;
  if (std::abs(file - kf) > 1) return PathCost(p, kf + 2 * Step(file - kf), rank, file, rank);
  return PathCost(p, file, kr + 2 * Step(rank - kr), file, rank);
}

bool IsSquareWithinBlackKingReach(const TChessboard* p, int file, int rank) {
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64) return false;
  const int kf = FileOf(k), kr = RankOf(k);
  if (std::abs(file - kf) > 1 && std::abs(rank - kr) > 1) return false;
  if (KingDistance(8 * rank + file, k) <= 3) return true;
  return MeasureApproachPath(p, file, rank) <= 2;
}

bool HasWhiteMateThreatAfterBlackPass(TChessboard* p) {
  if (!solvers::HasBoardStack(p) || p->m_nBlackCheck != NoSquare) return false;
  TChessboard* child = CopyToChildSlot(p);
  if (MakeBlackPass(child) != BlackMoveMade) return false;
  return FindMateInFewMovesDeep(child);
}

#include "search/solvers/RegisterMates.h"

#include "board/Attacks.h"
#include "board/CheckingMoves.h"
#include "board/Evasions.h"
#include "board/KingFlight.h"
#include "board/MakeMove.h"
#include "board/RuleServices.h"
#include "search/FixedDepthSolvers.h"
#include "search/SearchCallees.h"
#include "search/WorkArea.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/solvers/SolverMoves.h"

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::HasBoardStack;
using solvers::WhiteMovesOrEvasions;

constexpr int Sgn(int v) { return (v > 0) - (v < 0); }

// The white unit on u stands alone between the black king and a white slider of the line.
bool IsFrontUnit(const TChessboard* p, int u, int bk) {
  const PieceCode c = p->m_aBoard[u];
  if (!IsWhitePiece(c) || c == WK) return false;
  const int df = FileOf(u) - FileOf(bk), dr = RankOf(u) - RankOf(bk);
  if (!(df == 0 || dr == 0 || df == dr || df == -dr)) return false;
  const int sf = Sgn(df), sr = Sgn(dr);
  for (int f = FileOf(bk) + sf, r = RankOf(bk) + sr; SquareOf(f, r) != u; f += sf, r += sr)
    if (p->At(f, r) != Empty) return false;
  return IsWhiteSliderInDirection(p, FileOf(u), RankOf(u), sf, sr);
}

}  // namespace

TMove* FindMatingMovesWithGlobalRegister(TChessboard* p, TMove* out, TMove* list, uint8_t* count, uint16_t plies) {
  if (count) *count = 0;
  if (!list) *out = TMove{0, 0, 0, 0};
  const uint16_t n = plies ? plies : p->m_shPliesLeft;
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!HasBoardStack(p) || p->m_shPliesAtRoot <= 9 || n < 1) return out;
  const bool quicker = wa->m_nQuickerMateNesting != 0 && wa->m_shQuickerMateSlack != 0;
  if (!(p->m_shPliesLeft > 2 || quicker) || !IsBoardKeyExact(p)) return out;
  TMove moves[MaxMoves];
  const uint8_t total = WhiteMovesOrEvasions(p, moves);
  uint8_t found = 0;
  for (int i = 0; i < total; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    const bool mates = (c->m_nBlackCheck != NoSquare && !CanBlackEscapeCheck(c)) ||
                       (n > 2 && IsMateInTwoWithGlobalRegister(c, static_cast<uint16_t>(n - 2)) > 0);
    if (!mates) continue;
    if (!list) {
      *out = moves[i];
      return out;
    }
    if (found == 0) *out = moves[i];
    list[found++] = moves[i];
  }
  if (count) *count = found;
  return out;
}

void FindMatingMoveWithGlobalRegister(TChessboard* position, TMove* out, uint16_t depth) {
  FindMatingMovesWithGlobalRegister(position, out, nullptr, nullptr, depth);
}

bool HasSurroundingDoubleCheck(TChessboard* p, int) {
  const uint8_t* c = p->m_aCounts;
  const uint8_t bk = p->BlackKingSquare();
  if (!HasBoardStack(p) || bk == NoSquare || p->m_nWhiteCheck == DoubleCheck) return false;
  if (c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] == 0) return false;
  for (int u = 0; u < 64; ++u) {
    if (!IsFrontUnit(p, u, bk)) continue;
    TMove moves[MaxMoves];
    const uint8_t n = GenerateWhiteFigureCheckingMoves(p, static_cast<uint8_t>(u), moves);
    for (int i = 0; i < n; ++i) {
      TMove m = moves[i];
      m.flags &= PromotionMask;
      TChessboard* child = ChildOf(p);
      if (!MakeWhiteMove(child, m) || child->m_nBlackCheck != DoubleCheck) continue;
      // The moved unit checks itself (not two uncovered lines).
      if (!DoesPieceAttackSquare(child, bk, m.to)) continue;
      if (CountBlackKingFlightSquares(child) >= 3) continue;
      bool fails = false;
      for (int df = -1; df <= 1 && !fails; ++df)
        for (int dr = -1; dr <= 1 && !fails; ++dr) {
          const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
          if ((!df && !dr) || !IsOnBoard(f, r) || p->At(f, r) != Empty || IsSquareAttackedByWhite(p, f, r)) continue;
          TChessboard* step = ChildOf(child);
          if (MakeBlackMove(step, MakeMove(bk, static_cast<uint8_t>(SquareOf(f, r))), 0) == BlackMoveRefused) continue;
          fails = CountBlackKingFlightSquares(step) >= 3;
        }
      if (!fails) return true;
    }
  }
  return false;
}

#include "search/predicates/MobilityCounterplay.h"

#include "board/Attacks.h"
#include "board/HeuristicBits.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "problems/WorkArea.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/Mobility.h"
#include "search/predicates/SquareLists.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/FigureProbes.h"

namespace {

bool IsUnblockGuardSquare(const TChessboard* p, uint8_t s) {
  for (const uint8_t g : p->m_aUnblockGuards)
    if (g == s) return true;
  return false;
}

bool IsHeldByListedGuard(const TChessboard* p, int s) {
  if (RankOf(s) >= 6 || p->m_aBoard[s + 8] != BP) return false;
  const TSolverWorkArea* wa = p->m_pWorkArea;
  return wa && wa->m_nUnblockGuardCount != 0 && IsSquareTouchedByListedFigure(p, static_cast<uint8_t>(s + 8));
}

}  // namespace

uint8_t CountMobileWhiteMen(TChessboard* p) {
  if (!p->WhiteToMove()) {
    TChessboard* child = PassOnChildCopyInCheck(p);
    return child ? CountMobileWhiteMen(child) : 0;
  }
  const uint8_t credit = IsCheckModePass(p) ? p->m_pParent->m_nBlackCheck : NoSquare;
  uint8_t count = 0;
  for (int s = 0; s < 64; ++s) {
    if (!IsWhitePiece(p->m_aBoard[s]) || IsHeldByListedGuard(p, s)) continue;
    if (s == credit) {
      ++count;
      continue;
    }
    TMove moves[PieceMoveCapacity];
    uint8_t n = GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves);
    if (n == 1 && (p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) && IsUnblockGuardSquare(p, moves[0].to)) {
      const int to = moves[0].to;
      if (IsBlackPiece(p->m_aBoard[to]) && !CanBlackPieceMove(p, FileOf(to), RankOf(to)) &&
          IsSquareAttackedByBlackPieces(p, FileOf(to), RankOf(to)))
        continue;
    }
    if (FilterLegalWhiteMoves(p, moves, n) > 0) ++count;
  }
  return count;
}

bool DoWhiteKingMovesLeaveBlackCounterplay(TChessboard* p) {
  if (!p->WhiteToMove()) {
    if (p->m_nBlackCheck != NoSquare) return false;
    TChessboard* child = PassOnChildCopy(p);
    return child && DoWhiteKingMovesLeaveBlackCounterplay(child);
  }
  const int k = p->WhiteKingSquare();
  if (k >= 64) return false;
  if (p->m_nWhiteCheck == NoSquare && !HasBlackCheckOrSafeMove(p, 0, NoSquare)) return false;
  TMove moves[PieceMoveCapacity];
  const uint8_t n = GenerateWhitePieceMoves(p, static_cast<uint8_t>(k), moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (MakeWhiteMove(child, moves[i]) && !HasBlackCheckOrSafeMove(child, 0, NoSquare)) return false;
  }
  return true;
}

bool HasFurtherFreeBlackStep(const TChessboard* p, int file, int rank, int file2, int rank2) {
  if (!IsOnBoard(file, rank) || !IsOnBoard(file2, rank2)) return false;
  const uint8_t s = SquareOf(file, rank), t = SquareOf(file2, rank2);
  auto freeStep = [&](int f, int r) {
    return IsOnBoard(f, r) && !IsBlackPiece(p->At(f, r)) && IsMoveFreeOfPin(p, false, s, SquareOf(f, r));
  };
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if ((df == 0 && dr == 0) || SquareOf(file + df, rank + dr) == t) continue;
      if (freeStep(file + df, rank + dr)) return true;
    }
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = file2 + df, r = rank2 + dr;
      if ((df == 0 && dr == 0) || (f == file && r == rank)) continue;
      if (freeStep(f, r)) return true;
    }
  return false;
}

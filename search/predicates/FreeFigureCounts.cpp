#include "search/predicates/FreeFigureCounts.h"

#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/BlackMobilityCounts.h"
#include "search/predicates/LastMovedFigure.h"
#include "search/predicates/TrialMoves.h"

namespace {

constexpr uint8_t CountCap = 127;

bool IsBlackFigure(PieceCode c) { return c >= BB && c <= BN; }

// The checker's square of a position reached by a pass in check (NoSquare otherwise).
uint8_t CheckerAfterPass(const TChessboard* p) {
  if (!IsCheckModePass(p)) return NoSquare;
  return p->WhiteToMove() ? p->m_pParent->m_nBlackCheck : p->m_pParent->m_nWhiteCheck;
}

// Some legal move of the figure leaves White without a mate in one and the figure safe.
bool HasUnpunishedMove(TChessboard* p, const TMove* moves, uint8_t count) {
  for (int i = 0; i < count; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove move = moves[i];
    const uint8_t verdict = MakeBlackMove(child, &move);
    if (verdict == BlackMoveRefused) continue;
    if (verdict == BlackMoveNoMate) return false;
    if (!IsMateInOne(child) && !IsLastMovedFigureHanging(child)) return true;
  }
  return false;
}

}  // namespace

uint8_t CountFreeBlackFigures(TChessboard* position) {
  TChessboard* p = position;
  if (p->WhiteToMove()) p = PassOnChildCopyInCheck(p);
  const uint8_t checker = CheckerAfterPass(p);
  uint8_t count = 0;
  for (int s = 0; s < 64 && count < CountCap; ++s) {
    if (!IsBlackFigure(p->m_aBoard[s])) continue;
    if (s == checker) {
      ++count;
      continue;
    }
    TMove moves[MaxMoves];
    uint8_t n = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
    n = FilterLegalBlackMoves(p, moves, n);
    if (!n) continue;
    if (checker != NoSquare || HasUnpunishedMove(p, moves, n)) ++count;
  }
  return count;
}

uint8_t CountMobileWhiteFigures(TChessboard* position, int, TSquareList* squares) {
  TChessboard* p = position;
  if (!p->WhiteToMove()) p = PassOnChildCopyInCheck(p);
  const uint8_t checker = CheckerAfterPass(p);
  uint8_t count = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsWhitePiece(c) || c == WP) continue;
    bool mobile = s == checker;
    if (!mobile) {
      TMove moves[MaxMoves];
      const uint8_t n = GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves);
      mobile = FilterLegalWhiteMoves(p, moves, n) > 0;
    }
    if (!mobile) continue;
    ++count;
    if (squares && !IsSquareInList(squares, static_cast<uint8_t>(s))) AddSquareToList(squares, static_cast<uint8_t>(s));
  }
  return count;
}

bool HasBlackLegalMoveWithoutPiece(TChessboard* position, uint8_t square) {
  if (square >= 64 || position->m_aBoard[square] == Empty) return HasBlackAnyLegalMove(position) != 0;
  TLiftedManScope lifted(position, square);
  return HasBlackAnyLegalMove(position) != 0;
}

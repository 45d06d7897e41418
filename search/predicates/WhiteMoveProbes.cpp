#include "search/predicates/WhiteMoveProbes.h"

#include "board/KingZone.h"
#include "board/MoveGen.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/QuickMateProbes.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/SolverMoves.h"

namespace {

// The chain of quick mate tests: `moves` white moves deep.
bool QuickMateIn(TChessboard* p, int moves) {
  if (IsMateInOne(p)) return true;
  TMove list[MaxMoves];
  const uint8_t n = solvers::WhiteMovesOrEvasions(p, list);
  for (int i = 0; i < n; ++i) {
    const TMove m = list[i];
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, m)) continue;
    if (m.Promotion() == KindQueen && !CanBlackTakeUnitOn(child, m.to)) return true;
    if (moves <= 1 || p->m_shPliesLeft < 2) continue;
    TMove replies[MaxMoves];
    const uint8_t k = ListBlackFullReplies(child, replies);
    if (k == 0) {
      if (child->m_nBlackCheck != NoSquare) return true;
      continue;
    }
    bool legal = false, fails = false;
    for (int j = 0; j < k && !fails; ++j) {
      TChessboard* g = CopyToChildSlot(child);
      const uint8_t made = MakeBlackMove(g, replies[j]);
      if (made == BlackMoveRefused) continue;
      legal = true;
      fails = made == BlackMoveNoMate || !QuickMateIn(g, moves - 1);
    }
    if (!fails && (legal || child->m_nBlackCheck != NoSquare)) return true;
  }
  return false;
}

}  // namespace

bool QuickMateInFourTest(TChessboard* p) { return QuickMateIn(p, 4); }
bool QuickMateInThreeTest(TChessboard* p) { return QuickMateIn(p, 3); }

uint8_t CountWhiteFiguresWithQuietMoves(TChessboard* p, TSquareList* list) {
  if (!p->WhiteToMove()) {
    TChessboard* child = PassOnChildCopyInCheck(p);
    return child ? CountWhiteFiguresWithQuietMoves(child, list) : 0;
  }
  const uint8_t credit = IsCheckModePass(p) ? p->m_pParent->m_nBlackCheck : NoSquare;
  const int bk = p->BlackKingSquare();
  const bool flight = bk < 64 && HasBlackKingFlightSquare(p, FileOf(bk), RankOf(bk));
  uint8_t count = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsWhitePiece(c) || c == WP) continue;
    bool counts = credit != NoSquare && s == credit;
    if (!counts) {
      TMove moves[PieceMoveCapacity];
      const uint8_t n = GenerateWhitePieceMoves(p, static_cast<uint8_t>(s), moves);
      for (int i = 0; i < n && !counts; ++i) {
        TChessboard* child = CopyToChildSlot(p);
        if (!MakeWhiteMove(child, moves[i])) continue;
        const int k = child->BlackKingSquare();
        const bool opens = !flight && k < 64 && HasBlackKingFlightSquare(child, FileOf(k), RankOf(k));
        counts = !opens && !IsMovedWhitePieceEnPrise(child);
      }
    }
    if (!counts) continue;
    ++count;
    if (list) AddSquareToList(list, static_cast<uint8_t>(s));
  }
  return count;
}

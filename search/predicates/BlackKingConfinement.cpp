#include "search/predicates/BlackKingConfinement.h"

#include "board/Attacks.h"
#include "board/Evasions.h"
#include "board/KingZone.h"
#include "board/TempMove.h"
#include "problems/WorkArea.h"
#include "search/PositionTests.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/BlackMobilityCounts.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "search/predicates/FigureCounts.h"
#include "search/solvers/SmallDepthSolvers.h"

namespace {

bool IsBlackPawn(PieceCode c) { return IsBlackPiece(c) && KindOf(c) == KindPawn; }

// Fifth rank and below (White's side of the board).
constexpr int FirstSquareOfSixthRank = 40;

// The black unit captured on square, traced back through the black moves of the line: it
// started as a black pawn (promoted since).
bool WasPromotedBlackPawn(const TChessboard* from, uint8_t square, uint16_t goalPlies) {
  for (const TChessboard* a = from; a && a->m_pParent && a->m_shPliesLeft <= goalPlies; a = a->m_pParent) {
    if (!a->WhiteToMove()) continue;
    const TMove& m = a->m_LastMove;
    if (m.to != square || m.from == m.to) continue;
    square = m.from;
    if (IsBlackPawn(a->m_pParent->m_aBoard[square])) return true;
  }
  return false;
}

}  // namespace

uint8_t ListBlackKingFlightSquares(TChessboard* p) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return 0;
  uint8_t n = 0;
  uint8_t* out = p->m_pWorkArea ? p->m_pWorkArea->m_aBlackKingFlights : nullptr;
  for (int df = -1; df <= 1; ++df) {
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(king) + df, r = RankOf(king) + dr;
      if ((df == 0 && dr == 0) || !IsOnBoard(f, r) || IsBlackPiece(p->m_aBoard[SquareOf(f, r)])) continue;
      if (IsSquareAttackedByWhite(p, f, r)) continue;
      if (out) out[n] = SquareOf(f, r);
      ++n;
    }
  }
  return n;
}

uint8_t CountBlackKingFlightsAtWithout(TChessboard* p, int file, int rank, uint8_t liftedSquare) {
  if (liftedSquare >= 64 || p->m_aBoard[liftedSquare] == Empty) return CountBlackKingFlightSquaresAt(p, file, rank);
  TLiftedPiece lifted;
  LiftPiece(&lifted, p, liftedSquare);
  const uint8_t n = CountBlackKingFlightSquaresAt(p, file, rank);
  RestoreLiftedPiece(&lifted);
  return n;
}

uint8_t CanWhiteDenyInnerFlights(TChessboard* p) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMovesOrEvasions(p, moves);
  for (uint8_t i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    TMove m = moves[i];
    if (!MakeWhiteMove(child, &m)) continue;
    const uint8_t king = child->BlackKingSquare();
    if (king >= 64) continue;
    bool free = false;
    for (int df = -1; df <= 1 && !free; ++df) {
      for (int dr = -1; dr <= 1 && !free; ++dr) {
        const int f = FileOf(king) + df, r = RankOf(king) + dr;
        if ((df == 0 && dr == 0) || f < 1 || f > 6 || r < 1 || r > 6) continue;
        free = !IsBlackPiece(child->m_aBoard[SquareOf(f, r)]) && !IsSquareAttackedByWhite(child, f, r);
      }
    }
    if (!free) return 1;
  }
  return 0;
}

uint8_t AreWhiteFiguresCloseAndBlackFrozen(TChessboard* p) {
  return CountWhiteFiguresNearBlackKing(p) > 2 && !HasMobileBlackFigure(p) ? 1 : 0;
}

uint8_t CanWhiteGainMaterialNearBlackKing(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (p->m_shPliesLeft < 5 || !wa) return 0;
  const auto saved = wa->m_pfnGoalTest;
  wa->m_pfnGoalTest = AreWhiteFiguresCloseAndBlackFrozen;
  const uint8_t found = FindMaterialGainLine(p, 3, 2, 0, 0, 0, 255);
  wa->m_pfnGoalTest = saved;
  return found ? 1 : 0;
}

uint8_t IsRecordedManGone(TChessboard* p) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa) return 0;
  return FindSquareOfAncestorPiece(p, wa->m_nGoalSquare, wa->m_shGoalPlies) == NoSquare &&
                 !IsBlackPawnGuardingKing(p, wa->m_shGoalPlies)
             ? 1
             : 0;
}

uint8_t HasWhiteTakenBlackPawnSince(TChessboard* p) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa) return 0;
  const uint16_t goal = wa->m_shGoalPlies;
  for (const TChessboard* x = p; x && x->m_pParent && x->m_shPliesLeft < goal; x = x->m_pParent) {
    if (x->WhiteToMove()) continue;
    const TMove& m = x->m_LastMove;
    const PieceCode taken = x->m_pParent->m_aBoard[m.to];
    if (m.from == m.to || taken == Empty) continue;
    const bool low = m.to < FirstSquareOfSixthRank;
    if (IsBlackPawn(taken)) {
      if (low) return 1;
    } else if (IsBlackPiece(taken) && WasPromotedBlackPawn(x->m_pParent, m.to, goal) && low) {
      return 1;
    }
  }
  return 0;
}

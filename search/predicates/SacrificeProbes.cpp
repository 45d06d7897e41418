#include "search/predicates/SacrificeProbes.h"

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/moves/MakeMove.h"
#include "search/moves/SafeChecks.h"
#include "search/predicates/FigureCounts.h"
#include "search/predicates/MovesOntoSquare.h"

namespace {

int WhiteFigures(const TChessboard* p) {
  return p->m_aCounts[CntWhiteKnights] + p->m_aCounts[CntWhiteBishops] + p->m_aCounts[CntWhiteRooks] +
         p->m_aCounts[CntWhiteQueens];
}

bool IsBlackFigure(PieceCode c) { return IsBlackPiece(c) && KindOf(c) != KindKing && KindOf(c) != KindPawn; }

// The number of black figures (king and pawns left out) with a legal move, counted up to limit.
int CountMobileBlackFigures(TChessboard* p, int limit) {
  int n = 0;
  for (uint8_t s = 0; s < 64 && n < limit; ++s)
    if (IsBlackFigure(p->m_aBoard[s]) && HasBlackPieceLegalMove(p, FileOf(s), RankOf(s))) ++n;
  return n;
}

// Next to the black king, s is safe only when White covers it with the king lifted.
bool IsKingCaptureStopped(TChessboard* p, uint8_t s) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64 || KingDistance(king, s) != 1) return true;
  return IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), king);
}

// The white piece on s, Black to move, cannot be taken.
bool IsWhitePieceOnSquareSafe(TChessboard* p, uint8_t s) {
  const uint8_t check = p->m_nBlackCheck;
  if (check != NoSquare && check != s) return IsKingCaptureStopped(p, s);
  if (!IsKingCaptureStopped(p, s)) return false;
  uint8_t attacker = NoSquare;
  if (FindUnpinnedBlackPieceAttacker(p, FileOf(s), RankOf(s), &attacker)) return false;
  const TMove& last = p->m_LastMove;
  if (p->m_aBoard[s] == WP && last.to == s && RankOf(s) == 3 && last.from == s - 16) {
    for (int side = -1; side <= 1; side += 2) {
      const int f = FileOf(s) + side;
      if (f < 0 || f > 7) continue;
      const uint8_t from = SquareOf(f, 3);
      if (p->m_aBoard[from] == BP && !IsBlackEnPassantIllegal(p, MakeMove(from, static_cast<uint8_t>(s - 8)))) return false;
    }
  }
  return true;
}

// After White's answer onto s (Black to move): the answer keeps Black tied up.
bool IsAnswerGood(TChessboard* p, uint8_t s) {
  if (p->m_aCounts[CntWhiteQueens] + p->m_aCounts[CntWhiteRooks] == 0 || WhiteFigures(p) <= 3) return false;
  if (!IsWhitePieceOnSquareSafe(p, s)) return false;
  if (CountWhiteFiguresNearBlackKing(p) <= 2) return false;
  return CountMobileBlackFigures(p, 1) == 0;
}

}  // namespace

bool HasBlackPieceLegalMove(TChessboard* p, int file, int rank) {
  const uint8_t s = SquareOf(file, rank);
  if (!IsBlackPiece(p->m_aBoard[s])) return false;
  TMove moves[PieceMoveCapacity];
  const uint8_t n = GenerateBlackPieceMoves(p, s, moves);
  return FilterLegalBlackMoves(p, moves, n) != 0;
}

bool HasWhiteSafeCheckAfterEveryBlackMoveOnto(TChessboard* p, uint8_t square) {
  TMove moves[MaxMoves];
  const int n = ListBlackMovesOntoSquare(p, square, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, moves[i]);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate || !HasWhiteSafeCheck(child)) return false;
  }
  return true;
}

bool IsSacrificeOnSquareSound(TChessboard* p, uint8_t s) {
  const PieceCode on = p->m_aBoard[s];
  const int eighth = RankOf(s) == 7 ? 1 : 0;
  const bool otherThanKingOrPawn = on != Empty && on != WK && on != WP;
  if (WhiteFigures(p) - (otherThanKingOrPawn ? 1 : 0) + eighth < 4) return false;
  const bool heavyOrKnight = on == WR || on == WQ || on == WN || IsBlackPiece(on);
  // Literal "not 0": with no rook or queen, a black man on s makes it -1 and lets the gate pass.
  if (p->m_aCounts[CntWhiteRooks] + p->m_aCounts[CntWhiteQueens] - (heavyOrKnight ? 1 : 0) + eighth == 0) return false;
  if (CountMobileBlackFigures(p, 2) >= 2) return false;
  TMove replies[MaxMoves];
  const int n = ListBlackMovesOntoSquare(p, s, replies);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, replies[i]);
    if (made == BlackMoveRefused) continue;
    if (made == BlackMoveNoMate) return false;
    TMove answers[MaxMoves];
    const int k = ListWhiteMovesOntoSquare(child, s, answers);
    bool answered = false;
    for (int j = 0; j < k && !answered; ++j) {
      TChessboard* grandchild = CopyToChildSlot(child);
      if (!MakeWhiteMove(grandchild, answers[j])) continue;
      answered = IsAnswerGood(grandchild, s);
    }
    if (!answered) return false;
  }
  return true;
}

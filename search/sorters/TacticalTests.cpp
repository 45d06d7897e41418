#include "search/sorters/TacticalTests.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"

namespace {

bool IsKingStep(int a, int b) { return a != b && KingDistance(a, b) == 1; }

// White covers s with the black king lifted.
bool CoveredByWhite(TChessboard* p, int s) {
  const int b = p->BlackKingSquare();
  if (b == NoSquare) return IsSquareCoveredByWhite(p, FileOf(s), RankOf(s));
  return IsSquareCoveredByWhiteIgnoring(p, FileOf(s), RankOf(s), b);
}

// Steps 3 and 4 of the moved-piece test: Black can take the white piece on m.
bool BlackCanTakeOn(TChessboard* p, int m, bool allowPieces) {
  const int b = p->BlackKingSquare();
  const bool byKing = b != NoSquare && IsKingStep(b, m) && !CoveredByWhite(p, m);
  const uint8_t check = p->m_nBlackCheck;
  if (check == NoSquare || check == m) {
    if (byKing) return true;
    uint8_t attacker;
    return allowPieces && FindUnpinnedBlackPieceAttacker(p, FileOf(m), RankOf(m), &attacker);
  }
  return byKing;
}

bool IsRookOrBishopFile(int file) {
  static constexpr bool table[8] = {true, false, true, false, false, true, false, true};
  return table[file];
}

}  // namespace

bool CanBlackWinMovedWhitePiece(TChessboard* p) {
  const TChessboard* parent = p->m_pParent;
  if (!parent) return false;
  const int m = p->m_LastMove.to;
  const PieceCode moved = p->m_aBoard[m];
  if (moved == WK || moved == WP || !IsWhitePiece(moved)) return false;
  const PieceCode captured = p->m_LastMove.from == m ? Empty : parent->m_aBoard[m];
  if (captured == BB || captured == BR || captured == BQ || captured == BN) return false;
  const int b = p->BlackKingSquare();
  if (captured == BP && b != NoSquare && KingDistance(m, b) == 1) return false;
  return BlackCanTakeOn(p, m, true);
}

bool HasWhiteCheckmateOrSafeMateThreat(TChessboard* p) {
  if (p->m_shPliesLeft <= 1) return false;
  TMove moves[MaxMoves];
  const uint8_t count = GenerateWhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < count; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, moves[i])) continue;
    if (child->m_nBlackCheck != NoSquare) {
      TMove evasions[MaxMoves];
      const uint8_t k = GenerateBlackEvasions(child, evasions);
      bool all = true;
      for (int j = 0; j < k && all; ++j) {
        TChessboard* g = CopyToChildSlot(child);
        const uint8_t made = MakeBlackMove(g, evasions[j], 0);
        if (made == BlackMoveRefused) continue;
        all = made != BlackMoveNoMate && IsMateInOne(g);
      }
      if (all) return true;
      continue;
    }
    TChessboard* pass = CopyToChildSlot(child);
    if (MakeBlackPass(pass) == BlackMoveMade && IsMateInOne(pass) && !CanBlackWinMovedWhitePiece(child)) return true;
  }
  return false;
}

bool HasWhiteSafeForcingCapture(TChessboard* p) {
  TMove moves[MaxMoves];
  const uint8_t count = GenerateWhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < count; ++i) {
    const PieceCode target = p->m_aBoard[moves[i].to];
    if (target != BB && target != BR && target != BQ && target != BN) continue;
    TChessboard* child = CopyToChildSlot(p);
    if (!MakeWhiteMove(child, moves[i])) continue;
    if (BlackCanTakeOn(child, moves[i].to, true)) continue;
    if (child->m_nBlackCheck != NoSquare || IsMateInOneThreat(child)) return true;
  }
  return false;
}

uint8_t CountMobileBlackPieces(TChessboard* p) {
  if (p->WhiteToMove()) {
    if (p->m_shPliesLeft == 0) return 0;
    TChessboard* pass = CopyToChildSlot(p);
    ForceWhitePass(pass);
    return CountMobileBlackPieces(pass);
  }
  const TChessboard* parent = p->m_pParent;
  const bool passedInCheck = parent && p->m_LastMove.from == p->m_LastMove.to && parent->m_nWhiteCheck != NoSquare;
  uint8_t count = 0;
  TMove moves[PieceMoveCapacity];
  for (int s = 0; s < 64 && count < 127; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || c == BP) continue;
    if (passedInCheck && s == parent->m_nWhiteCheck) {
      ++count;
      continue;
    }
    const uint8_t n = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
    if (n && FilterLegalBlackMoves(p, moves, n)) ++count;
  }
  return count;
}

bool IsBlackPawnFortressAtPromotion(const TChessboard* p, const TSquareList* pawns) {
  const int b = p->BlackKingSquare();
  if (!p->m_aCounts[CntBlackPawns] || b == NoSquare || RankOf(b) > 1 || !pawns || pawns->m_nCount == 0) return false;
  int lowest = 64, lo = 8, hi = -1;
  for (int i = 0; i < pawns->m_nCount; ++i) {
    const int s = pawns->m_aSquares[i];
    lowest = std::min(lowest, s);
    lo = std::min(lo, FileOf(s));
    hi = std::max(hi, FileOf(s));
  }
  if (RankOf(lowest) != 1) return false;
  bool near = false;
  for (int df = -1; df <= 1 && !near; ++df)
    for (int dr = -1; dr <= 1 && !near; ++dr)
      near = IsOnBoard(FileOf(b) + df, RankOf(b) + dr) && p->At(FileOf(b) + df, RankOf(b) + dr) == BP;
  if (!near) return false;
  if (!IsRookOrBishopFile(lo) || !IsRookOrBishopFile(hi) || hi - lo > 2) return false;
  const int kf = FileOf(b);
  if (lo == hi) return std::abs(kf - lo) <= 1;
  if (kf == lo || kf == hi) return true;
  if (hi - lo == 2 && kf == lo + 1) return true;
  const int w = p->WhiteKingSquare();
  return w == NoSquare || KingDistance(w, b) >= 3;
}

#include "search/predicates/BlackMobilityCounts.h"

#include "board/Legality.h"
#include "board/MoveGen.h"
#include "problems/WorkArea.h"
#include "search/predicates/TrialMoves.h"

namespace blackscan {

bool IsInSet(PieceCode code, TMen men) {
  const PieceCode kind = KindOf(code);
  switch (men) {
    case TMen::All: return true;
    case TMen::NonKing: return kind != KindKing;
    case TMen::NonPawn: return kind != KindPawn;
    case TMen::Figures: return kind != KindKing && kind != KindPawn;
  }
  return false;
}

uint8_t CheckerCreditSquare(const TChessboard* p) {
  if (!p->m_pParent || !p->m_LastMove.IsPass() || p->WhiteToMove()) return NoSquare;
  const uint8_t checker = p->m_pParent->m_nWhiteCheck;
  return checker < 64 ? checker : NoSquare;
}

bool IsBlackManMobile(TChessboard* p, uint8_t s, bool capturesOnly) {
  TMove moves[PieceMoveCapacity];
  uint8_t n = GenerateBlackPieceMoves(p, s, moves);
  if (capturesOnly && KindOf(p->m_aBoard[s]) == KindPawn) {
    uint8_t kept = 0;
    for (int i = 0; i < n; ++i)
      if (p->m_aBoard[moves[i].to] != Empty || FileOf(moves[i].to) != FileOf(moves[i].from)) moves[kept++] = moves[i];
    n = kept;
  }
  return n > 0 && FilterLegalBlackMoves(p, moves, n) > 0;
}

void AddOnce(TSquareSet* set, uint8_t s) {
  if (set && !IsSquareInSet(set, s)) AddSquareToSet(set, s);
}

}  // namespace blackscan

namespace {

using blackscan::TMen;

// The frame: White's pass, the checker credit, the scan; limit 0 scans everything. With record
// set, each mobile man found is noted in the work area.
uint8_t Scan(TChessboard* p, TMen men, bool capturesOnly, int limit, TSquareSet* set, bool record = false) {
  if (p->WhiteToMove()) return Scan(PassOnChildCopyInCheck(p), men, capturesOnly, limit, set, record);
  const uint8_t credit = blackscan::CheckerCreditSquare(p);
  int count = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || !blackscan::IsInSet(c, men)) continue;
    if (s != credit && !blackscan::IsBlackManMobile(p, s, capturesOnly)) continue;
    blackscan::AddOnce(set, s);
    if (record && p->m_pWorkArea) p->m_pWorkArea->m_nMobileBlackFigureSquare = s;
    if (++count == limit) break;
  }
  return static_cast<uint8_t>(count);
}

}  // namespace

uint8_t HasBlackAnyLegalMove(TChessboard* p) { return Scan(p, TMen::All, false, 1, nullptr); }
uint8_t BlackHasNonKingMove(TChessboard* p) { return Scan(p, TMen::NonKing, false, 1, nullptr); }
uint8_t HasMobileBlackFigure(TChessboard* p) { return Scan(p, TMen::Figures, false, 1, nullptr); }
uint8_t CountMobileBlackFigures(TChessboard* p) { return Scan(p, TMen::NonKing, false, 0, nullptr); }
uint8_t CountMobileBlackMen(TChessboard* p, bool pawnPushesCount) { return Scan(p, TMen::All, !pawnPushesCount, 0, nullptr); }
uint8_t CountMobileBlackMenPawnCapturesOnly(TChessboard* p) { return Scan(p, TMen::All, true, 0, nullptr); }
uint8_t CountMobileBlackNonPawnMen(TChessboard* p) { return Scan(p, TMen::NonPawn, false, 2, nullptr); }
uint8_t CountMobileBlackPiecesUpToTwo(TChessboard* p) { return Scan(p, TMen::Figures, false, 2, nullptr, true); }
uint8_t HasMobileBlackPiece(TChessboard* p) { return Scan(p, TMen::Figures, false, 1, nullptr, true); }
uint8_t ListMobileBlackFigures(TChessboard* p, TSquareSet* set) { return Scan(p, TMen::NonKing, false, 2, set); }
uint8_t ListMobileBlackMenPawnCapturesOnly(TChessboard* p, TSquareSet* set) { return Scan(p, TMen::All, true, 0, set); }

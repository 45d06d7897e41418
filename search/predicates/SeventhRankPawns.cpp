#include "search/predicates/SeventhRankPawns.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/MoveGen.h"
#include "board/RuleServices.h"
#include "board/TempMove.h"
#include "search/moves/GuardingMoves.h"
#include "search/predicates/TrialMoves.h"

uint8_t FindLoneBlackGuardOfPromotion(const TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  uint8_t result = NoSquare;
  for (uint8_t c = 48; c < 56; ++c) {
    if (p->m_aBoard[c] != WP) continue;
    const uint8_t a = static_cast<uint8_t>(c + 8);
    if (p->m_aBoard[a] != Empty || IsWhitePiecePinnedOffLine(p, c, a)) continue;
    uint8_t list[AttackerListCapacity];
    const uint8_t n = ListUnpinnedBlackPieceAttackersWithXRays(p, FileOf(a), RankOf(a), list);
    if (n == 0) return 0;
    if (n >= 2) continue;
    const uint8_t g = list[0] & AttackerSquareMask;
    const bool kingNear = bk != NoSquare && KingDistance(a, bk) == 1;
    if ((kingNear && !IsSquareAttackedByWhite(p, FileOf(a), RankOf(a))) || IsSquareAttackedByBlackPieces(p, FileOf(g), RankOf(g)))
      continue;
    if (bk == NoSquare || KingDistance(g, bk) > 1 || IsSquareAttackedByWhite(p, FileOf(g), RankOf(g))) result = g;
  }
  return result;
}

bool CanBlackFigureCaptureSeventhRankPawn(TChessboard* p, uint8_t s) {
  if (s >= 64) return false;
  const PieceCode c = p->m_aBoard[s];
  if (!IsBlackPiece(c) || KindOf(c) == KindPawn) return false;
  for (uint8_t w = 48; w < 56; ++w) {
    if (p->m_aBoard[w] != WP) continue;
    const int df = std::abs(FileOf(w) - FileOf(s)), dr = std::abs(RankOf(w) - RankOf(s));
    switch (KindOf(c)) {
      case KindKing: {
        if (KingDistance(s, w) != 1) break;
        TLiftedSquareScope lifted(p, s);
        if (!IsSquareCoveredByWhite(p, FileOf(w), RankOf(w))) return true;
        break;
      }
      case KindKnight:
        if (df * dr == 2 && !IsBlackFigureFrozenByPin(p, FileOf(s), RankOf(s))) return true;
        break;
      default: {
        const bool straight = df == 0 || dr == 0, diagonal = df == dr;
        const bool moves = (straight && (KindOf(c) & KindRook)) || (diagonal && (KindOf(c) & KindBishop));
        if (moves && IsPathClear(p, s, w) && !IsBlackPiecePinnedOffLine(p, s, w)) return true;
        break;
      }
    }
  }
  return false;
}

bool CanBlackFigureGuardFreePromotionSquare(TChessboard* p, uint8_t s) {
  if (s >= 64 || !IsBlackPiece(p->m_aBoard[s]) || KindOf(p->m_aBoard[s]) == KindPawn) return false;
  for (uint8_t c = 48; c < 56; ++c) {
    if (p->m_aBoard[c] != WP || p->m_aBoard[c + 8] != Empty) continue;
    const uint8_t a = static_cast<uint8_t>(c + 8);
    TLiftedManScope lifted(p, c);
    if (IsSquareAttackedByBlackPieces(p, FileOf(a), RankOf(a))) continue;
    const uint8_t bk = p->BlackKingSquare();
    if (bk != NoSquare && KingDistance(bk, a) == 1) {
      TLiftedSquareScope king(p, bk);
      if (!IsSquareCoveredByWhite(p, FileOf(a), RankOf(a))) continue;
    }
    TMove buffer[MaxMoves];
    if (CanBlackFigureGuardSquare(p, s, a, buffer)) return true;
  }
  return false;
}

bool IsBlackPawnPathClosed(const TChessboard* p, uint8_t s, bool mustHoldPawn) {
  if (s >= 64) return false;
  const PieceCode here = p->m_aBoard[s];
  if (mustHoldPawn && !(IsBlackPiece(here) && KindOf(here) == KindPawn)) return false;
  if (RankOf(s) == 0) return false;
  const int f = FileOf(s);
  if (p->m_aBoard[s - 8] == Empty && !IsBlackPawnPathClosed(p, static_cast<uint8_t>(s - 8), false)) return false;
  if (f > 0 && IsWhitePiece(p->m_aBoard[s - 9]) && !IsWhitePiece(p->m_aBoard[s - 1]) &&
      !IsBlackPawnPathClosed(p, static_cast<uint8_t>(s - 9), false))
    return false;
  if (f < 7 && IsWhitePiece(p->m_aBoard[s - 7]) && !IsWhitePiece(p->m_aBoard[s + 1]) &&
      !IsBlackPawnPathClosed(p, static_cast<uint8_t>(s - 7), false))
    return false;
  return true;
}

bool IsWhitePawnRunFreeWithout(TChessboard* p, uint8_t pawn, uint8_t lifted) {
  TLiftedPiece man;
  const bool lift = lifted < 64 && p->m_aBoard[lifted] != Empty;
  if (lift) LiftPiece(&man, p, lifted);
  bool free = true;
  const int f = FileOf(pawn);
  for (int r = RankOf(pawn) + 1; r <= 6 && free; ++r) {
    if (KindOf(p->m_aBoard[SquareOf(f, r)]) == KindPawn) free = false;
    if ((f > 0 && p->m_aBoard[SquareOf(f - 1, r)] == BP) || (f < 7 && p->m_aBoard[SquareOf(f + 1, r)] == BP)) free = false;
  }
  if (lift) RestoreLiftedPiece(&man);
  return free;
}

TSquareSet* ListUndefendedBlackPawnBlockers(TChessboard* p, TSquareSet* set) {
  ClearSquareSet(set);
  for (int s = 16; s < 64; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    int white = -1;
    if (p->m_aBoard[s - 8] == WP) white = s - 8;
    else if (s >= 24 && p->m_aBoard[s - 8] == Empty && p->m_aBoard[s - 16] == WP) white = s - 16;
    if (white < 0 || IsSquareAttackedByBlack(p, FileOf(s), RankOf(s))) continue;
    if (IsWhitePawnRunFreeWithout(p, uint8_t(white), uint8_t(s))) AddSquareToSet(set, uint8_t(s));
  }
  return set;
}

#include "search/predicates/SquareReach.h"

#include <algorithm>
#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "search/predicates/CaptureTests.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/predicates/PawnRaces.h"
#include "board/RuleServices.h"
#include "board/TempMove.h"
#include "search/PositionProbes.h"
#include "search/predicates/TrialMoves.h"

bool DoesMoveKeepBlackPromotionSquaresGuarded(TChessboard* p, uint8_t f, uint8_t t) {
  for (int pawn = 8; pawn < 16; ++pawn) {
    if (p->m_aBoard[pawn] != BP || t == pawn) continue;
    const int q = pawn - 8;
    if (p->m_aBoard[q] != Empty) continue;
    uint8_t list[AttackerListCapacity];
    if (ListUnpinnedWhiteAttackers(p, FileOf(q), RankOf(q), list) != 1 || (list[0] & AttackerSquareMask) != f) continue;
    bool holds;
    {
      RestoreSavedPosition saved(p);
      const PieceCode moving = p->m_aBoard[f];
      if (p->m_aBoard[t] != Empty) {
        RemovePieceBookkeeping(p, p->m_aBoard[t], t);
        p->m_aBoard[t] = Empty;
      }
      p->m_aBoard[f] = Empty;
      RemovePieceBookkeeping(p, moving, f);
      AddPieceBookkeeping(p, moving, t);
      holds = ListUnpinnedWhiteAttackers(p, FileOf(q), RankOf(q), list) > 0;
      const int bk = p->BlackKingSquare();
      if (!holds && bk != NoSquare) holds = IsSquareAttackedByWhite(p, FileOf(bk), RankOf(bk));
    }
    if (!holds) return false;
  }
  return true;
}

bool IsSquareOnKingSliderLine(const TChessboard* p, uint8_t s) {
  const int bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (bk != NoSquare && AreOnOneLine(s, bk) && IsPathClear(p, s, bk) &&
      IsWhiteSliderInDirection(p, FileOf(s), RankOf(s), Sign(FileOf(s) - FileOf(bk)), Sign(RankOf(s) - RankOf(bk))))
    return true;
  if (wk != NoSquare && AreOnOneLine(s, wk) && IsPathClear(p, s, wk)) {
    const int sf = Sign(FileOf(s) - FileOf(wk)), sr = Sign(RankOf(s) - RankOf(wk));
    const uint8_t b = FirstPieceOnRay(p, FileOf(s), RankOf(s), sf, sr);
    if (b == NoSquare) return false;
    const PieceCode c = p->m_aBoard[b];
    return sf && sr ? (c & 0x84) == 0x84 && KindOf(c) != KindKnight : (c & 0x88) == 0x88 && KindOf(c) != KindKnight;
  }
  return false;
}

bool CanWhitePawnPromoteWithSquareEmptied(TChessboard* p, uint8_t s) {
  TLiftedManScope lift(p, s);
  return CanWhitePawnPromote(p) || CanWhitePawnPromoteInTime(p);
}

bool CanWhiteQueenReachBesideEdgePawns(const TChessboard* p, int f, int r) {
  if (!p->m_aCounts[CntWhiteQueens] || !p->m_aTracked[TrkValid]) return false;
  const int s = SquareOf(f, r);
  const int wk = p->WhiteKingSquare();
  if (wk != NoSquare && KingDistance(s, wk) <= 2) return false;
  if (f != 0 && f != 7) return false;
  const int inner = f == 0 ? 1 : 6;
  if (r < 7) {
    if (p->At(f, r + 1) != BP || p->At(inner, r + 1) == BP) return false;
    if (r > 0 && p->At(f, r - 1) != BP) return false;
  } else if (p->At(f, 6) != BP) {
    return false;
  }
  const int x = SquareOf(f == 0 ? 2 : 5, r);
  const int q = p->m_aTracked[TrkQueen];
  if (q > 63 || q == x || !AreOnOneLine(q, x) || !IsPathClear(p, q, x)) return false;
  return !IsSquareAttackedByBlackPieces(p, FileOf(x), RankOf(x));
}

bool IsBlackRookPlacementSafe(const TChessboard* p) {
  int r = -1;
  for (int s = 0; s < 64 && r < 0; ++s)
    if (p->m_aBoard[s] == BR) r = s;
  const int bk = p->BlackKingSquare();
  if (r < 0 || bk == NoSquare) return true;
  const int df = std::abs(FileOf(r) - FileOf(bk)), dr = std::abs(RankOf(r) - RankOf(bk));
  if (std::max(df, dr) == 1 || IsSquareAttackedByWhite(p, FileOf(r), RankOf(r)) || (df == dr)) return false;
  const int wk = p->WhiteKingSquare();
  if (std::max(df, dr) == 2 && wk != NoSquare && wk != bk &&
      std::abs(FileOf(wk) - FileOf(bk)) == std::abs(RankOf(wk) - RankOf(bk)) && IsPathClear(p, wk, bk)) {
    const uint8_t b = FirstPieceOnRay(p, FileOf(bk), RankOf(bk), Sign(FileOf(bk) - FileOf(wk)), Sign(RankOf(bk) - RankOf(wk)));
    if (b != NoSquare && (p->m_aBoard[b] == BB || p->m_aBoard[b] == BQ)) return false;
  }
  if (p->m_aCounts[CntWhiteKnights]) {
    if (df == 0 && (dr == 2 || dr == 4)) return false;
    if (dr == 0 && (df == 2 || df == 4)) return false;
    if (df == 1 && dr == 3) return false;
  }
  return true;
}

bool CanWhiteWinBlackQueenOnOpenedDiagonal(TChessboard* p) {
  if (p->m_aCounts[CntBlackQueens] != 1) return false;
  int q = -1;
  for (int s = 0; s < 64 && q < 0; ++s)
    if (p->m_aBoard[s] == BQ) q = s;
  const int from = p->m_LastMove.from;
  if (q < 0 || from > 63 || q == from) return false;
  if (std::abs(FileOf(q) - FileOf(from)) != std::abs(RankOf(q) - RankOf(from))) return false;
  return CanWhiteCaptureOn(p, FileOf(q), RankOf(q));
}

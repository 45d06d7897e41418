#include "search/predicates/WhiteRookSafeMoves.h"

#include <cstdlib>
#include <utility>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/MoveGen.h"
#include "board/RayGeometry.h"
#include "board/Lines.h"
#include "search/moves/Trials.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"

namespace {

bool IsSafeOn(TChessboard* p, int rook, int t) {
  return !CanBlackCaptureAfterWhiteMove(p, static_cast<uint8_t>(t), MakeMove(static_cast<uint8_t>(rook), static_cast<uint8_t>(t)));
}

// The rook on r stands on a clear diagonal of the black king with a white bishop or queen
// behind it: any rook move gives check.
bool MasksDiagonalCheck(const TChessboard* p, int r, int k) {
  int df, dr;
  if (!raygeo::LineStepTowards(k, r, &df, &dr) || df == 0 || dr == 0 || !IsOnLineAndClear(p, k, r)) return false;
  return IsWhiteDiagonalMoverOnRay(p, FileOf(r), RankOf(r), df, dr);
}

// The rook on r moving to t uncovers check on the black king on k.
bool UncoversCheck(const TChessboard* p, int r, int t, int k) {
  if (MasksDiagonalCheck(p, r, k)) return true;
  int df, dr;
  if (!raygeo::LineStepTowards(k, r, &df, &dr) || (df != 0 && dr != 0) || !IsOnLineAndClear(p, k, r)) return false;
  if (!IsWhiteLineMoverOnRay(p, FileOf(r), RankOf(r), df, dr)) return false;
  return df == 0 ? FileOf(t) != FileOf(r) : RankOf(t) != RankOf(r);
}

bool SafeMoveOutOfCheck(TChessboard* p, int r) {
  const int c = p->m_nWhiteCheck, wk = p->WhiteKingSquare(), k = p->BlackKingSquare();
  if (c >= 64) return false;
  const bool onLine = FileOf(c) == FileOf(r) || RankOf(c) == RankOf(r);
  if (onLine && IsOnLineAndClear(p, r, c) && IsSafeOn(p, r, c)) return true;
  const PieceCode checker = KindOf(p->m_aBoard[c]);
  if (checker != KindBishop && checker != KindRook && checker != KindQueen) return false;
  if (!WouldBePinnedAgainstBlackKing(p, static_cast<uint8_t>(r), static_cast<uint8_t>(c), static_cast<uint8_t>(wk)) &&
      !(k < 64 && MasksDiagonalCheck(p, r, k)))
    return false;
  int df, dr;
  if (wk >= 64 || !raygeo::LineStepTowards(c, wk, &df, &dr)) return false;
  for (int f = FileOf(c) + df, rk = RankOf(c) + dr; SquareOf(f, rk) != wk; f += df, rk += dr) {
    const int s = SquareOf(f, rk);
    if (FileOf(s) != FileOf(r) && RankOf(s) != RankOf(r)) continue;
    if (!IsOnLineAndClear(p, r, s) || !IsMoveFreeOfPin(p, true, static_cast<uint8_t>(r), static_cast<uint8_t>(s))) continue;
    if (IsSafeOn(p, r, s)) return true;
  }
  return false;
}

}  // namespace

bool HasWhiteRookSafeMove(TChessboard* p, int file, int rank) {
  if (!IsOnBoard(file, rank)) return false;
  const int r = SquareOf(file, rank);
  if (p->m_nWhiteCheck == 64) return false;
  if (p->m_nWhiteCheck != NoSquare) return SafeMoveOutOfCheck(p, r);
  const int k = p->BlackKingSquare();
  bool uncoveringTested = false;
  for (const auto& [df, dr] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
    if (!IsOnBoard(file + df, rank + dr)) continue;
    if (!IsMoveFreeOfPin(p, true, static_cast<uint8_t>(r), SquareOf(file + df, rank + dr))) continue;
    for (int f = file + df, rk = rank + dr; IsOnBoard(f, rk); f += df, rk += dr) {
      const int t = SquareOf(f, rk);
      const PieceCode c = p->m_aBoard[t];
      if (IsWhitePiece(c)) break;
      if (!uncoveringTested && k < 64) {
        bool deferred = false;
        if (KingDistance(k, t) == 1) {
          TLiftedSquareScope lifted(p, static_cast<uint8_t>(r));
          deferred = !IsSquareCoveredByWhite(p, f, rk);
        }
        if (!deferred) {
          uncoveringTested = true;
          if (UncoversCheck(p, r, t, k)) return true;
        }
      }
      if (IsSafeOn(p, r, t)) return true;
      if (c != Empty) break;
    }
  }
  return false;
}

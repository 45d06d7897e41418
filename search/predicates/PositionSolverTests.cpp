#include "search/predicates/PositionSolverTests.h"

#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Legality.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "problems/WorkArea.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/LinesAndPins.h"

namespace {

uint8_t SafeCheckingQueenCapture(TChessboard* p, bool tracked) {
  if (p->m_nWhiteCheck != NoSquare) return NoSquare;
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return NoSquare;
  uint8_t queens[10];
  int n = 0;
  if (tracked) {
    if (p->m_aTracked[TrkQueen] < 64 && p->m_aBoard[p->m_aTracked[TrkQueen]] == WQ) queens[n++] = p->m_aTracked[TrkQueen];
  } else {
    for (uint8_t s = 0; s < 64 && n < 10; ++s)
      if (p->m_aBoard[s] == WQ) queens[n++] = s;
  }
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const uint8_t f = FirstPieceOnRay(p, FileOf(bk), RankOf(bk), df, dr);
      if (f == NoSquare || !IsBlackPiece(p->m_aBoard[f])) continue;
      for (int i = 0; i < n; ++i) {
        const uint8_t q = queens[i];
        if (!AreOnOneLine(q, f) || !IsPathClear(p, q, f) || !IsMoveFreeOfPin(p, true, q, f)) continue;
        if (!CanBlackCaptureOnWithout(p, FileOf(f), RankOf(f), q)) return f;
      }
    }
  return NoSquare;
}

}  // namespace

uint8_t TraceFigureToRootSquare(const TChessboard* p, uint8_t square) {
  uint8_t t = square;
  for (const TChessboard* q = p; q->m_pParent; q = q->m_pParent)
    if (q->m_LastMove.to == t) t = q->m_LastMove.from;
  return t;
}

uint8_t NextBlackFigureSquare(const TChessboard* p, uint8_t square) {
  for (int s = square == NoSquare ? 0 : square + 1; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (c == BN || c == BB || c == BR || c == BQ) return static_cast<uint8_t>(s);
  }
  return NoSquare;
}

uint8_t FindMostAdvancedWhitePawn(const TChessboard* p) {
  if (p->m_aCounts[CntWhitePawns] == 0) return NoSquare;
  for (int s = 63; s >= 0; --s)
    if (p->m_aBoard[s] == WP) return static_cast<uint8_t>(s);
  return NoSquare;
}

bool WasQueenPromotedRecently(const TChessboard* p) {
  if (p->m_aCounts[CntWhiteQueens] == 0 || (p->m_pWorkArea && p->m_pWorkArea->m_bWhiteCouldPromoteAtRoot)) return false;
  // The white moves that led to the parent, two plies earlier and two more before that.
  const TChessboard* q = p->m_pParent;
  for (int i = 0; i < 3 && q && q->m_pParent; ++i) {
    if ((q->m_LastMove.flags & PromotionMask) == KindQueen && !q->m_LastMove.IsPass()) return true;
    q = q->m_pParent ? q->m_pParent->m_pParent : nullptr;
  }
  return false;
}

uint8_t CountBlackPiecesNearBlackKingExcept(const TChessboard* p, uint8_t except) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return 0;
  int n = 0;
  for (int s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if ((c != BN && c != BB && c != BR && c != BQ) || std::abs(FileOf(s) - FileOf(bk)) > 2 || std::abs(RankOf(s) - RankOf(bk)) > 2)
      continue;
    if (s == except && IsSquareAttackedByWhite(p, FileOf(s), RankOf(s))) continue;
    ++n;
  }
  return static_cast<uint8_t>(n);
}

uint8_t CountBlackFiguresWithinTwoOfBlackKing(const TChessboard* p) { return CountBlackPiecesNearBlackKingExcept(p, NoSquare); }

uint8_t ListWhiteKingUnmaskingSquares(TChessboard* p, TSquareList* list) {
  const uint8_t wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  if (wk >= 64 || bk >= 64) return 0;
  const int df = FileOf(wk) - FileOf(bk), dr = RankOf(wk) - RankOf(bk);
  if (!df || std::abs(df) != std::abs(dr) || !IsPathClear(p, wk, bk)) return 0;
  const int sf = Sign(df), sr = Sign(dr);
  if (!IsWhiteDiagonalMoverOnRay(p, FileOf(wk), RankOf(wk), sf, sr)) return 0;
  int n = 0;
  for (int f = -1; f <= 1; ++f)
    for (int r = -1; r <= 1; ++r) {
      if ((!f && !r) || (f == sf && r == sr) || (f == -sf && r == -sr)) continue;
      const int tf = FileOf(wk) + f, tr = RankOf(wk) + r;
      if (!IsOnBoard(tf, tr) || IsWhitePiece(p->At(tf, tr))) continue;
      if (IsSquareAttackedByBlackIgnoring(p, tf, tr, wk)) continue;
      if (list->m_nCount < TSquareList::Capacity) list->m_aSquares[list->m_nCount++] = SquareOf(tf, tr);
      ++n;
    }
  return static_cast<uint8_t>(n);
}

uint8_t FindSafeCheckingQueenCapture(TChessboard* p) { return SafeCheckingQueenCapture(p, false); }
uint8_t FindSafeCheckingQueenCaptureTracked(TChessboard* p) { return SafeCheckingQueenCapture(p, true); }

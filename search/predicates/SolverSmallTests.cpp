#include "search/predicates/SolverSmallTests.h"

#include <cstdlib>
#include <initializer_list>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/KingZone.h"
#include "board/Lines.h"
#include "board/MoveGen.h"
#include "problems/WorkArea.h"
#include "search/PositionProbes.h"
#include "search/predicates/TrialMoves.h"

namespace {

// The squares of the white rooks, then the white queens: tracked when valid, else by scan.
int WhiteLineMovers(const TChessboard* p, uint8_t* out) {
  int n = 0;
  if (p->m_aTracked[TrkValid]) {
    for (int slot : {TrkRook1, TrkRook2, TrkQueen}) {
      const uint8_t s = p->m_aTracked[slot];
      if (s < 64 && p->m_aBoard[s] == (slot == TrkQueen ? WQ : WR)) out[n++] = s;
    }
    return n;
  }
  for (PieceCode code : {WR, WQ})
    for (uint8_t s = 0; s < 64; ++s)
      if (p->m_aBoard[s] == code) out[n++] = s;
  return n;
}

int MenBetween(const TChessboard* p, int a, int b) {
  const int sf = Sign(FileOf(b) - FileOf(a)), sr = Sign(RankOf(b) - RankOf(a));
  int n = 0;
  for (int f = FileOf(a) + sf, r = RankOf(a) + sr; SquareOf(f, r) != b; f += sf, r += sr)
    n += p->m_aBoard[SquareOf(f, r)] != Empty;
  return n;
}

bool SharesExactlyOneLine(int a, int b) { return (FileOf(a) == FileOf(b)) != (RankOf(a) == RankOf(b)); }

}  // namespace

bool IsLastMoveBackAndForth(const TChessboard* p) {
  if (!p->m_pParent || !p->m_pParent->m_pParent) return false;
  const TMove& earlier = p->m_pParent->m_pParent->m_LastMove;
  return earlier.from == p->m_LastMove.to && earlier.to == p->m_LastMove.from && !earlier.IsPass();
}

bool DoesWhiteLineMoverBearOnSquare(const TChessboard* p, int file, int rank) {
  const int target = SquareOf(file, rank);
  uint8_t movers[64];
  const int n = WhiteLineMovers(p, movers);
  for (int i = 0; i < n; ++i)
    if (SharesExactlyOneLine(movers[i], target) && MenBetween(p, movers[i], target) <= 1) return true;
  return false;
}

uint8_t FindDiagonalNeighbourNextToBlackKing(const TChessboard* p, uint8_t s) {
  const uint8_t k = p->BlackKingSquare();
  if (k == NoSquare || s >= 64) return NoSquare;
  static constexpr int steps[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
  for (const auto& st : steps) {
    const int f = FileOf(s) + st[0], r = RankOf(s) + st[1];
    if (IsOnBoard(f, r) && KingDistance(SquareOf(f, r), k) == 1) return static_cast<uint8_t>(SquareOf(f, r));
  }
  return NoSquare;
}

bool HasBlackFigureNotJustPromoted(const TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  const int figures = n[CntBlackQueens] + n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights];
  if (figures == 0) return false;
  if (figures >= 2 || p->IsRoot()) return true;
  const TChessboard* mover = p->WhiteToMove() ? p : p->m_pParent;
  if (!mover) return true;
  return mover->m_LastMove.Promotion() == 0;
}

uint8_t ListWhiteLineMoversAttacking(const TChessboard* p, uint8_t s, uint8_t* out) {
  uint8_t movers[64];
  const int n = WhiteLineMovers(p, movers);
  uint8_t count = 0;
  for (int i = 0; i < n; ++i)
    if (movers[i] != s && (FileOf(movers[i]) == FileOf(s) || RankOf(movers[i]) == RankOf(s)) && IsPathClear(p, movers[i], s))
      out[count++] = movers[i];
  return count;
}

bool IsBlackPawnCaptureBesideWhiteKing(const TChessboard* p) {
  const TChessboard* q = p->m_pParent;
  const uint8_t wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
  if (!q || wk == NoSquare || bk == NoSquare) return false;
  const TMove& m = p->m_LastMove;
  if (m.from >= 64 || m.to >= 64 || KindOf(q->m_aBoard[m.from]) != KindPawn || !IsBlackPiece(q->m_aBoard[m.from])) return false;
  if (q->m_aBoard[m.to] != WP || KingDistance(m.to, wk) != 1 || KingDistance(wk, bk) < 3) return false;
  if (m.to + 8 == wk) return true;
  if (IsSquareAttackedByBlack(p, FileOf(m.to), RankOf(m.to))) return false;
  if (RankOf(wk) < 7) {
    const PieceCode above = p->m_aBoard[wk + 8];
    if (IsBlackPiece(above) && KindOf(above) == KindPawn) return false;
  }
  return true;
}

bool CanWhiteRecaptureLikeForLike(TChessboard* p) {
  const TChessboard* q = p->m_pParent;
  const TMove& m = p->m_LastMove;
  if (!q || m.to >= 64 || p->m_nWhiteCheck != NoSquare) return false;
  const PieceCode captured = q->m_aBoard[m.to];
  if (!IsWhitePiece(captured) || !DoesWhitePieceReachBlackKingZone(q, FileOf(m.to), RankOf(m.to))) return false;
  uint8_t capturers[64];
  const uint8_t n = ListLegalWhiteCapturers(p, FileOf(m.to), RankOf(m.to), capturers);
  for (int i = 0; i < n; ++i) {
    const PieceCode c = p->m_aBoard[capturers[i] & 63];
    if (c == WP && RankOf(capturers[i] & 63) == 6) return true;
    switch (KindOf(captured)) {
      case KindPawn: if (c == WP || c == WB || c == WQ) return true; break;
      case KindBishop: if (c == WB || c == WQ) return true; break;
      case KindRook: if (c == WR || c == WQ) return true; break;
      case KindQueen: if (c == WQ) return true; break;
      case KindKnight: if (c == WN) return true; break;
      default: break;
    }
  }
  return false;
}

bool IsBlackKingBoxedAfterKingMove(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  const uint8_t* c = p->m_aCounts;
  if (!wa || c[CntWhiteKnights] + c[CntWhiteBishops] + c[CntWhiteRooks] + c[CntWhiteQueens] || wa->m_bKingBoxExcluded)
    return false;
  if (p->m_shPliesAtRoot - p->m_shPliesLeft > 6) return false;
  if (wa->m_nBoxedKingFromSquare >= 0 && wa->m_shBoxedKingPlies > p->m_shPliesLeft) return false;
  const TChessboard* root = wa->m_pRootPosition;
  const uint8_t k = p->BlackKingSquare();
  if (!root || !p->m_pParent || k >= 64 || root->BlackKingSquare() >= 64) return false;
  const int d = KingDistance(k, root->BlackKingSquare());
  if (d > 2 || (d == 2 && !(p->m_shFlags2 & PF2_Initialised))) return false;
  const TMove& last = p->m_LastMove;
  if (last.to != k || last.IsPass()) return false;
  if (d != 0) {
    if (IsBlackPiece(root->m_aBoard[k])) return false;
    for (const TChessboard* q = p; q && q != root && q->m_pParent; q = q->m_pParent) {
      if (!q->WhiteToMove() || q->m_LastMove.IsPass() || q->m_LastMove.to >= 64) continue;
      const PieceCode moved = q->m_aBoard[q->m_LastMove.to];
      if (moved == BN || moved == BB || moved == BR || moved == BQ) return false;
    }
  }
  bool flight = false;
  if (p->m_pParent->m_nBlackCheck == NoSquare) {
    TLiftedSquareScope lifted(p, k);
    for (int df = -1; df <= 1 && !flight; ++df)
      for (int dr = -1; dr <= 1 && !flight; ++dr) {
        const int f = FileOf(k) + df, r = RankOf(k) + dr;
        if ((!df && !dr) || !IsOnBoard(f, r)) continue;
        const uint8_t s = SquareOf(f, r);
        if (s == last.from || IsBlackPiece(p->m_aBoard[s])) continue;
        flight = !IsSquareAttackedByWhite(p, f, r);
      }
  } else {
    flight = HasBlackKingFlightSquare(p, FileOf(k), RankOf(k));
  }
  if (flight) return false;
  wa->m_nBoxedKingFromSquare = static_cast<int8_t>(last.from);
  wa->m_shBoxedKingPlies = p->m_shPliesLeft;
  return true;
}

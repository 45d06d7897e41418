#include "search/predicates/SorterBlackSideTests.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/KingZone.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "board/Pins.h"
#include "search/moves/MakeMove.h"
#include "search/sorters/SorterPositionTests.h"

namespace {

bool IsFrozen(const TChessboard* p, int from, int to, bool white) { return !IsFreeOfPinForMove(p, from, to, white); }

// The first black pawn from a2 upward (p) and the next one (n); 255 when missing.
void LowestBlackPawns(const TChessboard* p, uint8_t* first, uint8_t* next) {
  *first = *next = NoSquare;
  for (uint8_t s = 8; s < 64; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    if (*first == NoSquare) {
      *first = s;
    } else {
      *next = s;
      return;
    }
  }
}

bool LowestPawnNearKing(const TChessboard* p, uint8_t* first, uint8_t* next) {
  if (!p->m_aCounts[CntBlackPawns]) return false;
  LowestBlackPawns(p, first, next);
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (*first == NoSquare || bk >= 64 || KingDistance(bk, *first) != 1) return false;
  return wk >= 64 || KingDistance(wk, *first) > 4;
}

bool WhiteQueenBelowOnFile(const TChessboard* p, uint8_t s) {
  for (int r = RankOf(s) - 1; r >= 0; --r)
    if (p->At(FileOf(s), r) == WQ) return true;
  return false;
}

// The squares strictly between a and b on one line are empty, the lifted squares counted empty.
bool IsClearBetween(const TChessboard* p, int a, int b, int liftedA, int liftedB) {
  const int df = Sign(FileOf(b) - FileOf(a)), dr = Sign(RankOf(b) - RankOf(a));
  for (int f = FileOf(a) + df, r = RankOf(a) + dr; SquareOf(f, r) != b; f += df, r += dr) {
    const int s = SquareOf(f, r);
    if (s != liftedA && s != liftedB && p->m_aBoard[s] != Empty) return false;
  }
  return true;
}

}  // namespace

bool HasBlackPawnUsefulMove(const TChessboard* p) {
  TChessboard* q = const_cast<TChessboard*>(p);
  for (uint8_t s = 8; s < 64; ++s) {
    if (p->m_aBoard[s] != BP) continue;
    const int f = FileOf(s), r = RankOf(s);
    const uint8_t push = static_cast<uint8_t>(s - 8);
    if (p->m_aBoard[push] == Empty && !IsFrozen(p, s, push, false)) {
      q->m_aBoard[s] = Empty;
      const bool uncovered = !IsSquareCoveredByWhite(p, f, r - 1);
      const bool defended = IsSquareAttackedByBlack(p, f, r - 1);
      q->m_aBoard[s] = BP;
      if (uncovered || defended) return true;
    }
    for (int side = -1; side <= 1; side += 2) {
      if (!IsOnBoard(f + side, r - 1) || !IsWhitePiece(p->At(f + side, r - 1))) continue;
      if (!IsFrozen(p, s, SquareOf(f + side, r - 1), false)) return true;
    }
  }
  return false;
}

bool HasFreeWhitePawnNearBlackKingFile(TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return false;
  for (int f = FileOf(bk) - 1; f <= FileOf(bk) + 1; ++f)
    if (f >= 0 && f < 8 && p->At(f, 6) == WP && p->At(f, 7) == Empty) return true;
  return false;
}

bool IsLowestBlackPawnNextToBlackKing(const TChessboard* p) {
  uint8_t first, next;
  return LowestPawnNearKing(p, &first, &next) && next != first + 1;
}

bool IsWhiteQueenBelowLowestBlackPawns(const TChessboard* p) {
  uint8_t first, next;
  if (!LowestPawnNearKing(p, &first, &next)) return false;
  if (next == NoSquare || next == first + 1 || next < 32) return false;
  if (!p->m_aCounts[CntWhiteQueens]) return false;
  if (WhiteQueenBelowOnFile(p, first)) return true;
  return RankOf(next) == RankOf(first) && WhiteQueenBelowOnFile(p, next);
}

uint8_t CountBlackPawnsAroundSquare(const PieceCode board[64], uint8_t square) {
  uint8_t n = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(square) + df, r = RankOf(square) + dr;
      if (IsOnBoard(f, r) && board[SquareOf(f, r)] == BP) ++n;
    }
  return n;
}

uint8_t CountWhiteRooksControllingBlackKingLines(const TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return 0;
  int w = -1, b = -1;
  const uint8_t* c = p->m_aCounts;
  if (p->m_aTracked[TrkValid]) {
    if (c[CntWhiteBishops]) w = p->m_aTracked[TrkBishop1];
    else if (c[CntWhiteKnights]) w = p->m_aTracked[TrkKnight1];
  }
  const PieceCode blackLifted = c[CntBlackBishops] ? BB : c[CntBlackKnights] ? BN : Empty;
  for (int s = 0; s < 64 && blackLifted != Empty && b < 0; ++s)
    if (p->m_aBoard[s] == blackLifted) b = s;
  const int kx = FileOf(bk), ky = RankOf(bk);
  uint8_t count = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != WR) continue;
    const int x = FileOf(s), y = RankOf(s);
    const bool attacked = IsSquareAttackedByBlackPieces(p, x, y);
    const bool next = KingDistance(s, bk) == 1;
    const bool covered = next && IsSquareAttackedByWhite(p, x, y);
    if (std::abs(x - kx) <= 1) {
      const bool holds = (y == ky && x != kx) || (y != ky && IsClearBetween(p, s, SquareOf(x, ky), w, b)) ||
                         (x == kx && IsClearBetween(p, s, bk, w, b));
      if (holds && !attacked && (!next || covered)) {
        ++count;
        continue;
      }
    }
    if (std::abs(y - ky) > 1) continue;
    const bool holds = x == kx || IsClearBetween(p, s, SquareOf(kx, y), w, b) || (y == ky && IsClearBetween(p, s, bk, w, b));
    if (!holds || attacked) continue;
    if (!next || covered) ++count;
  }
  return count;
}

bool HasBishopStepTowardCentreOrBlackKing(const TChessboard* p, uint8_t square) {
  const bool white = p->m_aBoard[square] == WB;
  const uint8_t bk = p->BlackKingSquare();
  const int f = FileOf(square), r = RankOf(square);
  for (int df = -1; df <= 1; df += 2)
    for (int dr = -1; dr <= 1; dr += 2) {
      if (!IsOnBoard(f + df, r + dr)) continue;
      const uint8_t n = SquareOf(f + df, r + dr);
      if (bk < 64 && KingDistance(bk, n) == 1) return true;
      const PieceCode c = p->m_aBoard[n];
      const bool own = c != Empty && IsWhitePiece(c) == white;
      if (SquareRingTable[n] >= 2 && !own && !IsFrozen(p, square, n, white)) return true;
    }
  return false;
}

bool IsSquareInBlackPawnPathZone(int, uint8_t a, uint8_t b) {
  const int fa = FileOf(a), ra = RankOf(a), rb = RankOf(b);
  const int e = std::abs(fa - FileOf(b));
  auto lastRow = [&] { return (ra == rb + 1 && rb >= 2) || (ra == rb + 2 && rb >= 1); };
  switch (e) {
    case 0: return ra < rb || lastRow();
    case 1:
      if (ra + 2 < rb) return true;
      if (ra <= 1) return false;
      return ra - 2 < rb;
    case 2:
      if (ra + 1 < rb) return true;
      if (ra >= 1 && ra - 1 < rb) return true;
      return lastRow();
    default: return false;
  }
}

bool IsEdgeSquareHeldByQueenAndPawns(const TChessboard* p, int file, int rank) {
  if (!p->m_aCounts[CntWhiteQueens] || !p->m_aTracked[TrkValid] || (file != 0 && file != 7) || !IsOnBoard(file, rank)) return false;
  const uint8_t s = SquareOf(file, rank), wk = p->WhiteKingSquare();
  if (wk < 64 && KingDistance(wk, s) < 3) return false;
  if (rank == 7 || p->At(file, rank + 1) != BP) return false;
  if (rank > 0 && p->At(file, rank - 1) != BP) return false;
  const int inward = file == 0 ? 1 : 6;
  if (p->At(inward, rank + 1) == BP) return false;
  const uint8_t q = p->m_aTracked[TrkQueen];
  if (q >= 64 || p->m_aBoard[q] != WQ) return false;
  const uint8_t target = SquareOf(file == 0 ? 2 : 5, rank);
  if (q != target && (!AreOnOneLine(q, target) || !IsPathClear(p, q, target))) return false;
  return !IsSquareAttackedByBlackPieces(p, FileOf(target), RankOf(target));
}

bool HasBlackKingNoFreeFlight(TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return true;
  const int kf = FileOf(bk), kr = RankOf(bk);
  p->m_aBoard[bk] = Empty;
  bool free = false;
  for (int df = -1; df <= 1 && !free; ++df)
    for (int dr = -1; dr <= 1 && !free; ++dr) {
      const int f = kf + df, r = kr + dr;
      if ((!df && !dr) || !IsOnBoard(f, r) || IsBlackPiece(p->At(f, r))) continue;
      free = !IsSquareCoveredByWhite(p, f, r) && !IsEdgeSquareHeldByQueenAndPawns(p, f, r);
    }
  p->m_aBoard[bk] = BK;
  return !free;
}

bool IsBlackCheckUnparriable(TChessboard* p) {
  const uint8_t c = p->m_nBlackCheck;
  if (c == NoSquare) return false;
  if (c < 64) {
    const uint8_t bk = p->BlackKingSquare();
    const int f = FileOf(c), r = RankOf(c);
    if (bk < 64 && KingDistance(bk, c) == 1 && !IsSquareCoveredByWhiteIgnoring(p, f, r, bk)) return false;
    uint8_t attacker = NoSquare;
    if (FindUnpinnedBlackPieceAttacker(p, f, r, &attacker)) return false;
    if (p->m_aBoard[c] == WP && r == 3 && !p->WhiteToMove() && p->m_LastMove.to == c && p->m_LastMove.to - p->m_LastMove.from == 16) {
      for (int side = -1; side <= 1; side += 2) {
        if (!IsOnBoard(f + side, r) || p->At(f + side, r) != BP) continue;
        if (!IsBlackEnPassantIllegal(p, MakeMove(SquareOf(f + side, r), static_cast<uint8_t>(c - 8)))) return false;
      }
    }
    if (CanBlackInterpose(p)) return false;
  }
  return HasBlackKingNoFreeFlight(p);
}

bool HasBlackReplyForManOnSquare(TChessboard* p, uint8_t a) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateBlackReplies(p, moves);
  for (int i = 0; i < n; ++i) {
    const TMove& m = moves[i];
    TChessboard* child = CopyToChildSlot(p);
    const uint8_t made = MakeBlackMove(child, m, 0);
    if (made == BlackMoveNoMate) return true;
    if (made == BlackMoveRefused) continue;
    if (m.from != a) {
      uint8_t attacker = NoSquare;
      if (FindUnpinnedBlackAttacker(child, FileOf(a), RankOf(a), &attacker)) return true;
      continue;
    }
    const uint8_t t = m.to, check = child->m_nWhiteCheck;
    const int tf = FileOf(t), tr = RankOf(t);
    if (check == NoSquare || check == t) {
      uint8_t list[AttackerListCapacity];
      const uint8_t pieces = ListUnpinnedWhitePieceAttackers(child, tf, tr, list);
      const uint8_t wk = child->WhiteKingSquare();
      const bool kingNext = wk < 64 && KingDistance(wk, t) == 1;
      if (pieces || kingNext) {
        uint8_t defenders[AttackerListCapacity];
        if (ListUnpinnedBlackPieceAttackers(child, tf, tr, defenders)) return true;
        const uint8_t bk = child->BlackKingSquare();
        if (bk < 64 && KingDistance(bk, t) == 1 && pieces + (kingNext ? 1 : 0) < 2) return true;
      }
      continue;
    }
    // The move uncovered a check by another black man.
    const uint8_t wk = child->WhiteKingSquare();
    if (wk < 64 && KingDistance(wk, t) == 1) {
      child->m_aBoard[wk] = Empty;
      const bool attacked = IsSquareAttackedByBlack(child, tf, tr);
      child->m_aBoard[wk] = WK;
      if (!attacked) return true;
    }
  }
  return false;
}

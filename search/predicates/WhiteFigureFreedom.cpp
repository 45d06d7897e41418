#include "search/predicates/WhiteFigureFreedom.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/HeuristicBits.h"
#include "search/moves/MakeMove.h"
#include "search/heuristics/PassHeuristics.h"
#include "search/predicates/BlockedWhitePieces.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/UnblockGuardFigures.h"
#include "search/predicates/WhiteFigureSafeMoves.h"
#include "search/predicates/WhiteFiguresAtBlackKing.h"

namespace {

void AddOnce(TSquareSet* set, uint8_t s) {
  if (!IsSquareInSet(set, s) && set->m_nCount < TSquareSet::Capacity) AddSquareToSet(set, s);
}

// The knight's jump square j is closed to it.
bool JumpBlocked(TChessboard* p, uint8_t j) {
  const PieceCode c = p->m_aBoard[j];
  const int f = FileOf(j), r = RankOf(j);
  if (c == WP) {
    if (r >= 7 || KindOf(p->m_aBoard[j + 8]) != KindPawn) return false;
    for (int side = -1; side <= 1; side += 2) {
      if (f + side < 0 || f + side > 7) continue;
      const uint8_t t = static_cast<uint8_t>(j + 8 + side);
      if (IsBlackPiece(p->m_aBoard[t]) && IsMoveFreeOfPin(p, true, j, t)) return false;
    }
    return true;
  }
  if (c == WK) return !HasWhiteKingFlightSquare(p);
  if (IsWhitePiece(c)) return IsWhitePieceBlockedByOwnUnits(p, j);
  if (c == Empty || c == BK || (c & ~0x20) == BP) {
    if (!IsSquareAttackedByBlack(p, f, r)) return false;
    if (r < 6 && p->m_aCounts[CntBlackPawns]) {
      for (int side = -1; side <= 1; side += 2) {
        if (f + side < 0 || f + side > 7) continue;
        const uint8_t s = SquareOf(f + side, r + 1);
        if ((p->m_aBoard[s] & ~0x20) == BP && IsMoveFreeOfPin(p, false, s, j)) return true;
      }
    }
    uint8_t list[AttackerListCapacity];
    return ListUnpinnedWhiteAttackers(p, f, r, list) < 2;
  }
  return false;  // a black figure the knight could take
}

}  // namespace

bool IsWhiteFigureBoxedIn(TChessboard* p, uint8_t s) {
  if (s >= 64) return false;
  if (IsWhitePieceBlockedByOwnPieces(p, s)) return true;
  if (p->m_aBoard[s] != WN) return false;
  const TKnightOffsets& jumps = KnightOffsetTable[s];
  for (int i = 0; i < jumps.m_nCount && i < 8; ++i)
    if (!JumpBlocked(p, static_cast<uint8_t>(s + jumps.m_aOffsets[i]))) return false;
  return true;
}

uint8_t CountBoxedInWhiteFigures(TChessboard* p) {
  int n = 0;
  for (uint8_t s = 0; s < 64; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if ((c == WN || c == WB || c == WR || c == WQ) && IsWhiteFigureBoxedIn(p, s)) ++n;
  }
  return static_cast<uint8_t>(n);
}

bool IsSquareAttackedByBoxedWhiteFigure(TChessboard* p, int file, int rank) {
  uint8_t list[AttackerListCapacity];
  const uint8_t n = ListWhiteAttackersWithXRays(p, file, rank, list);
  for (int i = 0; i < n; ++i) {
    if (list[i] >= 64) continue;
    const PieceCode c = p->m_aBoard[list[i]];
    if (c == WK || c == WP) continue;
    if (IsWhitePieceBlockedByOwnPieces(p, list[i])) return true;
  }
  return false;
}

uint8_t CollectMateGuardFigures(TChessboard* p, TSquareSet* set, const TMove& move) {
  TChessboard* child = CopyToChildSlot(p);
  TMove made = move;
  const bool legal = MakeWhiteMove(child, &made);
  const uint8_t bk = p->BlackKingSquare();
  uint8_t result = 1;
  for (int pass = 0; pass < 2 && bk < 64; ++pass)
    for (int df = -1; df <= 1; ++df)
      for (int dr = -1; dr <= 1; ++dr) {
        const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
        if ((!df && !dr) || !IsOnBoard(f, r) || IsBlackPiece(p->At(f, r))) continue;
        uint8_t list[AttackerListCapacity];
        const uint8_t n = ListWhiteAttackersWithXRays(p, f, r, list);
        if (n == 1) {
          AddOnce(set, list[0] & AttackerSquareMask);
          continue;
        }
        uint8_t fresh = NoSquare;
        int count = 0;
        for (int i = 0; i < n; ++i) {
          const uint8_t s = list[i] & AttackerSquareMask;
          if (IsSquareInSet(set, s) || s == fresh) continue;
          fresh = s;
          ++count;
        }
        if (count == 1)
          AddOnce(set, fresh);
        else if (pass == 1)
          result = 0;
      }
  if (legal && child->m_nBlackCheck != DoubleCheck && bk < 64) {
    const uint8_t to = move.to;
    uint8_t list[AttackerListCapacity];
    const uint8_t n = ListBlackAttackersWithXRays(child, FileOf(to), RankOf(to), list);
    for (int i = 0; i < n; ++i) {
      if (!(list[i] & AttackerPinned)) continue;
      const uint8_t a = list[i] & AttackerSquareMask;
      const int sf = Sign(FileOf(a) - FileOf(bk)), sr = Sign(RankOf(a) - RankOf(bk));
      for (int f = FileOf(a) + sf, r = RankOf(a) + sr; IsOnBoard(f, r); f += sf, r += sr)
        if (child->At(f, r) != Empty) {
          if (IsWhitePiece(child->At(f, r))) AddOnce(set, SquareOf(f, r));
          break;
        }
    }
  }
  return result;
}

uint8_t IsWhiteManMobile(TChessboard* p, int file, int rank) {
  if (!IsOnBoard(file, rank)) return 0;
  const uint8_t square = SquareOf(file, rank);
  if (p->m_aBoard[square] == WK) return HasWhiteKingFlightLifted(p) ? 1 : 0;
  if (rank < 6 && p->At(file, rank + 1) == BP) {
    const uint8_t pawn = SquareOf(file, rank + 1);
    if ((p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) && IsSquareAttackedByFreeGuardFigure(p, pawn)) return 0;
    uint8_t list[16];
    const uint8_t n = ListUnpinnedBlackPieceAttackers(p, file, rank + 1, list);
    for (uint8_t i = 0; i < n; ++i) {
      const uint8_t s = list[i] & 63;
      const uint8_t kind = KindOf(p->m_aBoard[s]);
      if (kind == KindKing || kind == KindPawn) continue;
      if (IsBlackPieceBlocking(p, s, 1, 1)) return 0;
    }
  }
  return HasWhiteFigureSafeMove(p, square) ? 1 : 0;
}

#include "search/predicates/UnblockGuards.h"

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "board/KingFlight.h"
#include "board/SquareSets.h"
#include "board/Validation.h"
#include "problems/WorkArea.h"
#include "search/PositionTests.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/KingFlights.h"
#include "search/predicates/PositionSolverTests.h"
#include "search/predicates/TrialMoves.h"
#include "search/predicates/WhiteFigureSafeMoves.h"
#include "search/HeurParams.h"

#include <cstdlib>
#include <cstring>

namespace {

bool IsPawnLike(const TChessboard* p, uint8_t square) {
  return (p->m_aBoard[square] & ~0x20) == BP || IsPromotedBlackPiece(p, square);
}

int ActiveCount(const TSolverWorkArea* wa) { return wa->m_nUnblockGuardCount > 8 ? 8 : wa->m_nUnblockGuardCount; }

// Removes every entry for which remove(index) holds, shifting the later ones down.
template <class Pred>
bool RemoveEntriesWhere(TChessboard* p, TSolverWorkArea* wa, Pred remove) {
  bool removed = false;
  for (int i = 0; i < ActiveCount(wa);) {
    if (remove(i)) {
      RemoveUnblockGuardSquare(p, i);
      removed = true;
    } else {
      ++i;
    }
  }
  if (removed && wa->m_nUnblockGuardCount == 0) p->m_nHeur &= ~SH_DONTLETFIGUREUNBLOCK;
  return removed;
}

// A white man on (file, rank) that Black takes on a promotion square is safe there: while Black is
// not in check or the man there checks, the black king cannot take it and no unpinned black piece
// attacks it; while another man checks, only the king's capture counts.
bool IsPromotionSquareSafe(TChessboard* p, uint8_t q) {
  const uint8_t bk = p->BlackKingSquare();
  const bool kingStopped = bk >= 64 || KingDistance(bk, q) != 1 || IsSquareCoveredByWhiteIgnoring(p, FileOf(q), RankOf(q), bk);
  const uint8_t check = p->m_nBlackCheck;
  if (check != NoSquare && check != q) return kingStopped;
  uint8_t attacker = NoSquare;
  return kingStopped && !FindUnpinnedBlackPieceAttacker(p, FileOf(q), RankOf(q), &attacker);
}

// The push of the pawn on s uncovers a white slider behind it on its line to the black king.
bool DoesPushUncoverBlackKing(const TChessboard* p, uint8_t s) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || FileOf(bk) == FileOf(s)) return false;
  const int df = FileOf(bk) - FileOf(s), dr = RankOf(bk) - RankOf(s);
  if (dr != 0 && std::abs(df) != std::abs(dr)) return false;
  const int sf = Sign(df), sr = Sign(dr);
  for (int f = FileOf(s) + sf, r = RankOf(s) + sr; SquareOf(f, r) != bk; f += sf, r += sr)
    if (p->m_aBoard[SquareOf(f, r)] != Empty) return false;
  for (int f = FileOf(s) - sf, r = RankOf(s) - sr; IsOnBoard(f, r); f -= sf, r -= sr) {
    const PieceCode c = p->m_aBoard[SquareOf(f, r)];
    if (c == Empty) continue;
    return c == WQ || c == (sr ? WB : WR);
  }
  return false;
}

// The white pawn on the 7th rank square s promotes: a safe push (or one that checks, uncovers a
// check or leaves Black no answer), or a capture on the 8th rank that is safe or backed by the
// white pawn beside it; in check only the capture of the checker.
bool PassesPromotionTest(TChessboard* p, uint8_t s) {
  const int f = FileOf(s);
  const uint8_t check = p->m_nWhiteCheck;
  if (check == DoubleCheck) return false;
  if (check != NoSquare) {
    for (int side = -1; side <= 1; side += 2) {
      if (f + side < 0 || f + side > 7) continue;
      const uint8_t q = SquareOf(f + side, 7);
      if (q == check && IsPromotionSquareSafe(p, q) && IsWhiteMoveAllowedByPin(p, s, q)) return true;
    }
    return false;
  }
  const uint8_t ahead = SquareOf(f, 7);
  if (p->m_aBoard[ahead] == Empty && IsWhiteMoveAllowedByPin(p, s, ahead) && !CanBlackCaptureOnWithout(p, f, 7, s)) {
    if (p->m_shPliesLeft < 3 || p->m_nBlackCheck != NoSquare || DoesPushUncoverBlackKing(p, s) ||
        PlayWhiteMoveAndTestSquare(p, ahead, MakeMove(s, ahead, KindQueen)) == 0)
      return true;
  }
  for (int side = -1; side <= 1; side += 2) {
    if (f + side < 0 || f + side > 7) continue;
    const uint8_t q = SquareOf(f + side, 7);
    if (!IsBlackPiece(p->m_aBoard[q])) continue;
    if (IsPromotionSquareSafe(p, q)) {
      if (IsWhiteMoveAllowedByPin(p, s, q)) return true;
      continue;
    }
    // Another free white pawn beside this one, on the capture's side, also takes on q.
    const int bf = f + 2 * side;
    if (bf < 0 || bf > 7) continue;
    const uint8_t beside = SquareOf(bf, 6);
    if (p->m_aBoard[beside] != WP || !IsWhiteMoveAllowedByPin(p, beside, q)) continue;
    uint8_t list[AttackerListCapacity];
    int attackers;
    {
      TLiftedManScope lifted(p, beside);
      attackers = ListUnpinnedBlackAttackersWithXRays(p, FileOf(q), 7, list);
    }
    if (attackers <= 1) return true;
  }
  return false;
}

// Whether White's attack can do without the guard: a black king in a corner without flights, or
// with no safe white move, or one that every safe white move leaves a flight.
bool IsCorneredKingUnreachable(TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || !IsCornerSquare(bk)) return false;
  if (CountBlackKingFlightSquares(p) == 0) return true;
  TMove moves[MaxMoves];
  const int n = sorting::ListSafeWhiteMoves(p, moves);
  for (int i = 0; i < n; ++i)
    if (CountBlackKingFlightsAfterMove(p, moves[i]) == 0) return false;
  return true;
}

// A black pawn on the 2nd rank can move and has a promotion square White does not hold.
bool HasBlackPawnWithOpenPromotion(const TChessboard* p) {
  for (int f = 0; f < 8; ++f) {
    if (p->m_aBoard[SquareOf(f, 1)] != BP) continue;
    const uint8_t promotion = SquareOf(f, 0);
    if (IsSquareAttackedByWhite(p, f, 0) && !IsSquareAttackedByBlackPieces(p, f, 0)) continue;
    bool moves = p->m_aBoard[promotion] == Empty;
    for (int side = -1; side <= 1 && !moves; side += 2)
      if (f + side >= 0 && f + side <= 7) moves = IsWhitePiece(p->m_aBoard[SquareOf(f + side, 0)]);
    if (moves) return true;
  }
  return false;
}

// Takes on squares of the work area's candidate set while the list has room (see the header).
void AddCandidateGuards(TChessboard* p, TSolverWorkArea* wa, int& pawns) {
  const int listed = wa->m_UnblockCandidates.m_nCount > TSquareSet::Capacity ? TSquareSet::Capacity
                                                                             : wa->m_UnblockCandidates.m_nCount;
  const int blackFigures = p->m_aCounts[CntBlackKnights] + p->m_aCounts[CntBlackBishops] + p->m_aCounts[CntBlackRooks] +
                           p->m_aCounts[CntBlackQueens];
  for (int k = 0; k < listed && wa->m_nUnblockGuardCount < 8; ++k) {
    const uint8_t c = wa->m_UnblockCandidates.m_aSquares[k];
    if (c >= 64 || FindGuardSquareIndex(p, c) != NoSquare) continue;
    bool add = listed >= 2 || blackFigures > wa->m_nUnblockGuardCount + 1;
    if (!add) {
      bool promotes = false;
      for (int f = 0; f < 8 && !promotes; ++f)
        if (p->m_aBoard[SquareOf(f, 6)] == WP) promotes = PassesPromotionTest(p, static_cast<uint8_t>(SquareOf(f, 6)));
      add = p->m_aCounts[CntWhiteQueens] == 0 && !promotes;
    }
    if (!add) add = IsCorneredKingUnreachable(p) || HasBlackPawnWithOpenPromotion(p);
    if (!add) continue;
    const uint8_t i = wa->m_nUnblockGuardCount++;
    wa->m_aUnblockGuardSquares[i] = c;
    p->m_aUnblockGuards[i] = c;
    wa->m_aUnblockGuardRootSquares[i] = p->IsRoot() ? c : TraceFigureToRootSquare(p, c);
    if (p->m_aBoard[c] == BN || p->m_aBoard[c] == BB) ++wa->m_nUnblockGuardMinorCount;
    if (p->m_aBoard[c] == BP) ++pawns;
  }
}

}  // namespace

uint8_t AddUnblockGuardSquare(TChessboard* p, uint8_t square) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || square >= 64 || !IsBlackPiece(p->m_aBoard[square])) return NoGuardAdded;
  const bool pawnLike = IsPawnLike(p, square);
  if (p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) {
    for (uint8_t g : p->m_aUnblockGuards)
      if (g == square) return NoGuardAdded;
  } else {
    p->m_nHeur |= SH_DONTLETFIGUREUNBLOCK;
    if (!p->IsRoot()) {
      wa->m_shUnblockGuardsPly = p->m_shPliesLeft;
      wa->m_bGuardsFromRoot = 0;
      if (pawnLike) wa->m_bGuardsCountPawns = 1;
    }
  }
  if (p->IsRoot() && pawnLike) wa->m_bGuardsCountPawns = 1;
  if (pawnLike && !wa->m_bGuardsCountPawns) return NoGuardAdded;
  if (wa->m_nUnblockGuardCount >= 8) return NoGuardAdded;
  const uint8_t i = wa->m_nUnblockGuardCount++;
  wa->m_aUnblockGuardSquares[i] = square;
  wa->m_aUnblockGuardRootSquares[i] = TraceFigureToRootSquare(p, square);
  p->m_aUnblockGuards[i] = square;
  return i;
}

void ApplyUnblockGuardSquares(TChessboard* p) {
  p->m_nHeur |= SH_DONTLETFIGUREUNBLOCK;
  std::memset(p->m_aUnblockGuards, NoSquare, sizeof p->m_aUnblockGuards);
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (wa) {
    if (wa->m_nUnblockGuardCount > 8) wa->m_nUnblockGuardCount = 8;
    int pawns = 0, minors = 0;
    for (int i = 0; i < wa->m_nUnblockGuardCount; ++i) {
      const uint8_t square = wa->m_aUnblockGuardSquares[i];
      p->m_aUnblockGuards[i] = square;
      if (square < 64 && IsPawnLike(p, square)) ++pawns;
      if (square < 64 && (p->m_aBoard[square] == BN || p->m_aBoard[square] == BB)) ++minors;
    }
    wa->m_nUnblockGuardMinorCount = static_cast<uint8_t>(minors);
    AddCandidateGuards(p, wa, pawns);
    const int n = wa->m_nUnblockGuardCount;
    const bool atRoot = p->IsRoot();
    wa->m_bGuardsFromRoot = atRoot ? 1 : 0;
    wa->m_shUnblockGuardsPly = p->m_shPliesLeft;
    for (int i = 0; i < n; ++i) {
      const uint8_t square = wa->m_aUnblockGuardSquares[i];
      wa->m_aUnblockGuardRootSquares[i] = atRoot || square >= 64 ? square : TraceFigureToRootSquare(p, square);
    }
    for (int i = n; i < 8; ++i) wa->m_aUnblockGuardRootSquares[i] = NoSquare;
    if (atRoot) wa->m_bGuardsCountPawns = pawns > 0 ? 1 : 0;
  }
  if (!wa || wa->m_nUnblockGuardCount == 0) p->m_nHeur &= ~SH_DONTLETFIGUREUNBLOCK;
  p->m_nHeurParams = ComputeHeurParams(p);
}

void SetUnblockGuardSquares(TChessboard* p, uint8_t count, const uint8_t* squares) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (p->m_nPass >= 2 || !wa) return;
  p->m_nHeur |= SH_DONTLETFIGUREUNBLOCK;
  if (count > 8) count = 8;
  wa->m_nUnblockGuardCount = count;
  for (int i = 0; i < count; ++i) wa->m_aUnblockGuardSquares[i] = squares[i];
  ApplyUnblockGuardSquares(p);
}

uint8_t FindGuardSquareIndex(const TChessboard* p, uint8_t square) {
  for (uint8_t i = 0; i < 8; ++i)
    if (p->m_aUnblockGuards[i] == square) return i;
  return NoSquare;
}

bool SetAsideRelaxableUnblockGuards(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || wa->m_UnblockGuardsToRelax.m_nCount == 0 || wa->m_nUnblockGuardCount == 0) return false;
  bool setAside = false;
  const int listed = wa->m_UnblockGuardsToRelax.m_nCount > TSquareSet::Capacity ? TSquareSet::Capacity
                                                                                : wa->m_UnblockGuardsToRelax.m_nCount;
  for (int k = 0; k < listed; ++k) {
    const uint8_t s = wa->m_UnblockGuardsToRelax.m_aSquares[k];
    const int count = ActiveCount(wa);
    for (int j = 0; j < count; ++j) {
      if (wa->m_aUnblockGuardSquares[j] != s) continue;
      uint8_t* squares = wa->m_aUnblockGuardSquares;
      if (j != count - 1) {
        const uint8_t kept = squares[j];
        squares[j] = squares[count - 1];
        squares[count - 1] = kept;
      }
      if (!setAside) wa->m_nUnblockGuardCountSaved = static_cast<uint8_t>(count);
      setAside = true;
      --wa->m_nUnblockGuardCount;
      break;
    }
  }
  ClearSquareSet(&wa->m_UnblockGuardsToRelax);
  return setAside && wa->m_nUnblockGuardCount > 0;
}

void RestoreSetAsideUnblockGuards(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || wa->m_nUnblockGuardCountSaved <= wa->m_nUnblockGuardCount || wa->m_nUnblockGuardCountSaved > 8) return;
  wa->m_nUnblockGuardCount = wa->m_nUnblockGuardCountSaved;
  wa->m_nUnblockGuardCountSaved = 0;
}

bool DropListedUnblockGuards(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || wa->m_UnblockGuardsToDrop.m_nCount == 0 || wa->m_nUnblockGuardCount == 0) return false;
  return RemoveEntriesWhere(p, wa, [&](int i) { return IsSquareInSet(&wa->m_UnblockGuardsToDrop, wa->m_aUnblockGuardSquares[i]); });
}

void RemoveUnblockGuardsOnSquares(TChessboard* p, const uint8_t* pair) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  if (!wa || !(p->m_nHeur & SH_DONTLETFIGUREUNBLOCK)) return;
  uint8_t squares[2];
  if (pair) {
    squares[0] = pair[0];
    squares[1] = pair[1];
  } else if (p->m_nHeur & SH_SEASNAKE) {
    squares[0] = wa->m_SpecialHeuristicRecord.m_nFirstSquare;
    squares[1] = wa->m_SpecialHeuristicRecord.m_nSecondSquare;
  } else {
    return;
  }
  RemoveEntriesWhere(p, wa, [&](int i) {
    const uint8_t g = p->m_aUnblockGuards[i];
    return g < 64 && (g == squares[0] || g == squares[1]);
  });
}

#include "search/predicates/PassThreats.h"

#include "search/PositionTests.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/Legality.h"
#include "board/Move.h"
#include "board/MoveGen.h"
#include "board/TempMove.h"
#include "problems/WorkArea.h"
#include "search/FixedDepthSolvers.h"
#include "search/PositionTests.h"
#include "search/RestrictedMoves.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/nodes/MateSearchCore.h"
#include "search/predicates/CaptureTests.h"
#include "search/solvers/FigureProbes.h"
#include "search/solvers/SmallDepthSolvers.h"

namespace {

enum class Deeper { None, Two, Three, Few, Deep, UpToFive, Figure };

// A copy of q in its child slot that stands in q's place with fewer plies: its parent is q's
// parent and the per-ply value of the new plies is q's.
TChessboard* RelabelledCopy(TChessboard* q, uint16_t plies) {
  TChessboard* r = CopyToChildSlot(q);
  r->m_pParent = q->m_pParent;
  r->m_shPliesLeft = plies;
  if (TSolverWorkArea* wa = q->m_pWorkArea; wa && plies < BoardStackSize && q->m_shPliesLeft < BoardStackSize)
    wa->m_ashPlyValue[plies] = wa->m_ashPlyValue[q->m_shPliesLeft];
  return r;
}

uint8_t ThreatAfterPass(TChessboard* p, Deeper deeper) {
  // The pass takes a ply and the mate another: with fewer plies there is nothing to threaten.
  if (p->m_nBlackCheck != NoSquare || p->m_shPliesLeft < 2) return 0;
  TChessboard* q = CopyToChildSlot(p);
  if (MakeBlackPass(q) != BlackMoveMade) return 0;
  if (IsMateInOne(q)) return 1;
  const uint16_t n = q->m_shPliesLeft;
  switch (deeper) {
    case Deeper::None: return 0;
    case Deeper::Figure: return CanFigureMateInOne(q) ? 1 : 0;
    case Deeper::Few: return FindMateInFewMoves(q) ? 1 : 0;
    case Deeper::Deep: return FindMateInFewMovesDeep(q) ? 1 : 0;
    case Deeper::UpToFive: return LookForQuickerMateUpTo5(q) ? 1 : 0;
    case Deeper::Two:
      if (n <= 1) return 0;
      if (n <= 3) return IsMateInTwo(q) ? 1 : 0;
      return IsMateInTwo(RelabelledCopy(q, 3)) ? 1 : 0;
    case Deeper::Three:
      if (n <= 1) return 0;
      if (n <= 3) return IsMateInTwo(q) ? 1 : 0;
      if (n <= 5) return IsMateInThree(q) ? 1 : 0;
      return IsMateInThree(RelabelledCopy(q, 5)) ? 1 : 0;
  }
  return 0;
}

bool IsKingStep(int a, int b) { return a != b && KingDistance(a, b) == 1; }

}  // namespace

uint8_t ThreatensMateInTwo(TChessboard* p) { return ThreatAfterPass(p, Deeper::Two); }
uint8_t ThreatensMateInThree(TChessboard* p) { return ThreatAfterPass(p, Deeper::Three); }
uint8_t ThreatensMateInFewMoves(TChessboard* p) { return ThreatAfterPass(p, Deeper::Few); }
uint8_t ThreatensShortMate(TChessboard* p) { return ThreatAfterPass(p, Deeper::Deep); }
uint8_t ThreatensMateUpToFive(TChessboard* p) { return ThreatAfterPass(p, Deeper::UpToFive); }
uint8_t ThreatensFigureMateInOne(TChessboard* p) { return ThreatAfterPass(p, Deeper::Figure); }

uint8_t HasBlackSafeReply(TChessboard* p) {
  if (p->m_shPliesLeft == 0) return 0;
  if (p->WhiteToMove()) {
    TChessboard* child = CopyToChildSlot(p);
    ForceWhitePass(child);
    return HasBlackSafeReply(child);
  }
  const TChessboard* parent = p->m_pParent;
  const bool passedInCheck =
      p->m_LastMove.from == p->m_LastMove.to && parent && parent->m_nWhiteCheck != NoSquare;
  TMove moves[PieceMoveCapacity];
  for (int s = 0; s < 64; ++s) {
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    if (passedInCheck) {
      if (s == parent->m_nWhiteCheck) return 1;
      const uint8_t n = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
      if (n && FilterLegalBlackMoves(p, moves, n)) return 1;
      continue;
    }
    const uint8_t n = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves);
    for (int i = 0; i < n; ++i) {
      TChessboard* child = CopyToChildSlot(p);
      const uint8_t made = MakeBlackMove(child, moves[i]);
      if (made == BlackMoveRefused) continue;
      if (made == BlackMoveNoMate) return 1;
      if (IsLastMovedFigureHanging(child) || CanWhiteWinBlackQueenOnOpenedDiagonal(child) ||
          (p->m_shPliesLeft >= 2 && IsMateInOne(child)))
        continue;
      return 1;
    }
  }
  return 0;
}

uint8_t IsSoleStopperOfBlackPromotion(TChessboard* p, uint8_t s) {
  for (int pawn = 8; pawn < 16; ++pawn) {
    if (p->m_aBoard[pawn] != BP) continue;
    uint8_t targets[3];
    int count = 0;
    if (p->m_aBoard[pawn - 8] == Empty) targets[count++] = static_cast<uint8_t>(pawn - 8);
    if (FileOf(pawn) > 0 && IsWhitePiece(p->m_aBoard[pawn - 9])) targets[count++] = static_cast<uint8_t>(pawn - 9);
    if (FileOf(pawn) < 7 && IsWhitePiece(p->m_aBoard[pawn - 7])) targets[count++] = static_cast<uint8_t>(pawn - 7);
    int decided = -1;
    {
      TLiftedPiece liftedPawn;
      LiftPiece(&liftedPawn, p, static_cast<uint8_t>(pawn));
      for (int i = 0; i < count && decided < 0; ++i) {
        const uint8_t d = targets[i];
        if (!CanPieceCaptureOn(p, d, s)) continue;
        uint8_t attacker;
        const PieceCode onS = p->m_aBoard[s];
        p->m_aBoard[s] = Empty;
        const bool blackGuards = FindUnpinnedBlackAttacker(p, FileOf(d), RankOf(d), &attacker);
        p->m_aBoard[s] = onS;
        if (blackGuards) continue;
        TLiftedPiece liftedStopper;
        LiftPiece(&liftedStopper, p, s);
        const bool otherWhite = FindUnpinnedWhiteAttacker(p, FileOf(d), RankOf(d), &attacker);
        RestoreLiftedPiece(&liftedStopper);
        if (otherWhite) continue;
        decided = i;
      }
      RestoreLiftedPiece(&liftedPawn);
    }
    if (decided < 0) continue;
    if (count == 1) return 1;
    bool all = true;
    for (int i = 0; i < count && all; ++i) {
      if (i == decided) continue;
      const uint8_t e = targets[i];
      if (!IsSquareAttackedByWhite(p, FileOf(e), RankOf(e))) {
        all = false;
        break;
      }
      TLiftedPiece liftedPawn;
      LiftPiece(&liftedPawn, p, static_cast<uint8_t>(pawn));
      uint8_t attacker;
      if (FindUnpinnedBlackPieceAttacker(p, FileOf(e), RankOf(e), &attacker)) all = false;
      RestoreLiftedPiece(&liftedPawn);
    }
    if (all) return 1;
  }
  return 0;
}

bool HasBlackSingleLegalMove(TChessboard* p) {
  TMove moves[MaxMoves];
  uint8_t n = GenerateBlackReplies(p, moves);
  int kept = 0;
  for (int i = 0; i < n; ++i)
    if (!moves[i].IsPass()) moves[kept++] = moves[i];
  return FilterLegalBlackMoves(p, moves, static_cast<uint8_t>(kept)) == 1;
}

bool IsCrampedBlackQueen(const TChessboard* p, uint8_t square) {
  if (p->m_aBoard[square] != BQ) return false;
  int squares = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      for (int f = FileOf(square) + df, r = RankOf(square) + dr; IsOnBoard(f, r); f += df, r += dr) {
        const PieceCode c = p->At(f, r);
        if (c == Empty) {
          ++squares;
          continue;
        }
        if (IsWhitePiece(c)) ++squares;
        break;
      }
    }
  return squares <= 2;
}

bool HasBlackLegalMove(TChessboard* p) {
  TMove moves[MaxMoves];
  const uint8_t n = GenerateBlackReplies(p, moves);
  int kept = 0;
  for (int i = 0; i < n; ++i)
    if (!moves[i].IsPass()) moves[kept++] = moves[i];
  return FilterLegalBlackMoves(p, moves, static_cast<uint8_t>(kept)) != 0;
}

uint8_t GenerateWhiteCapturesOntoSquare(const TChessboard* p, TMove* out, uint8_t target) {
  int n = 0;
  const int tf = FileOf(target), tr = RankOf(target);
  const PieceCode victim = p->m_aBoard[target];
  if (!IsBlackPiece(victim) || victim == BK) return 0;
  auto add = [&](int from, uint8_t flags) {
    if (n < MaxMoves) out[n++] = MakeMove(static_cast<uint8_t>(from), target, flags, 0);
  };
  // Pawns.
  for (int side = -1; side <= 1; side += 2) {
    const int f = tf + side, r = tr - 1;
    if (!IsOnBoard(f, r) || p->At(f, r) != WP) continue;
    if (tr == 7) {
      for (uint8_t kind : {KindQueen, KindKnight, KindRook, KindBishop}) add(SquareOf(f, r), kind);
    } else {
      add(SquareOf(f, r), 0);
    }
  }
  // En passant of a pawn that has just double-stepped.
  if (victim == BP && tr == 4 && IsPawnJustDoubleStepped(p, target) && p->At(tf, 5) == Empty)
    for (int side = -1; side <= 1; side += 2)
      if (IsOnBoard(tf + side, 4) && p->At(tf + side, 4) == WP)
        if (n < MaxMoves) out[n++] = MakeMove(SquareOf(tf + side, 4), SquareOf(tf, 5), 0, 0);
  // Knights.
  for (int df = -2; df <= 2; ++df)
    for (int dr = -2; dr <= 2; ++dr)
      if (std::abs(df * dr) == 2 && IsOnBoard(tf + df, tr + dr) && p->At(tf + df, tr + dr) == WN)
        add(SquareOf(tf + df, tr + dr), 0);
  // Sliders: the first piece on each line.
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      if (!df && !dr) continue;
      const uint8_t first = FirstPieceOnRay(p, tf, tr, df, dr);
      if (first == NoSquare) continue;
      const PieceCode c = p->m_aBoard[first];
      if ((df && dr) ? IsWhiteDiagonalMover(c) : IsWhiteLineMover(c)) add(first, 0);
    }
  // The king when adjacent.
  const int wk = p->WhiteKingSquare();
  if (wk != NoSquare && IsKingStep(wk, target)) add(wk, 0);
  return static_cast<uint8_t>(n);
}

bool HasWhiteMoveThreateningMate(TChessboard* p) {
  if (p->m_shPliesLeft < 3) return false;
  TMove moves[MaxMoves];
  const uint8_t n = GenerateWhiteMovesOrEvasions(p, moves);
  for (int i = 0; i < n; ++i) {
    TChessboard* child = CopyToChildSlot(p);
    if (MakeWhiteMove(child, moves[i]) && ThreatensMateInOne(child) > 0) return true;
  }
  return false;
}


bool HasWhitePromotionMove(TChessboard* p) {
  for (int a = 48; a < 56; ++a) {
    if (p->m_aBoard[a] != WP) continue;
    for (int t : {a + 8, a + 7, a + 9}) {
      if (std::abs(FileOf(t) - FileOf(a)) > 1) continue;
      const bool push = t == a + 8;
      if (push ? p->m_aBoard[t] != Empty : (!IsBlackPiece(p->m_aBoard[t]) || p->m_aBoard[t] == BK)) continue;
      TMove m = MakeMove(static_cast<uint8_t>(a), static_cast<uint8_t>(t), KindQueen, 0);
      if (FilterLegalWhiteMoves(p, &m, 1) == 1) return true;
    }
  }
  return false;
}

bool DoesBlackFigureAttackWhitePiece(const TChessboard* p, uint8_t square) {
  const PieceCode c = p->m_aBoard[square];
  if (!IsBlackPiece(c) || c == BK || c == BP) return false;
  for (int s = 0; s < 64; ++s)
    if (IsWhitePiece(p->m_aBoard[s]) && p->m_aBoard[s] != WK && DoesPieceAttackSquare(p, s, square)) return true;
  return false;
}

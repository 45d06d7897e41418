#include "search/predicates/BareKingPromotion.h"

#include <cstdlib>

#include "board/AttackerLists.h"
#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/MoveGen.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/TrialMoves.h"
#include "search/solvers/SolverMoves.h"

namespace {

int WhiteFigures(const TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  return n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights];
}
int BlackUnits(const TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  return n[CntBlackPawns] + n[CntBlackQueens] + n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights];
}

// The pawn test alone: some white pawn reaches the 8th rank within the moves left.
bool HasPawnWithinMovesLeft(const TChessboard* p) {
  const int moves = (p->m_shPliesLeft + 1) / 2;
  for (int s = 8; s < 56; ++s)
    if (p->m_aBoard[s] == WP && 7 - RankOf(s) <= moves) return true;
  return false;
}

// Black retakes on square t of the 8th rank: its king (t not covered by White once the king is
// out of the way) or an unpinned black figure.
bool CanBlackRetake(TChessboard* p, uint8_t t) {
  const int bk = p->BlackKingSquare();
  if (bk < 64 && KingDistance(bk, t) == 1 && !IsSquareCoveredByWhiteIgnoring(p, FileOf(t), RankOf(t), bk)) return true;
  uint8_t found;
  return FindUnpinnedBlackPieceAttacker(p, FileOf(t), RankOf(t), &found);
}

// The pawn's push from s opens a white slider's line onto the black king (not along the file).
bool DoesPushUncoverBlackKing(const TChessboard* p, int s) {
  const int k = p->BlackKingSquare();
  if (k >= 64 || FileOf(k) == FileOf(s)) return false;
  const int df = FileOf(s) - FileOf(k), dr = RankOf(s) - RankOf(k);
  const bool straight = dr == 0;
  if (!straight && std::abs(df) != std::abs(dr)) return false;
  const int fs = (df > 0) - (df < 0), rs = (dr > 0) - (dr < 0);
  for (int f = FileOf(k) + fs, r = RankOf(k) + rs; SquareOf(f, r) != s; f += fs, r += rs)
    if (p->m_aBoard[SquareOf(f, r)] != Empty) return false;
  for (int f = FileOf(s) + fs, r = RankOf(s) + rs; f >= 0 && f < 8 && r >= 0 && r < 8; f += fs, r += rs) {
    const PieceCode c = p->m_aBoard[SquareOf(f, r)];
    if (c == Empty) continue;
    return straight ? IsWhiteLineMover(c) : IsWhiteDiagonalMover(c);
  }
  return false;
}

}  // namespace

bool CanWhitePawnPromoteAgainstBareKing(const TChessboard* p) {
  if (p->m_aCounts[CntWhitePawns] == 0 || WhiteFigures(p) <= 1 || BlackUnits(p) != 0) return false;
  return HasPawnWithinMovesLeft(p);
}

bool CanWhiteWinBareKingByPromotion(TChessboard* p) {
  if (p->m_aCounts[CntWhitePawns] == 0 || WhiteFigures(p) < 2) return false;
  const int units = BlackUnits(p);
  if (units == 0) return CanWhitePawnPromoteAgainstBareKing(p);
  if (units > 1 || !solvers::HasBoardStack(p)) return false;
  for (int s = 0; s < 64; ++s) {
    if (!IsWhitePiece(p->m_aBoard[s])) continue;
    TMove captures[PieceMoveCapacity];
    const uint8_t n = GenerateWhitePieceCaptures(p, static_cast<uint8_t>(s), captures);
    for (uint8_t i = 0; i < n; ++i) {
      TChessboard* child = solvers::ChildOf(p);
      if (MakeWhiteMove(child, captures[i]) && CanWhitePawnPromoteAgainstBareKing(child)) return true;
    }
  }
  return false;
}

namespace {

// The white pawn on s (7th rank) may promote to a queen that Black cannot simply win: in check
// only by taking a single checker diagonally in front; else by the push (with check, a
// discovered check, or a new queen Black has no answer against, or at most two plies left), or
// by a capture on the 8th rank that Black cannot retake, or can retake only into a second pawn
// with one black attacker at most.
bool PassesPromotionGate(TChessboard* p, uint8_t s) {
  const uint8_t check = p->m_nWhiteCheck;
  const int f = FileOf(s);
  if (check != NoSquare) {
    if (check == DoubleCheck || RankOf(check) != 7 || std::abs(FileOf(check) - f) != 1) return false;
    bool retake;
    {
      TLiftedManScope lift(p, s);
      retake = CanBlackRetake(p, check);
    }
    return !retake && IsMoveFreeOfPin(p, true, s, check);
  }
  const uint8_t front = static_cast<uint8_t>(s + 8);
  if (p->m_aBoard[front] == Empty && IsMoveFreeOfPin(p, true, s, front) && !CanBlackCaptureOnWithout(p, f, 7, s)) {
    if (p->m_shPliesLeft <= 2 || p->m_nBlackCheck != NoSquare || DoesPushUncoverBlackKing(p, s) ||
        PlayWhiteMoveAndTestSquare(p, front, MakeMove(s, front, KindQueen)) == 0)
      return true;
  }
  for (int df : {-1, 1}) {
    if (f + df < 0 || f + df > 7) continue;
    const uint8_t t = static_cast<uint8_t>(front + df);
    const PieceCode c = p->m_aBoard[t];
    if (!IsBlackPiece(c) || KindOf(c) == KindKing) continue;
    bool retake;
    {
      TLiftedManScope lift(p, s);
      retake = CanBlackRetake(p, t);
      const int g = f + 2 * df;
      if (retake && g >= 0 && g < 8 && p->m_aBoard[48 + g] == WP && IsSquareAttackedByWhitePawn(p, FileOf(t), 7)) {
        TLiftedManScope second(p, static_cast<uint8_t>(48 + g));
        uint8_t list[AttackerListCapacity];
        if (ListUnpinnedBlackAttackersWithXRays(p, FileOf(t), 7, list) <= 1) return true;
      }
    }
    if (!retake && IsMoveFreeOfPin(p, true, s, t)) return true;
  }
  return false;
}

}  // namespace

bool HasSafeSeventhRankQueenPromotion(TChessboard* p) {
  for (uint8_t s = 48; s < 56; ++s)
    if (p->m_aBoard[s] == WP && PassesPromotionGate(p, s)) return true;
  return false;
}

bool IsWhitePromotionInSight(TChessboard* p) {
  if (p->m_aCounts[CntWhiteQueens] != 0 && (p->m_shFlags2 & PF2_WhiteQueenPromotion)) return true;
  return HasSafeSeventhRankQueenPromotion(p);
}

bool HasForcingWhitePromotion(TChessboard* p) {
  // Asked with White to move and a black reply left after the promotion.
  if (!solvers::HasBoardStack(p) || p->m_shPliesLeft < 2) return false;
  for (uint8_t s = 48; s < 56; ++s) {
    if (p->m_aBoard[s] != WP || !PassesPromotionGate(p, s)) continue;
    const int f = FileOf(s);
    for (int df : {0, -1, 1}) {
      if (f + df < 0 || f + df > 7) continue;
      const uint8_t t = static_cast<uint8_t>(s + 8 + df);
      const PieceCode c = p->m_aBoard[t];
      if (df == 0 ? c != Empty : (!IsBlackPiece(c) || KindOf(c) == KindKing)) continue;
      if (CanBlackCaptureOnWithout(p, FileOf(t), 7, s)) continue;
      TChessboard* child = solvers::ChildOf(p);
      if (MakeWhiteMove(child, MakeMove(s, t, KindQueen)) &&
          (child->m_nBlackCheck != NoSquare || IsMateInOneThreat(child)))
        return true;
    }
  }
  return false;
}

bool IsBlackFigureFromPromotion(const TChessboard* p, uint8_t s) {
  if (p->IsRoot() && (!p->m_pParent || !p->m_pProblem || !p->m_pProblem->m_bFollowLineBeyondRoot)) return false;
  const TMove& last = p->m_LastMove;
  if (last.to == s && p->m_pParent && last.from < 64) {
    if (p->m_pParent->m_aBoard[last.from] == BP) return true;
    s = last.from;
  }
  // Two plies back at a time: the black move that led to each earlier white-to-move position.
  const TChessboard* current = p;
  for (int step = 0; step < 33; ++step) {
    const TChessboard* middle = current->m_pParent ? current->m_pParent->m_pParent : nullptr;
    if (!middle || !middle->m_pParent) return false;
    const TMove& m = middle->m_LastMove;
    if (m.to == s && m.from < 64) {
      s = m.from;
      if (middle->m_pParent->m_aBoard[s] == BP) return true;
    }
    current = middle;
  }
  return false;
}

#include "search/solvers/UnblockGuardRule.h"

#include <algorithm>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/AttackerLists.h"
#include "board/BoardTables.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "board/KingFlight.h"
#include "board/KingZone.h"
#include "board/Pins.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/FixedDepthSolvers.h"
#include "search/PositionProbes.h"
#include "search/SearchServices.h"
#include "search/moves/MateInOne.h"
#include "search/moves/Trials.h"
#include "search/predicates/Mobility.h"
#include "search/predicates/PositionSolverTests.h"
#include "search/solvers/PawnPromotion.h"
#include "search/solvers/ShallowMateProbes.h"
#include "search/solvers/SingleReplyProbes.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/solvers/PositionSolver.h"
#include "search/solvers/SolverMoves.h"
#include "search/solvers/ThreatProbes.h"
#include "search/solvers/ThreePlyProbes.h"

namespace {

constexpr int8_t NextGuard = GuardRulePasses;
// The probe found nothing: the battery test runs next.
constexpr int8_t ProbeFoundNothing = -15;

int Figures(const uint8_t* n, bool black) {
  const int b = black ? 1 : 0;
  return n[CntWhiteQueens + b] + n[CntWhiteRooks + b] + n[CntWhiteBishops + b] + n[CntWhiteKnights + b];
}

struct TGuardJudge {
  TChessboard* p;
  TSolverWorkArea* area;
  TMove* reply;
  bool* soft;
  int index;

  void Mark() const {
    if (reply) reply->flags |= MoveMarkLowScore;
  }

  // Some other listed guard stands more than one square from its post.
  bool OtherGuardDisplaced() const {
    const int count = std::min<int>(area->m_nUnblockGuardCount, 8);
    if (count < 2) return false;
    for (int j = 0; j < count; ++j) {
      const uint8_t s = p->m_aUnblockGuards[j];
      if (j == index || s >= 64) continue;
      if (area->m_aUnblockGuardSquares[j] >= 64 || KingDistance(s, area->m_aUnblockGuardSquares[j]) > 1) return true;
    }
    return false;
  }

  // How many more figures Black has lost than White since the start; 0 or 1 is raised by one
  // when a white pawn can promote.
  int8_t Balance() const {
    const uint8_t* start = p->m_pProblem ? p->m_pProblem->m_aStartMaterial : nullptr;
    const int lost = (start ? start[4] - start[2] : 0) - Figures(p->m_aCounts, true) + Figures(p->m_aCounts, false);
    int8_t b = static_cast<int8_t>(lost);
    if (static_cast<uint8_t>(b) <= 1 && CanWhitePawnPromote(p)) ++b;
    return b;
  }

  // Three plies (forcedReply: the probes that follow single forced replies only).
  uint8_t ProbeThree(bool forcedReply) const {
    const uint16_t r = p->m_shPliesLeft;
    if (r <= 1) return IsMateInOne(p) ? 1 : 0;
    if (r <= 3) return (forcedReply ? IsMateInTwoWithForcedReply(p) : IsMateInTwo(p)) ? 1 : 0;
    if (!solvers::HasBoardStack(p)) return 0;
    const bool cached = r > 7 && !OtherGuardDisplaced();
    TChessboard* q = solvers::ClampedCopy(p, r, 3);
    if (cached) return forcedReply ? FindMateWithin3PliesCached2(q) : FindMateWithin3PliesCached(q);
    return (forcedReply ? IsMateInTwoWithForcedReply(q) : IsMateInTwo(q)) ? 1 : 0;
  }

  // The deciding result of a probe: NextGuard, settled, or ProbeFoundNothing.
  int8_t Decide(uint8_t result) const {
    if (result == ShallowOpen) {
      *soft = true;
      return NextGuard;
    }
    if (result != 0) return *soft ? NextGuard : SolverSettled;
    return ProbeFoundNothing;
  }

  // Five plies (three with at most three plies left, one with one).
  uint8_t ProbeFive() const {
    const uint16_t r = p->m_shPliesLeft;
    if (r <= 1) return IsMateInOne(p) ? 1 : 0;
    if (r <= 3) return IsMateInTwo(p) ? 1 : 0;
    if (r <= 5) return IsMateInThree(p) ? 1 : 0;
    if (!solvers::HasBoardStack(p)) return 0;
    const bool cached = r > 7 && !OtherGuardDisplaced();
    TChessboard* q = solvers::ClampedCopy(p, r, 5);
    return cached ? FindMateWithin5PliesCached(q) : IsMateInThree(q) ? 1 : 0;
  }

  // The last test of a guard whose probes found no mate and opened no battery.
  int8_t FinalTest() const {
    // The root-square and discovered-check conditions are not asked: a king with at most one
    // flight and a short forced mate let the guard pass.
    if (p->m_shPliesLeft >= 7 && CountBlackKingFlightSquares(p) <= 1 && solvers::HasBoardStack(p) &&
        FindMateInFewMoves(p))
      return NextGuard;
    return HasMateByQuietThreats(p, 0xFFFF) ? NextGuard : SolverDoubtful;
  }

  bool HasCornerBattery() const;
  bool PassesQueenTests(uint8_t to) const;
  int8_t JudgeLineMover(uint8_t from, uint8_t to, PieceCode captured);
  int8_t JudgeMinorOrPawn(uint8_t from, uint8_t to);
};

bool IsFigureKind(PieceCode c) { return c != 0 && KindOf(c) > 3; }

// A white pawn or an undefended, attacked square: White takes the guard (the exchange test on a
// defended square is not asked; a defended square counts as takeable).
bool IsGuardTakeable(TChessboard* p, uint8_t s) {
  const int f = FileOf(s), r = RankOf(s);
  if (IsSquareAttackedByWhitePawn(p, f, r)) return true;
  return IsSquareAttackedByWhite(p, f, r);
}

bool TGuardJudge::HasCornerBattery() const {
  const uint8_t* n = p->m_aCounts;
  const uint8_t bk = p->BlackKingSquare();
  // A white rook diagonally next to the cornered king (its backing not asked), a white bishop
  // or queen behind it.
  if (bk >= 64 || !IsCornerSquare(bk) || n[CntWhiteQueens] + n[CntWhiteRooks] < 2) return false;
  const int dx = FileOf(bk) == 0 ? 1 : -1, dy = RankOf(bk) == 0 ? 1 : -1;
  int f = FileOf(bk) + dx, r = RankOf(bk) + dy;
  if (p->m_aBoard[SquareOf(f, r)] != WR) return false;
  for (f += dx, r += dy; f >= 0 && f < 8 && r >= 0 && r < 8; f += dx, r += dy) {
    const PieceCode c = p->m_aBoard[SquareOf(f, r)];
    if (c == 0) continue;
    return c == WB || c == WQ;
  }
  return false;
}

// With a white queen: a pawn that promotes, or a move onto the guard's square that promotes
// after it. In check the promotion with a covering neighbour and a king step is not asked: the
// guard passes.
bool TGuardJudge::PassesQueenTests(uint8_t to) const {
  if (!p->m_aCounts[CntWhiteQueens]) return false;
  if (FindWhitePawnWithLegalPromotion(p) < 64) return true;
  if (p->m_nWhiteCheck != NoSquare) return true;
  return CanWhiteMoveOntoSquareThenPromote(p, to);
}

int8_t TGuardJudge::JudgeLineMover(uint8_t from, uint8_t to, PieceCode captured) {
  const uint8_t post = area->m_aUnblockGuardSquares[index];
  const uint8_t* n = p->m_aCounts;
  const bool tookFigure = IsFigureKind(captured);
  if (IsCornerSquare(to) && !tookFigure) return NextGuard;
  if (post < 64 && KingDistance(to, post) <= 1) return NextGuard;
  // Within one square of its post two plies earlier (every post counts as a root square here).
  const TChessboard* earlier = p->m_pParent ? p->m_pParent->m_pParent : nullptr;
  if (earlier && post < 64) {
    const uint8_t before = earlier->m_aUnblockGuards[index];
    if (before < 64 && KingDistance(before, post) <= 1) return NextGuard;
  }
  if (HasCornerBattery()) return NextGuard;
  bool testTake = !tookFigure;
  if (tookFigure && n[CntBlackQueens] + n[CntBlackRooks] == 1 && RankOf(to) == 7) {
    for (const int side : {-1, 1}) {
      const int pf = FileOf(to) + side;
      if (pf < 0 || pf > 7) continue;
      const uint8_t pawn = SquareOf(pf, 6);
      if (p->m_aBoard[pawn] != WP) continue;
      const TMove take = MakeMove(pawn, to, KindQueen);
      // A pin along the capture's own diagonal does not hold the pawn back.
      const uint8_t wk = p->WhiteKingSquare();
      const bool alongPin = wk < 64 && std::abs(FileOf(wk) - pf) == std::abs(RankOf(wk) - 6) &&
                            (FileOf(wk) - pf) * (RankOf(to) - 6) == (RankOf(wk) - 6) * (FileOf(to) - pf);
      if (!alongPin && IsPinnedAgainstWhiteKing(p, pf, 6)) continue;
      if (!CanBlackCaptureAfterWhiteMove(p, to, take)) {
        testTake = true;
        break;
      }
    }
  }
  if (testTake && IsGuardTakeable(p, to)) {
    Mark();
    return NextGuard;
  }
  if (PassesQueenTests(to)) return NextGuard;
  const int8_t b = Balance();
  const int flights = CountBlackKingFlightSquares(p);
  if (b > 0 && !(b < 2 && flights > 1)) {
    if (b >= 2 && (p->m_nHeur & SH_SEASNAKE)) {
      Mark();
      return NextGuard;
    }
    // The black men near the king that are not hanging are not counted: taken as none.
    if (CountWhitePiecesNextToBlackKing(p) > 1 && CountWhitePiecesNearBlackKing(p) > 2) return NextGuard;
    if (HasSafeSingleReplyMate(p)) return NextGuard;
    const int8_t d = Decide(ProbeThree(false));
    if (d != ProbeFoundNothing) return d;
    if (DoesVacatedLineOpenWhiteBattery(p, from)) return NextGuard;
    // The queens bearing on the king are not counted: two queens always get the deeper look.
    if (p->m_shPliesLeft >= 5 && n[CntWhiteQueens] >= 2) return FindMateInFewMoves(p) ? NextGuard : SolverDoubtful;
    return SolverDoubtful;
  }
  if (HasSingleReplyMateWithSacrifices(p)) return NextGuard;
  const int8_t d = Decide(ProbeThree(true));
  if (d != ProbeFoundNothing) return d;
  if (DoesVacatedLineOpenWhiteBattery(p, from)) return NextGuard;
  return HasMateByQuietThreats(p, 0xFFFF) ? NextGuard : SolverDoubtful;
}

int8_t TGuardJudge::JudgeMinorOrPawn(uint8_t from, uint8_t to) {
  const uint8_t* n = p->m_aCounts;
  const uint32_t heur = p->m_nHeur;
  const uint8_t bk = p->BlackKingSquare();
  const uint8_t post = area->m_aUnblockGuardSquares[index];
  if (bk >= 64) return NextGuard;
  if (KindOf(p->m_aBoard[to]) == KindPawn && area->m_bBishopBlockade && n[CntBlackPawns] <= 4 &&
      CountBlackKingFlightSquares(p) <= 1)
    return NextGuard;
  // Under the strict edge rule a black rook or queen lets the guard pass (the guards' own line
  // movers are not told apart).
  const TChessboard* parent = p->m_pParent;
  const TMove white = parent ? parent->m_LastMove : TMove{};
  const bool whiteTook = parent && parent->m_pParent && !white.IsPass() && white.to < 64 &&
                         parent->m_pParent->m_aBoard[white.to] != 0;
  if ((heur & SH_KEEPKINGONTHEEDGE) && area->m_bEdgeStrict) {
    if (n[CntBlackQueens] + n[CntBlackRooks] > 0) return NextGuard;
    if (whiteTook && (KindOf(parent->m_pParent->m_aBoard[white.to]) & KindRook)) return NextGuard;
  }
  // A capture by the guard is treated as none (the tests that would keep it are not asked).
  if (IsEdgeSquare(to) && !(heur & SH_SWEEPINGWHITEROOK)) return NextGuard;
  if (post < 64 && KingDistance(to, post) <= 1) return NextGuard;
  // The interposition on the key figure's pin is not told apart: it passes.
  if ((heur & SH_KEYWHITEFIGURE) && p->m_nWhiteCheck == NoSquare) return NextGuard;
  const int whiteFigures = Figures(n, false);
  const int8_t rawBalance = static_cast<int8_t>(
      (p->m_pProblem ? p->m_pProblem->m_aStartMaterial[4] - p->m_pProblem->m_aStartMaterial[2] : 0) -
      Figures(n, true) + whiteFigures);
  // The release (which would drop the guard from the parent's list) is not made: the guard passes.
  if (n[CntWhiteQueens] && whiteFigures >= 2 && IsEdgeSquare(bk) && rawBalance > 0) return NextGuard;
  if (IsGuardTakeable(p, to)) {
    Mark();
    return NextGuard;
  }
  if (HasCornerBattery()) return NextGuard;
  if (KindOf(p->m_aBoard[to]) == KindKnight && KingDistance(from, bk) <= 1 && (heur & SH_KEEPKINGONTHEEDGE) &&
      area->m_bEdgeStrict)
    return NextGuard;
  if (PassesQueenTests(to)) return NextGuard;
  const int8_t b = Balance();
  // The black men near the king that are not hanging are not counted: taken as none.
  const int k = b <= 0 ? -1 : 0;
  if (b >= 2 && (heur & SH_SEASNAKE)) return NextGuard;
  const int flights = CountBlackKingFlightSquares(p);
  const int freeFigures = Figures(n, true) - area->m_nUnblockGuardCount;
  if (b - k > 0 && b - k - flights > 0) {
    if (k == 0 && CountWhitePiecesNextToBlackKing(p) > 1 && CountWhitePiecesNearBlackKing(p) > 2) return NextGuard;
    const uint8_t wk = p->WhiteKingSquare();
    const int s = (IsCornerSquare(bk) ? 1 : 0) + (wk < 64 && KingDistance(wk, bk) <= 3 ? 1 : 0) +
                  CountWhiteAttackersAroundBlackKing(p);
    if (HasSafeSingleReplyMate(p)) return *soft ? NextGuard : SolverSettled;
    const int8_t d = Decide(s >= 4 && freeFigures <= 1 ? ProbeFive() : ProbeThree(false));
    if (d != ProbeFoundNothing) return d;
    if (DoesVacatedLineOpenWhiteBattery(p, from)) return NextGuard;
    return FinalTest();
  }
  if (n[CntWhiteQueens]) {
    if (b >= 1 && whiteFigures >= 2) {
      int inner = 0;
      for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
          const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
          if ((df == 0 && dr == 0) || f < 1 || f > 6 || r < 1 || r > 6) continue;
          if (IsBlackPiece(p->m_aBoard[SquareOf(f, r)])) continue;
          if (!IsSquareCoveredByWhiteIgnoring(p, f, r, bk)) ++inner;
        }
      // The discovered check is not asked: a king with at most one inner flight passes.
      if (inner <= 1) return NextGuard;
    }
    if (!IsEdgeSquare(bk)) {
      if (HasSafeSingleReplyMate(p)) return NextGuard;
      const int8_t d = Decide(ProbeThree(true));
      if (d != ProbeFoundNothing) return d;
    } else {
      const uint8_t wk = p->WhiteKingSquare();
      const int s = (wk < 64 && KingDistance(wk, bk) <= 3 ? 1 : 0) + CountWhiteAttackersAroundBlackKing(p);
      if (HasSafeSingleReplyMate(p)) return NextGuard;
      const uint8_t result = s >= 4 && freeFigures <= 1 ? ProbeFive() : ProbeThree(false);
      if (result == ShallowOpen) *soft = true;
      if (result != 0) return NextGuard;
    }
    if (DoesVacatedLineOpenWhiteBattery(p, from)) return NextGuard;
    return FinalTest();
  }
  if (HasSafeSingleReplyMate(p)) return NextGuard;
  const int8_t d = Decide(IsEdgeSquare(bk) && whiteTook ? ProbeThree(false) : ProbeThree(true));
  if (d != ProbeFoundNothing) return d;
  if (DoesVacatedLineOpenWhiteBattery(p, from)) return NextGuard;
  return FinalTest();
}

int8_t JudgeStatic(TChessboard* p, TSolverWorkArea* area) {
  const TMove& last = p->m_LastMove;
  const int count = std::min<int>(area->m_nUnblockGuardCount, 8);
  for (int i = 0; i < count; ++i) {
    const uint8_t post = area->m_aUnblockGuardSquares[i];
    if (post >= 64 || post != last.from) continue;
    bool reached = false;
    for (const TChessboard* q = p->m_pParent; q && q->m_pParent && !reached; q = q->m_pParent) reached = q->m_LastMove.to == post;
    if (reached) continue;
    if (HasSafeSingleReplyMateAtDepth(p, 7)) return SolverSettled;
    if (IsFigureKind(p->m_pParent->m_aBoard[last.to])) return SolverDoubtful;
    if (IsSquareAttackedByBlack(p, FileOf(last.to), RankOf(last.to))) return SolverDoubtful;
    if (!IsSquareAttackedByWhite(p, FileOf(last.to), RankOf(last.to))) return SolverDoubtful;
  }
  return NextGuard;
}

}  // namespace

uint8_t CountWhiteAttackersAroundBlackKing(const TChessboard* p) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return 0;
  bool seen[64] = {};
  uint8_t count = 0;
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
      if ((df == 0 && dr == 0) || f < 0 || f > 7 || r < 0 || r > 7) continue;
      uint8_t list[AttackerListCapacity];
      const uint8_t n = ListUnpinnedWhitePieceAttackers(p, f, r, list);
      for (uint8_t i = 0; i < n; ++i) {
        const uint8_t s = list[i] & AttackerSquareMask;
        if (!seen[s]) {
          seen[s] = true;
          ++count;
        }
      }
    }
  return count;
}

bool DoesVacatedLineOpenWhiteBattery(TChessboard* p, uint8_t vacated) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64 || vacated >= 64 || vacated == bk || KingDistance(vacated, bk) > 1) return false;
  const bool open = !IsSquareAttackedByWhite(p, FileOf(vacated), RankOf(vacated));
  if (!((open && CountBlackKingFlightSquares(p) == 1) || !HasBlackKingFlightSquare(p, FileOf(bk), RankOf(bk))))
    return false;
  const int dx = FileOf(vacated) - FileOf(bk), dy = RankOf(vacated) - RankOf(bk);
  const PieceCode lineBit = dx != 0 && dy != 0 ? KindBishop : KindRook;
  int front = -1, rear = -1;
  for (int f = FileOf(vacated), r = RankOf(vacated); f >= 0 && f < 8 && r >= 0 && r < 8; f += dx, r += dy) {
    const PieceCode c = p->m_aBoard[SquareOf(f, r)];
    if (c == 0) continue;
    if (IsBlackPiece(c)) break;
    if (front < 0) {
      front = SquareOf(f, r);
    } else if (KindOf(c) & lineBit) {
      rear = SquareOf(f, r);
      break;
    }
  }
  if (front < 0 || rear < 0) return false;
  const int rf = FileOf(rear), rr = RankOf(rear);
  if (KingDistance(bk, rear) <= 1 && !IsSquareCoveredByWhiteIgnoring(p, rf, rr, bk)) return false;
  uint8_t attacker;
  if (FindUnpinnedBlackPieceAttacker(p, rf, rr, &attacker)) return false;
  const PieceCode fc = p->m_aBoard[front];
  if (fc != WK) {
    if (p->m_nWhiteCheck != NoSquare) return false;
    bool exempt = false;
    const uint8_t wk = p->WhiteKingSquare();
    if (fc == WP && wk < 64) {
      const int ff = FileOf(front);
      if (ff == FileOf(wk) && front + 8 < 64 && p->m_aBoard[front + 8] == 0) exempt = true;
      if (front == wk + 7 && FileOf(wk) > 0 &&
          (FileOf(wk) == 1 || (ff > 0 && front + 7 < 64 && IsBlackPiece(p->m_aBoard[front + 7]))))
        exempt = true;
      if (front == wk + 9 && FileOf(wk) < 7 &&
          (FileOf(wk) == 6 || (ff < 7 && front + 9 < 64 && IsBlackPiece(p->m_aBoard[front + 9]))))
        exempt = true;
    }
    if (!exempt && IsShieldingWhiteKing(p, FileOf(front), RankOf(front))) return false;
  }
  const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sy = dy > 0 ? 1 : dy < 0 ? -1 : 0;
  return HasWhiteMoveOffLine(p, FileOf(front), RankOf(front), sx, sy);
}

int8_t JudgeUnblockGuards(TChessboard* p, TMove* reply, bool* softDoubtful) {
  TSolverWorkArea* area = p->m_pWorkArea;
  const TMove& last = p->m_LastMove;
  if (!area || !p->m_pParent || last.from >= 64 || last.to >= 64 || last.IsPass()) return NextGuard;
  const uint8_t* n = p->m_aCounts;
  if (area->m_bBishopBlockade && Figures(n, true) <= 1 && CountBlackKingFlightSquares(p) <= 1) return NextGuard;
  if (Figures(n, false) == 0) {
    const uint8_t pawn = FindMostAdvancedWhitePawn(p);
    if (pawn >= 64 || pawn < 32) return SolverDoubtful;
    if (pawn < 40 && HasBlackNonPawnMove(p)) return SolverDoubtful;
  }
  if (!area->m_bUnblockGuardsFollowed) return JudgeStatic(p, area);
  const int count = std::min<int>(area->m_nUnblockGuardCount, 8);
  const PieceCode captured = p->m_pParent->m_aBoard[last.to];
  for (int i = 0; i < count; ++i) {
    const uint8_t s = p->m_aUnblockGuards[i];
    if (s >= 64 || s != last.to) continue;
    area->m_nReplyGuardIndex = static_cast<uint8_t>(i);
    if (!IsBlackPiece(p->m_aBoard[s])) continue;
    TGuardJudge judge{p, area, reply, softDoubtful, i};
    const int8_t verdict = (KindOf(p->m_aBoard[s]) & KindRook) ? judge.JudgeLineMover(last.from, s, captured)
                                                                : judge.JudgeMinorOrPawn(last.from, s);
    if (verdict != NextGuard) return verdict;
  }
  return NextGuard;
}

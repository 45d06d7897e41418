#include "search/solvers/PositionSolver.h"

#include <algorithm>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "board/KingFlight.h"
#include "board/KingZone.h"
#include "board/LineGeometry.h"
#include "board/MoveGen.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "search/FixedDepthSolvers.h"
#include "search/HeurParams.h"
#include "search/PositionProbes.h"
#include "search/control/ControlSettings.h"
#include "search/moves/MateInOne.h"
#include "search/moves/SafeChecks.h"
#include "search/nodes/MateSearchCore.h"
#include "search/predicates/BareKingPromotion.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/EdgeRuleTests.h"
#include "search/predicates/EnPrise.h"
#include "search/predicates/GuardMoves.h"
#include "search/predicates/KingZoneMeasures.h"
#include "search/predicates/PositionSolverTests.h"
#include "search/predicates/PromotionLoss.h"
#include "search/predicates/TrialMoves.h"
#include "search/predicates/SolverSmallTests.h"
#include "search/predicates/SaveFigureTests.h"
#include "search/predicates/KingEscapes.h"
#include "search/solvers/SingleReplyProbes.h"
#include "board/AttackerLists.h"
#include "search/moves/Trials.h"
#include "search/predicates/QueenChecks.h"
#include "board/KingContact.h"
#include "board/Pins.h"
#include "search/solvers/ForcedMateNode.h"
#include "search/solvers/PawnPromotion.h"
#include "search/solvers/CappedProbes.h"
#include "search/solvers/FigureProbes.h"
#include "search/solvers/ThreatProbes.h"
#include "search/solvers/ThreePlyProbes.h"
#include "search/sorters/PawnTests.h"
#include "search/predicates/LastMovedFigure.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/MateImpossible.h"
#include "search/predicates/PawnStructure.h"
#include "search/predicates/PawnChecks.h"
#include "search/solvers/SolverMoves.h"
#include "search/solvers/ThreeMovesToMate.h"
#include "search/solvers/UnblockGuardRule.h"

namespace {

int FirstSquareHolding(const TChessboard* p, bool (*pred)(PieceCode)) {
  for (int s = 0; s < 64; ++s)
    if (pred(p->m_aBoard[s])) return s;
  return -1;
}

bool IsBlackFigureCode(PieceCode c) {
  const PieceCode k = KindOf(c);
  return IsBlackPiece(c) && k != KindKing && k != KindPawn;
}
bool IsBlackQueenCode(PieceCode c) { return c == BQ; }

// Two or more black units other than the king have a move (the count stops at two).
bool HasTwoMovableBlackUnits(const TChessboard* p) {
  int movable = 0;
  for (int s = 0; s < 64 && movable < 2; ++s) {
    const PieceCode c = p->m_aBoard[s];
    if (!IsBlackPiece(c) || KindOf(c) == KindKing) continue;
    TMove moves[PieceMoveCapacity];
    if (GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), moves) > 0) ++movable;
  }
  return movable >= 2;
}

// The black queen on q shares a file, rank or diagonal with the black king.
bool SharesLine(int q, int k) {
  const int df = std::abs(FileOf(q) - FileOf(k)), dr = std::abs(RankOf(q) - RankOf(k));
  return df == 0 || dr == 0 || df == dr;
}

}  // namespace

int8_t ApplyMateImpossibleRules(TChessboard* p, int32_t* reason) {
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (bk >= 64 || wk >= 64) return 0;
  const uint8_t* n = p->m_aCounts;
  const int WQ_ = n[CntWhiteQueens], WR_ = n[CntWhiteRooks], WB_ = n[CntWhiteBishops], WN_ = n[CntWhiteKnights];
  const int WP_ = n[CntWhitePawns], BP_ = n[CntBlackPawns], BQ_ = n[CntBlackQueens], BR_ = n[CntBlackRooks];
  const int BFig = BQ_ + BR_ + n[CntBlackBishops] + n[CntBlackKnights];
  const int m = (p->m_shPliesLeft + 1) / 2;
  const int d = KingDistance(wk, bk);
  const int e = SquareRingTable[bk];
  auto decide = [&](int8_t verdict, int32_t code) {
    *reason = code;
    return verdict;
  };

  bool toRule3 = false;
  // Rule 1: a rook at most and nothing else.
  if (WQ_ == 0 && WB_ == 0 && WN_ == 0 && WR_ <= 1 && !IsWhitePawnWithinPromotionReach(p, m)) {
    if (IsBlackUnitWithin(p, m + 1) || CountWhitePawnsWithin(p, m + 2) > 1) {
      toRule3 = true;
    } else {
      if (d + 2 * (e - 1) > m) return decide(SolverNoMate, ReasonRookOrNothing);
      toRule3 = true;
    }
  }
  // Rule 2: minor pieces only.
  if (!toRule3 && WR_ + WQ_ == 0) {
    if (WB_ + WN_ == 1 && (WP_ == 0 || AreWhitePawnsTooSlowToPromote(p))) {
      if ((BP_ == 0 || CountBlackPawnsWithin(p, m) == 0) && (BFig == 0 || CountBlackFiguresNextToBlackKing(p) == 0))
        return decide(SolverNoMate, ReasonLoneMinorNoBlocker);
      const int flights = CountBlackKingFlightSquares(p);
      if (e != 0 && flights > (d == 3 ? 5 : 4)) return decide(SolverDoubtful, ReasonLoneMinorFreeKing);
      if (BFig > 0 && !AreBlackFiguresBoxedIn(p) && !IsCornerSquare(bk) && flights > (d <= 3 ? 3 : 2)) {
        const int first = FirstSquareHolding(p, IsBlackFigureCode);
        const bool loose = BFig >= 2 || (first >= 0 && !CanWhiteCaptureOn(p, FileOf(first), RankOf(first)));
        if (loose && CountBlackKingSecondRingSquaresLifted(p) >= 8)
          return decide(SolverDoubtful, ReasonLoneMinorLooseFigures);
      }
    }
    const bool far = CountWhitePawnsWithin(p, m + 2) == 0 && !IsWhitePawnWithinPromotionReach(p, m);
    if (WB_ <= 2 && WN_ <= 1 && e >= m && !IsBlackUnitWithin(p, m + 1) && far)
      return decide(SolverNoMate, ReasonMinorsKingFarFromEdge);
    if (WB_ == 0 && WN_ == 2 && far) {
      const int t = CountBlackUnitsNextToBlackKing(p);
      if (((e != 0 && t <= 1) || t == 0) && d > m + 1) return decide(SolverNoMate, ReasonTwoKnightsKingFar);
    }
  }
  // Rule 3: no white pawns and no white rooks.
  if (WP_ + WR_ != 0) return 0;
  if (WQ_ == 0) {
    if (WN_ == 1 && WB_ == 1 && e >= 1) {
      const int r = CountBlackUnitsNextToBlackKing(p);
      // A lone movable black unit may have to step next to its king: counted as a blocker.
      const int s = HasTwoMovableBlackUnits(p) ? 0 : 1;
      if (r <= 1 && d + e > m + r + s) return decide(SolverNoMate, ReasonBishopKnightKingFar);
    }
    if (WB_ == 2 && WN_ == 0 && BP_ <= 1 && e >= m && CountBlackKingFlightSquares(p) >= 3)
      return decide(SolverDoubtful, ReasonTwoBishopsKingFree);
    return 0;
  }
  if (WQ_ == 1 && WB_ == 0 && WN_ == 0 && BQ_ >= 1) {
    const int q = FirstSquareHolding(p, IsBlackQueenCode);
    if (q < 0 || d < 4 || e == 0) return 0;
    const int f = CountBlackKingFlightSquares(p);
    if (KingDistance(q, bk) == 1 ? f < 3 : (f < 4 || SharesLine(q, bk))) return 0;
    int around = 0;
    for (int s = 0; s < 64; ++s)
      if (s != bk && KingDistance(s, bk) == 1 && IsBlackPiece(p->m_aBoard[s])) ++around;
    if (around >= 3) return 0;
    if (IsBlackQueenTrappedOnSquare(p, q) || IsSquareAttackedByWhite(p, FileOf(q), RankOf(q))) return 0;
    return decide(SolverDoubtful, ReasonQueenAgainstQueen);
  }
  return 0;
}

namespace {

constexpr int8_t NoVerdict = -16;

// Exit of the rules that expect a mate in at most two moves: settled when it is found, else
// doubtful. fullWidth: every white move (castling included) at the three-ply level.
int8_t ConfirmByShortMate(TChessboard* p, bool fullWidth) {
  const uint16_t r = p->m_shPliesLeft;
  bool mate;
  if (r <= 1) {
    mate = IsMateInOne(p);
  } else {
    TChessboard* q = r <= 3 ? p : solvers::HasBoardStack(p) ? solvers::ClampedCopy(p, r, 3) : nullptr;
    mate = q && (fullWidth ? IsMateInTwoAllMoves(q) : IsMateInTwo(q));
  }
  return mate ? SolverSettled : SolverDoubtful;
}

// The reply's mover came onto its square by the promotion of a black pawn.
bool IsLastMoverPromotedBlackPawn(const TChessboard* p) {
  const TMove& m = p->m_LastMove;
  if (!p->m_pParent || m.to >= 64 || m.from >= 64 || m.from == m.to) return false;
  return KindOf(p->m_pParent->m_aBoard[m.from]) == KindPawn && IsBlackPiece(p->m_pParent->m_aBoard[m.from]) &&
         KindOf(p->m_aBoard[m.to]) != KindPawn;
}

// The reply is the black queen's check repeated from the square it checked from before, and
// White cannot win the queen for it.
bool IsQueenCheckRepeated(TChessboard* p) {
  const TMove& last = p->m_LastMove;
  if (p->m_nWhiteCheck == NoSquare || p->m_aBoard[last.to] != BQ) return false;
  const TChessboard* before = p->m_pParent ? p->m_pParent->m_pParent : nullptr;
  if (!before || !before->m_pParent || before->m_nWhiteCheck == NoSquare) return false;
  if (before->m_nWhiteCheck != DoubleCheck && before->m_nWhiteCheck != last.from) return false;
  if (IsEdgeSquare(last.to) && KingDistance(last.from, last.to) <= 1) return false;
  const int queens = p->m_aCounts[CntWhiteQueens];
  if (queens > 1 || KingDistance(p->WhiteKingSquare(), p->BlackKingSquare()) <= 2) {
    // A third check running is needed.
    const TChessboard* earlier = before->m_pParent->m_pParent;
    if (!earlier || !earlier->m_pParent || earlier->m_nWhiteCheck == NoSquare) return false;
  }
  if (IsQueenPawnMatePatternOnSeventh(p) && !HasBlackQueenCheckedThreeTimes(p)) return false;
  if (CanWhiteWinLastMovedFigure(p)) return false;
  uint8_t attacker;
  return queens <= 1 || !FindUnpinnedWhitePieceAttacker(p, FileOf(last.to), RankOf(last.to), &attacker);
}

// The kings-near rule: NoVerdict when it does not judge, else 1 or 0xFE.
int8_t JudgeKingsNear(TChessboard* p, TSolverWorkArea* area) {
  if (p->m_pParent && p->m_pParent->m_LastMove.Promotion() != 0) return NoVerdict;
  const uint8_t* n = p->m_aCounts;
  if (n[CntWhiteQueens] != 0) {
    if (n[CntWhiteQueens] != 1 || n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights] != 0) return NoVerdict;
    if (HasSafeSeventhRankQueenPromotion(p)) return NoVerdict;
  }
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (bk >= 64 || wk >= 64) return NoVerdict;
  // The moves a running quicker-mate run has cut widen the reach.
  const int budget = area ? area->m_shQuickerMateRun : 0;
  if (KingDistance(wk, bk) <= budget + 1 + (p->m_shPliesLeft + 1) / 2) return NoVerdict;
  if (CanWhiteWinBareKingByPromotion(p)) return NoVerdict;
  const int kf = FileOf(bk), kr = RankOf(bk);
  if (IsEdgeSquare(bk) && kr >= 2 &&
      HasWhitePawnInBox(p, std::max(kf - 1, 0), kr > 5 ? kr - 3 : 1, std::min(kf + 1, 7), kr - 1) &&
      CollectBlackKingZoneGuards(p) >= 3)
    return NoVerdict;
  const bool corner = IsCornerSquare(bk);
  if (n[CntWhiteQueens] != 0 && n[CntBlackRooks] == 1 && n[CntBlackQueens] + n[CntBlackBishops] + n[CntBlackKnights] == 0) {
    const int rook = FirstSquareHolding(p, [](PieceCode c) { return c == BR; });
    const bool rookNext = rook >= 0 && KingDistance(rook, bk) <= 1;
    if (corner) {
      if (rookNext) return NoVerdict;
    } else if (IsEdgeSquare(bk)) {
      if (!IsMateInOne(p)) return SolverDoubtful;
      if (rookNext) return SolverSettled;
    }
  }
  if (!corner && HasBlackKingFlightSquare(p, kf, kr)) return SolverDoubtful;
  return IsMateInOne(p) ? SolverSettled : SolverDoubtful;
}

// A quicker-mate look-up with SH_KEEPKINGONTHEEDGE (lenient, corner squares b2, g2, b7, g7
// included) switched on while the black king stands on the rim or one of those squares; the
// heuristic words, the deferred-check bit and the edge options are put back afterwards.
template <bool (*LookUp)(TChessboard*)>
bool LookForQuickerMateWithEdgeHeuristic(TChessboard* p) {
  TSolverWorkArea* area = p->m_pWorkArea;
  if (!area) return false;
  struct TSaved {
    TChessboard* p;
    TSolverWorkArea* area;
    uint32_t heur, params;
    uint16_t flags2;
    uint8_t strict, almost, option, optionAlmost, corner;
    ~TSaved() {
      p->m_nHeur = heur;
      p->m_nHeurParams = params;
      p->m_shFlags2 = static_cast<uint16_t>((p->m_shFlags2 & ~PF2_EdgeCheckDeferred) | (flags2 & PF2_EdgeCheckDeferred));
      area->m_bEdgeStrict = strict;
      area->m_bEdgeAlmostStrict = almost;
      area->m_bKeepKingOnTheEdgeOption = option;
      area->m_bKeepKingOnTheEdgeAlmostStrict = optionAlmost;
      area->m_bEdgeInclCorner = corner;
    }
  } saved{p, area, p->m_nHeur, p->m_nHeurParams, p->m_shFlags2, area->m_bEdgeStrict, area->m_bEdgeAlmostStrict,
          area->m_bKeepKingOnTheEdgeOption, area->m_bKeepKingOnTheEdgeAlmostStrict, area->m_bEdgeInclCorner};
  const uint8_t bk = p->BlackKingSquare();
  if (bk < 64 && (IsEdgeSquare(bk) || (LineRingTable[FileOf(bk)] == 1 && LineRingTable[RankOf(bk)] == 1))) {
    p->m_nHeur |= SH_KEEPKINGONTHEEDGE;
    area->m_bEdgeInclCorner = 1;
    area->m_bEdgeStrict = area->m_bEdgeAlmostStrict = 0;
    area->m_bKeepKingOnTheEdgeOption = area->m_bKeepKingOnTheEdgeAlmostStrict = 0;
    p->m_shFlags2 = static_cast<uint16_t>(p->m_shFlags2 & ~PF2_EdgeCheckDeferred);
    p->m_nHeurParams = ComputeHeurParams(p);
  }
  return LookUp(p);
}

bool LookForQuickerMateUpTo6WithEdgeHeuristic(TChessboard* p) {
  return LookForQuickerMateWithEdgeHeuristic<LookForQuickerMateUpTo6>(p);
}
bool LookForQuickerMateUpTo5WithEdgeHeuristic(TChessboard* p) {
  return LookForQuickerMateWithEdgeHeuristic<LookForQuickerMateUpTo5>(p);
}

// The rule of SH_DONTLOSEANYFIGURES: NoVerdict when it does not judge, else 1 or 0xFE; marks
// the reply where White's attack is judged strong enough.
int8_t JudgeFigureLoss(TChessboard* p, TSolverWorkArea* area, TMove* reply) {
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return NoVerdict;
  if (p->m_shFlags2 & PF2_FigureLostToBlack)
    return HasBlackKingFlightSquare(p, FileOf(bk), RankOf(bk)) ? SolverDoubtful : NoVerdict;
  const TMove& last = p->m_LastMove;
  if (!p->m_pParent || last.to >= 64) return NoVerdict;
  const PieceCode captured = p->m_pParent->m_aBoard[last.to];
  if (!IsWhitePiece(captured)) return NoVerdict;
  const uint8_t* n = p->m_aCounts;
  const int option = area ? area->m_nDontLosePawns : 0;
  const int figures = n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights];
  const int start = p->m_pProblem ? p->m_pProblem->m_aStartMaterial[2] : 0;
  const int allowed = area ? area->m_nAllowedFigureLosses : 0;
  if (option == 0 && figures >= start - allowed - 1) return NoVerdict;
  const bool pawn = KindOf(captured) == KindPawn;
  if (pawn && !(option == 1 || (option >= 2 && last.to >= 40))) return NoVerdict;
  // An exchange: the white unit had itself just taken a black figure there.
  if (const TChessboard* before = p->m_pParent->m_pParent) {
    const PieceCode c = before->m_aBoard[last.to];
    if (IsBlackPiece(c) && KindOf(c) != KindKing && KindOf(c) != KindPawn) return NoVerdict;
  }
  if (IsMateInOne(p)) return SolverSettled;
  const int blackFigures = n[CntBlackQueens] + n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights];
  bool probed = false, mate = false;
  if (pawn) {
    if (n[CntWhiteRooks] + n[CntWhiteQueens] != 0) {
      if (blackFigures == 0) return NoVerdict;
      probed = true;
      mate = LookForQuickerMateUpTo6WithEdgeHeuristic(p);
    }
  } else if (blackFigures == 0) {
    probed = true;
    mate = LookForQuickerMateUpTo5WithEdgeHeuristic(p);
  } else if (blackFigures == 1) {
    const int s = FirstSquareHolding(p, IsBlackFigureCode);
    if (s >= 0 && CanWhiteTakeBlackUnitAtOnce(p, static_cast<uint8_t>(s))) {
      probed = true;
      mate = LookForQuickerMateUpTo5WithEdgeHeuristic(p);
    }
  }
  if (probed && mate) return SolverSettled;
  auto mark = [&] {
    if (reply) reply->flags |= MoveMarkLowScore;
    return NoVerdict;
  };
  const bool strong = n[CntWhiteRooks] + n[CntWhiteQueens] != 0 || n[CntWhiteBishops] + n[CntWhiteKnights] >= 2 ||
                      n[CntWhitePawns] >= 2;
  if (!HasBlackKingFlightSquare(p, FileOf(bk), RankOf(bk)) && figures >= 1 && strong) return mark();
  if (CountBlackKingFlightSquares(p) > 1 || figures <= 1 || !HasWhiteSafeDiscoveredCheckFull(p)) return SolverDoubtful;
  return mark();
}

// m_shFlags bit the white-move sorter sets after a capture of the last two plies when the black
// king has a flight and White no promotion: the king may leave the rim.
constexpr uint16_t PF_EdgeReleased = 0x0002;

// Pieces (queens, rooks, bishops, knights) of White less those of Black, with the pawns when
// asked; now and in the problem's start position.
int PieceBalance(const TChessboard* p, bool pawns) {
  const uint8_t* n = p->m_aCounts;
  int balance = n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights] -
                (n[CntBlackQueens] + n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights]);
  if (pawns) balance += n[CntWhitePawns] - n[CntBlackPawns];
  return balance;
}
int StartPieceBalance(const TChessboard* p, bool pawns) {
  const uint8_t* start = p->m_pProblem ? p->m_pProblem->m_aStartMaterial : nullptr;
  if (!start) return 0;
  return start[2] - start[4] + (pawns ? start[3] - start[5] : 0);
}

// The allowance of the edge rules (D moves to come back): doubtful when Black is bare and no
// white pawn can be in time (with the pawn-race refinement); else the reply is marked and the
// return deadline armed (only with a record). NoVerdict lets the reply pass.
int8_t ArmEdgeAllowance(TChessboard* p, TSolverWorkArea* area, TMove* reply, int blackPieces) {
  const int allowance = area->m_shEdgeRelaxMoves;
  const uint8_t* n = p->m_aCounts;
  if (area->m_bSkipDeferIfNoBalanceChange && blackPieces == 0 && (!area->m_bRelaxCountPawns || n[CntBlackPawns] == 0)) {
    if (n[CntWhitePawns] == 0) return SolverDoubtful;
    const uint8_t pawn = FindMostAdvancedWhitePawn(p);
    if (pawn < 64 && RankOf(pawn) < 7 - allowance) return SolverDoubtful;
  }
  if (reply) {
    reply->flags |= MoveMarkSolverLimit;
    area->m_shEdgeRelaxPly = static_cast<uint16_t>(std::max(1, int(p->m_shPliesLeft) - 2 * allowance));
  }
  return NoVerdict;
}

// The lenient rule of SH_KEEPKINGONTHEEDGE: NoVerdict when it lets the reply pass, else 1 or
// 0xFE. May arm the return deadline of an allowance and mark the reply for it.
int8_t JudgeEdgeLenient(TChessboard* p, TSolverWorkArea* area, TMove* reply) {
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (bk >= 64 || wk >= 64) return NoVerdict;
  const uint8_t* n = p->m_aCounts;
  const bool onRim = IsEdgeSquare(bk);
  const bool swept = (p->m_nHeur & SH_SWEEPINGWHITEROOK) != 0;
  const int white = n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights];
  const int black = n[CntBlackQueens] + n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights];
  // 1. The king on the rim is judged only by the swept-rook and on-edge forms.
  if (onRim && !swept && !area->m_bEdgeOnEdgeTests) return NoVerdict;
  if (swept && !HasBlackFigureNotJustPromoted(p) && white >= 1) return NoVerdict;
  const int startBalance = StartPieceBalance(p, false);
  const bool exemptions = !area->m_bRelaxExtEdgeOnly;
  // 2. Material exemptions: a gain since the start, an unstoppable pawn.
  if (exemptions && area->m_nRelaxOnCaptures) {
    int now = PieceBalance(p, area->m_bRelaxCountPawns);
    const TMove& last = p->m_LastMove;
    if (last.Promotion() != 0 && last.to < 64 && IsSquareAttackedByWhite(p, FileOf(last.to), RankOf(last.to)) &&
        !IsSquareAttackedByBlack(p, FileOf(last.to), RankOf(last.to)))
      ++now;
    if (now - StartPieceBalance(p, area->m_bRelaxCountPawns) >= area->m_nRelaxOnCaptures) return NoVerdict;
  }
  if (exemptions && area->m_bRelaxOnAdvancedPawn && HasUnstoppableWhitePawn(p)) return NoVerdict;
  // 3. A bare king on the second ring that White keeps off the inner squares.
  if (black == 0 && white >= 1 && static_cast<int8_t>(white - startBalance) > 0 && SquareRingTable[bk] == 1) {
    bool open = false;
    for (int f = FileOf(bk) - 1; f <= FileOf(bk) + 1 && !open; ++f)
      for (int r = RankOf(bk) - 1; r <= RankOf(bk) + 1 && !open; ++r)
        if (f >= 1 && f <= 6 && r >= 1 && r <= 6 && SquareOf(f, r) != bk)
          open = !IsBlackPiece(p->m_aBoard[SquareOf(f, r)]) && !IsSquareAttackedByWhite(p, f, r);
    if (!open) return NoVerdict;
    if (p->m_shPliesLeft >= 7 && white >= 2 && CanWhiteConfineBlackKingToEdge(p)) return NoVerdict;
  }
  // 4. Leaving the rim; X is what White's last move took.
  const TChessboard* parent = p->m_pParent;
  const TChessboard* grand = parent ? parent->m_pParent : nullptr;
  const PieceCode x = grand && parent->m_LastMove.to < 64 ? grand->m_aBoard[parent->m_LastMove.to] : Empty;
  const bool tookBlack = IsBlackPiece(x);
  bool violation = false, secondCorner = false;
  if (!onRim && (x == Empty || x == BP)) {
    if (!area->m_bEdgeInclCorner && (p->m_shFlags & PF_EdgeReleased)) {
      violation = true;
    } else {
      secondCorner = LineRingTable[FileOf(bk)] == 1 && LineRingTable[RankOf(bk)] == 1;
      if (!secondCorner) {
        violation = true;
      } else if (!area->m_bEdgeInclCorner) {
        if (n[CntWhiteQueens] == 0) {
          const uint8_t before = grand ? grand->BlackKingSquare() : NoSquare;
          violation = !(before < 64 && IsEdgeSquare(before));
        } else if (n[CntWhiteQueens] + n[CntWhiteRooks] >= 3) {
          const int heavy = CountWhiteHeavyPiecesBearingOnBlackKing(p);
          violation = !(heavy >= 3 || (heavy == 2 && CountWhiteMinorsBearingOnBlackKing(p) >= 2));
        } else {
          violation = true;
        }
      }
    }
  }
  // 5. The key white figure.
  const TChessboard* root = area->m_pRootPosition;
  if (!violation && root && (root->m_nHeur & SH_KEYWHITEFIGURE) && area->m_bEdgeOnEdgeTests &&
      p->m_shPliesLeft > p->m_shPliesAtRoot / 2 && area->m_nKeyFigureSquare < 64) {
    const int k = area->m_nKeyFigureSquare;
    const bool skip = (FileOf(bk) == FileOf(k) && (FileOf(k) == 0 || FileOf(k) == 7)) ||
                      (RankOf(bk) == RankOf(k) && (RankOf(k) == 0 || RankOf(k) == 7));
    TMove forcing;
    if (!skip && !tookBlack) violation = !onRim || !FindMoveForcingTakeBack(p, &forcing);
  }
  // 6. The swept rook keeps the king on its root edge line.
  if (swept && !violation && root) {
    const uint8_t rk = root->BlackKingSquare();
    if (rk < 64 && IsEdgeSquare(rk) && onRim) {
      if ((FileOf(bk) == FileOf(rk) && (FileOf(rk) == 0 || FileOf(rk) == 7)) ||
          (RankOf(bk) == RankOf(rk) && (RankOf(rk) == 0 || RankOf(rk) == 7)))
        return NoVerdict;
      violation = !tookBlack;
    }
  }
  // 7. A lone black queen White attacks.
  if (violation && n[CntBlackQueens] == 1 && black <= 2 && n[CntWhiteRooks] + n[CntWhiteQueens] != 0) {
    const int q = FirstSquareHolding(p, IsBlackQueenCode);
    if (q >= 0 && IsSquareAttackedByWhite(p, FileOf(q), RankOf(q))) return NoVerdict;
  }
  if (!violation) return NoVerdict;
  // 9. An allowance in force: the king must be back by the deadline.
  if (p->m_shFlags2 & PF2_EdgeCheckDeferred) return p->m_shPliesLeft < area->m_shEdgeRelaxPly ? SolverDoubtful : NoVerdict;
  // 10. Arming the allowance.
  if (area->m_shEdgeRelaxMoves != 0 && area->m_nRelaxOnCaptures && exemptions) return ArmEdgeAllowance(p, area, reply, black);
  // 11. Judgement: a quick mate settles, too little attack or a free king is doubtful.
  // (The strong-queen test is not asked: it only widens the gate of the exact mate test.)
  if (white >= 2 &&
      (secondCorner || CountBlackKingFlightSquaresCapped(p) <= 1 || HasWhiteMoveAttackingSquare(p, bk)) &&
      CanFigureMateInOne(p))
    return SolverSettled;
  if (n[CntWhiteQueens] + n[CntWhiteRooks] + (KingDistance(wk, bk) == 2 ? 1 : 0) < 3) return SolverDoubtful;
  if (CountBlackKingFlightSquaresCapped(p) > 1) return SolverDoubtful;
  return ProbeMateFivePlies(p) > 0 ? SolverSettled : SolverDoubtful;
}

// The lenient rule of SH_KEEPKINGWITHINEXTEDGE: the black king stays within the second ring.
int8_t JudgeExtEdgeLenient(TChessboard* p, TSolverWorkArea* area, TMove* reply) {
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (bk >= 64 || wk >= 64 || SquareRingTable[bk] <= 1) return NoVerdict;
  const TChessboard* parent = p->m_pParent;
  const TChessboard* grand = parent ? parent->m_pParent : nullptr;
  if (parent && parent->m_LastMove.Promotion() == KindQueen) return NoVerdict;
  const uint8_t* n = p->m_aCounts;
  const int white = n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights];
  const int black = n[CntBlackQueens] + n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights];
  // Material gain since the start: a piece about to be won counts, so does a promotion.
  if (const int gain = area->m_nRelaxOnCaptures) {
    const bool pawns = area->m_bRelaxCountPawns;
    int g = PieceBalance(p, pawns) - StartPieceBalance(p, pawns);
    if (g == gain - 1) {
      uint8_t q = NoSquare;
      if (black == 1) q = NextBlackFigureSquare(p, NoSquare);
      else if (p->m_LastMove.Promotion() != 0) q = p->m_LastMove.to;
      if (q < 64) {
        const bool attacked = IsSquareAttackedByWhite(p, FileOf(q), RankOf(q));
        if (attacked && !IsSquareAttackedByBlack(p, FileOf(q), RankOf(q))) ++g;
        else if (!attacked && black == 1 && n[CntWhiteQueens] == 1 && CanWhiteQueenWinBlackPiece(p, FileOf(q), RankOf(q)))
          ++g;
      }
      if (g < gain && CanWhitePawnPromote(p)) ++g;
    }
    if (g >= gain) return NoVerdict;
  }
  if (area->m_bRelaxOnAdvancedPawn && HasUnstoppableWhitePawn(p)) return NoVerdict;
  const bool thirdCorner = LineRingTable[FileOf(bk)] == 2 && LineRingTable[RankOf(bk)] == 2;
  if (black == 0 && white == 1 && thirdCorner) return NoVerdict;
  // An allowance in force.
  if (p->m_shFlags2 & PF2_EdgeCheckDeferred) return p->m_shPliesLeft < area->m_shEdgeRelaxPly ? SolverDoubtful : NoVerdict;
  if (area->m_bEdgeInclCorner && thirdCorner) return NoVerdict;
  if (!(p->m_shFlags & PF_EdgeReleased)) {
    if (n[CntWhiteQueens] != 0 && n[CntWhiteQueens] + n[CntWhiteRooks] >= 3) {
      const int heavy = CountWhiteHeavyPiecesBearingOnBlackKing(p);
      if (heavy >= 3 || (heavy == 2 && CountWhiteMinorsBearingOnBlackKing(p) >= 2)) return NoVerdict;
    } else if (n[CntWhiteQueens] == 0 && thirdCorner && grand) {
      const uint8_t before = grand->BlackKingSquare();
      if (before < 64 && SquareRingTable[before] <= 1) return NoVerdict;
    }
  }
  if (p->m_LastMove.to != bk && IsLastMovedFigureHanging(p)) return NoVerdict;
  if (CountBlackKingTwoStepEscapes(p) == 0) return NoVerdict;
  if (IsMateInOne(p)) return SolverSettled;
  if (n[CntWhiteQueens] + n[CntWhiteRooks] >= 2 &&
      (n[CntWhiteKnights] + n[CntWhiteBishops] > 0 || KingDistance(wk, bk) <= 2) && ProbeMateFivePlies(p) > 0)
    return SolverSettled;
  if (area->m_shEdgeRelaxMoves == 0 || area->m_nRelaxOnCaptures == 0) return SolverDoubtful;
  return ArmEdgeAllowance(p, area, reply, black);
}

bool SharesDiagonal(int a, int b) {
  return a != b && std::abs(FileOf(a) - FileOf(b)) == std::abs(RankOf(a) - RankOf(b));
}

// The rule of SH_CAPTUREKNIGHT: a black knight escaped (crossed to the other wing beyond
// White's reach, or ran far from its king into the middle of the board).
int8_t JudgeKnightEscape(TChessboard* p, TSolverWorkArea* area) {
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (bk >= 64 || wk >= 64) return NoVerdict;
  const uint8_t* n = p->m_aCounts;
  if (area->m_bCaptureKnightOption) {
    const TChessboard* root = area->m_pRootPosition;
    if (n[CntBlackKnights] == 0 || !root) return NoVerdict;
    for (uint8_t s = 0; s < 64; ++s) {
      if (p->m_aBoard[s] != BN || std::find(std::begin(p->m_aUnblockGuards), std::end(p->m_aUnblockGuards), s) !=
                                      std::end(p->m_aUnblockGuards))
        continue;
      const uint8_t r = TraceFigureToRootSquare(p, s);
      if (r >= 64 || root->m_aBoard[r] != BN || (FileOf(r) < 4) == (FileOf(s) < 4)) continue;
      if (!CanWhiteTakeBlackUnitAtOnce(p, s)) return SolverDoubtful;
    }
    return NoVerdict;
  }
  if (n[CntBlackPawns] != 0 || IsCornerSquare(bk)) return NoVerdict;
  if (IsEdgeSquare(bk) && KingDistance(bk, wk) == 2 && (FileOf(bk) == FileOf(wk) || RankOf(bk) == RankOf(wk)))
    return NoVerdict;
  if (n[CntBlackKnights] == 0 || n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights] > 1)
    return NoVerdict;
  const int s = FirstSquareHolding(p, [](PieceCode c) { return c == BN; });
  if (n[CntWhiteRooks] != 0) {
    const int rook = p->m_aTracked[7] ? p->m_aTracked[0] : FirstSquareHolding(p, [](PieceCode c) { return c == WR; });
    if (rook >= 0 && rook < 64 && (FileOf(rook) == FileOf(s) || RankOf(rook) == RankOf(s))) return NoVerdict;
  }
  const int apart = std::min(std::abs(FileOf(s) - FileOf(bk)), std::abs(RankOf(s) - RankOf(bk)));
  return apart >= 3 && SquareRingTable[s] >= 2 && KingDistance(wk, s) >= 3 ? SolverDoubtful : NoVerdict;
}

// The rule of SH_DONTLEAVEMAINDIAGONAL: the main-diagonal figure lost the black king's
// diagonal, or Black took a white bishop on the king's diagonal.
int8_t JudgeMainDiagonal(TChessboard* p, TSolverWorkArea* area) {
  const uint8_t bk = p->BlackKingSquare(), to = p->m_LastMove.to;
  if (area->m_nMainDiagonalBlackPiece >= 64 || bk >= 64 || to >= 64 || !p->m_pParent) return NoVerdict;
  const uint8_t s = TrackPieceFromRoot(p, area->m_nMainDiagonalBlackPiece);
  const int f = FileOf(to), r = RankOf(to);
  if (s < 64 && !SharesDiagonal(s, bk) && !IsSquareAttackedByWhitePawn(p, f, r) &&
      (!IsSquareAttackedByWhite(p, f, r) || IsSquareAttackedByBlack(p, f, r)))
    return CanFigureMateInOne(p) ? SolverSettled : SolverDoubtful;
  if (p->m_pParent->m_aBoard[to] == WB && (p->m_aBoard[to] == BK || SharesDiagonal(to, bk))) {
    if (!IsSquareAttackedByWhite(p, f, r)) return SolverDoubtful;
    if (to != s) return ConfirmByShortMate(p, false);
  }
  return NoVerdict;
}

// The bishop test of SH_SWEEPINGWHITEROOK: a black bishop went to the other colour than its
// king's square, off the diagonals of its root square, where White cannot take it.
int8_t JudgeSweptRookBishop(TChessboard* p, TSolverWorkArea* area) {
  const TMove& last = p->m_LastMove;
  const uint8_t bk = p->BlackKingSquare();
  const TChessboard* root = area->m_pRootPosition;
  if (!p->m_pParent || !root || bk >= 64 || last.to >= 64 || last.from >= 64 || p->m_aBoard[last.to] != BB)
    return NoVerdict;
  const int to = last.to;
  if (((FileOf(to) + RankOf(to)) & 1) == ((FileOf(bk) + RankOf(bk)) & 1)) return NoVerdict;
  const uint8_t r = TraceFigureToRootSquare(p->m_pParent, last.from);
  if (r < 64 && root->m_aBoard[r] == BP) return ConfirmByShortMate(p, false);
  uint8_t c = NoSquare;
  const uint8_t rk = root->BlackKingSquare();
  if (r < 64 && rk < 64 && KingDistance(r, rk) == 1 && (FileOf(r) == FileOf(rk) || RankOf(r) == RankOf(rk)))
    c = FindDiagonalNeighbourNextToBlackKing(root, r);
  if (r < 64 && (to == r || SharesDiagonal(to, r))) return NoVerdict;
  if (c < 64 && (to == c || SharesDiagonal(to, c))) return NoVerdict;
  if (CanWhiteCaptureOn(p, FileOf(to), RankOf(to))) return NoVerdict;
  return ConfirmByShortMate(p, false);
}

// White's mate within at most five plies of the position (a clamped copy when more are left):
// the register-probing solvers out of check, the plain ones in check.
bool ProbeMateUpToFivePlies(TChessboard* p) {
  const uint16_t r = p->m_shPliesLeft;
  if (r <= 1) return IsMateInOne(p);
  TChessboard* q = p;
  if (r > 5) {
    if (!solvers::HasBoardStack(p)) return false;
    q = solvers::ClampedCopy(p, r, 5);
  }
  const bool check = q->m_nWhiteCheck != NoSquare;
  if (q->m_shPliesLeft <= 3) return check ? IsMateInTwo(q) : IsMateInTwoExtended(q);
  return check ? IsMateInThree(q) : IsMateInThreeByForcingMoves(q);
}

// The black king's flights with the king lifted: their number and the first of them.
int CountLiftedBlackKingFlights(TChessboard* p, uint8_t* first) {
  const uint8_t bk = p->BlackKingSquare();
  *first = NoSquare;
  int n = 0;
  TLiftedManScope lifted(p, bk);
  for (int df = -1; df <= 1; ++df)
    for (int dr = -1; dr <= 1; ++dr) {
      const int f = FileOf(bk) + df, r = RankOf(bk) + dr;
      if ((df == 0 && dr == 0) || f < 0 || f > 7 || r < 0 || r > 7) continue;
      if (IsBlackPiece(p->At(f, r)) || IsSquareAttackedByWhite(p, f, r)) continue;
      if (n++ == 0) *first = static_cast<uint8_t>(SquareOf(f, r));
    }
  return n;
}

// A promoted black queen moved, judged from its strict step on: in strict mode an attacked
// queen marks the reply; a queen White does not attack is doubtful while its king has room
// (unless White just promoted to a queen) or when no short mate follows. Without strict mode
// the queen passes: the ordinary form's last test, the single-reply check probe, is not built
// and every earlier step of it ends without a verdict.
int8_t JudgePromotedQueenSteps(TChessboard* p, TSolverWorkArea* area, TMove* reply) {
  const TMove& last = p->m_LastMove;
  const uint8_t bk = p->BlackKingSquare();
  const TChessboard* root = area->m_pRootPosition;
  const bool strict = area->m_bPromotedStrict || (root && (root->m_nHeur & SH_SWEEPINGWHITEROOK));
  if (!strict) return NoVerdict;
  // (A capture of a rook or queen shielding the king is not excused: its retake test is not built.)
  if (IsSquareAttackedByWhite(p, FileOf(last.to), RankOf(last.to))) {
    if (reply) reply->flags |= MoveMarkLowScore;
    return NoVerdict;
  }
  if (IsMateInOne(p)) return NoVerdict;
  if (!IsCornerSquare(bk)) {
    uint8_t first;
    const int flights = CountLiftedBlackKingFlights(p, &first);
    const bool queened = p->m_pParent && p->m_pParent->m_LastMove.Promotion() == KindQueen;
    if ((flights >= 2 || (flights == 1 && !HasWhiteDiscoveredAttackOn(p, first))) && !queened) return SolverDoubtful;
  }
  return ProbeMateUpToFivePlies(p) ? NoVerdict : SolverDoubtful;
}

// The rule of SH_DONTLETPROMOTEDQUEENMOVE: a black queen promoted earlier in the line moved.
int8_t JudgePromotedQueenMove(TChessboard* p, TSolverWorkArea* area, TMove* reply) {
  const TMove& last = p->m_LastMove;
  const TChessboard* parent = p->m_pParent;
  const uint8_t bk = p->BlackKingSquare();
  if (!(p->m_shFlags2 & PF2_BlackPromotionCount) || !parent || last.from >= 64 || last.to >= 64 || bk >= 64)
    return NoVerdict;
  if (p->m_aBoard[last.to] != BQ || parent->m_aBoard[last.from] == BP) return NoVerdict;
  // With black queens at the start the queen must be traced to a promotion of the line.
  const TChessboard* root = area->m_pRootPosition;
  if ((!root || root->m_aCounts[CntBlackQueens] != 0) && !IsBlackFigureFromPromotion(p, last.to)) return NoVerdict;
  const uint8_t* n = p->m_aCounts;
  if (KingDistance(last.to, bk) <= 1 && n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights] >= 2)
    return NoVerdict;
  return JudgePromotedQueenSteps(p, area, reply);
}

// The rule of SH_DONTLETPROMOTEDFIGUREMOVE for a promoted rook, bishop or knight: a move White
// does not punish at once is doubtful unless White mates in one. Promoted queens as above.
int8_t JudgePromotedFigureMove(TChessboard* p, TSolverWorkArea* area, TMove* reply) {
  const TMove& last = p->m_LastMove;
  const TChessboard* parent = p->m_pParent;
  const uint8_t bk = p->BlackKingSquare();
  if (!(p->m_shFlags2 & PF2_BlackPromotionCount) || !parent || last.from >= 64 || last.to >= 64 || bk >= 64)
    return NoVerdict;
  const PieceCode from = parent->m_aBoard[last.from];
  if (from == BK || from == BP || !IsBlackFigureFromPromotion(p, last.to)) return NoVerdict;
  const uint8_t* n = p->m_aCounts;
  const int white = n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights];
  if (KingDistance(last.to, bk) <= 1 && white >= 2) return NoVerdict;
  if (p->m_aBoard[last.to] == BQ) return JudgePromotedQueenSteps(p, area, reply);
  const TChessboard* root = area->m_pRootPosition;
  const bool strict = area->m_bPromotedStrict || (root && (root->m_nHeur & SH_SWEEPINGWHITEROOK));
  if (IsSquareAttackedByWhite(p, FileOf(last.to), RankOf(last.to)) && KindOf(parent->m_aBoard[last.to]) < KindBishop) {
    if (strict && reply) reply->flags |= MoveMarkLowScore;
    return NoVerdict;
  }
  if (IsWhitePromotionInSight(p)) return NoVerdict;
  return IsMateInOne(p) ? SolverSettled : SolverDoubtful;
}

// A king move excused by White's last capture (of a black figure, or of a pawn that had just
// arrived): on the first replies, or when Black's move before took nothing (with the sea
// snake, also when it took a white pawn).
bool IsKingMoveExcusedByWhiteCapture(const TChessboard* p, bool seaSnakeClause) {
  const TChessboard* parent = p->m_pParent;
  const TChessboard* grand = parent ? parent->m_pParent : nullptr;
  if (!grand || parent->m_LastMove.to >= 64) return false;
  const uint8_t xs = parent->m_LastMove.to;
  const PieceCode x = grand->m_aBoard[xs];
  const TChessboard* older = grand->m_pParent ? grand->m_pParent->m_pParent : nullptr;
  if (!IsBlackPiece(x) || (x == BP && older && older->m_aBoard[xs] == BP)) return false;
  if (p->m_shPliesLeft + 2 >= p->m_shPliesAtRoot) return true;
  const TMove& before = grand->m_LastMove;
  const TChessboard* beforeBoard = grand->m_pParent;
  if (before.from == before.to || before.to >= 64 || !beforeBoard || beforeBoard->m_aBoard[before.to] == Empty) return true;
  return seaSnakeClause && (p->m_nHeur & SH_SEASNAKE) && KindOf(beforeBoard->m_aBoard[before.to]) < KindBishop;
}

// The promotion resource of the strict edge rules decides the probe: without a queen and
// without a 7th-rank pawn that queens safely the three-ply probe; else, with a black piece and
// the king not on the rim two steps from the white king, the forced-reply probe; else the
// extended five-ply probe. A mate settles the reply, none makes it doubtful.
int8_t DecideByPromotionResource(TChessboard* p, int8_t (*forcedReplyProbe)(TChessboard*)) {
  const uint8_t* n = p->m_aCounts;
  auto exit = [](int8_t mate) { return mate != 0 ? SolverSettled : SolverDoubtful; };
  if (n[CntWhiteQueens] == 0 && !HasSafeSeventhRankQueenPromotion(p)) return exit(ProbeMateThreePlies(p));
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  const bool blackPiece = n[CntBlackQueens] + n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights] != 0;
  if (blackPiece && (!IsEdgeSquare(bk) || KingDistance(wk, bk) != 2)) return exit(forcedReplyProbe(p));
  return exit(ProbeMateFivePliesExtended(p));
}

// The black king had moved before this reply from s: the parent holds on s another unit than
// the root, s is among the squares moved before the start, or an earlier move of the line
// ended on s.
bool HasBlackKingMovedBefore(const TChessboard* p, uint8_t s) {
  const TChessboard* parent = p->m_pParent;
  const TChessboard* root = p->m_pWorkArea ? p->m_pWorkArea->m_pRootPosition : nullptr;
  if (!parent || s >= 64) return false;
  if (root && parent->m_aBoard[s] != root->m_aBoard[s]) return true;
  if (p->m_pProblem && p->m_pProblem->IsSquareMovedBeforeRoot(s)) return true;
  for (const TChessboard* a = parent; a && a->m_pParent; a = a->m_pParent)
    if (a->m_LastMove.to == s) return true;
  return false;
}

// Exit of the strict edge rule after a mate probe: a mate settles the reply; without one the
// reply is doubtful, unless "ALMOST_STRICT" may record a forced king move as an exception (that
// record is not kept yet: the reply passes).
int8_t ExitAfterStrictProbe(int8_t mate, bool almost) {
  if (mate != 0) return SolverSettled;
  return almost ? NoVerdict : SolverDoubtful;
}

// The strict rule of SH_KEEPKINGONTHEEDGE for a reply that moved the black king: excused by a
// step onto or off the reference square ("ALMOST_STRICT"), a return to it, a capture by White
// just before, the swept rook, a promotion square left or the endgame exemption; else settled
// by a mate the probes find, doubtful otherwise. "ALMOST_STRICT" lets the unsettled replies,
// and the replies that do not move the king, pass: its exception record and pawn-breakthrough
// evaluation are not kept yet.
int8_t JudgeEdgeStrictKingMove(TChessboard* p, TSolverWorkArea* area) {
  const TMove& last = p->m_LastMove;
  const uint8_t bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  const TChessboard* parent = p->m_pParent;
  const TChessboard* root = area->m_pRootPosition;
  if (!parent || bk >= 64 || wk >= 64 || last.to != bk || last.from >= 64 || last.from == last.to) return NoVerdict;
  const bool almost = area->m_bEdgeAlmostStrict != 0;
  const uint8_t* n = p->m_aCounts;
  // The reference square: the exception square once the king has moved, else its root square.
  uint8_t r = root ? root->BlackKingSquare() : NoSquare;
  const int exception = area->m_nKingMoveExceptionSquare;
  if (exception >= 0 && exception < 64 && p->m_shPliesLeft <= area->m_shKingMoveExceptionPlies &&
      HasBlackKingMovedBefore(p, last.from))
    r = static_cast<uint8_t>(exception);
  // K1: onto or off the reference square.
  if (almost && (r == last.from || r == last.to)) return NoVerdict;
  // K2: back on the reference square on the first reply, or back and forth.
  if (r == bk && (p->m_shPliesLeft + 2 >= p->m_shPliesAtRoot || (IsLastMoveBackAndForth(p) && IsLastMoveBackAndForth(parent))))
    return NoVerdict;
  // K3: White's last move took a black figure, or a pawn that had just arrived.
  if (IsKingMoveExcusedByWhiteCapture(p, true)) return NoVerdict;
  // K4: the swept rook during a quicker-mate run.
  if ((p->m_nHeur & SH_SWEEPINGWHITEROOK) && area->m_nQuickerMateNesting && RankOf(bk) != 0 && n[CntWhiteQueens] &&
      SquareRingTable[bk] <= 1)
    return NoVerdict;
  // K5: the king left a promotion square above a white pawn.
  const int from = last.from;
  if (RankOf(from) == 7 && p->m_aBoard[from - 8] == WP && !IsSquareAttackedByBlackPieces(p, FileOf(from), 7)) {
    const int black = n[CntBlackQueens] + n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights];
    if (IsSquareAttackedByWhite(p, FileOf(from), 7) || (black <= 1 && CanWhiteMoveToGuardSquare(p, FileOf(from), 7)))
      return NoVerdict;
  }
  // K6: the endgame exemption.
  if (area->m_nEdgeKingEndgameRule >= 1 && n[CntBlackRooks] + n[CntBlackQueens] == 0 &&
      n[CntBlackBishops] + n[CntBlackKnights] <= 1 && n[CntWhiteRooks] + n[CntWhiteQueens] >= area->m_nEdgeRuleMinWhiteHeavy &&
      n[CntWhiteKnights] + n[CntWhiteBishops] >= area->m_nEdgeRuleMinWhiteMinor) {
    if (IsEdgeSquare(bk)) return NoVerdict;
    return ExitAfterStrictProbe(IsMateInOne(p) ? 1 : 0, almost);
  }
  if (IsMateInOne(p)) return SolverSettled;
  auto exit = [almost](int8_t mate) { return ExitAfterStrictProbe(mate, almost); };
  if (p->m_shPliesLeft >= 2 && HasForcingWhitePromotion(p)) return exit(ProbeMateNinePlies(p));
  // K9: a capture on the back rank beside the king with the pawn below it.
  if (RankOf(bk) == 7 && p->m_aBoard[bk - 8] == WP && CountBlackKingFlightSquares(p) == 0) {
    for (int df : {-1, 1}) {
      const int f = FileOf(bk) + df;
      if (f < 0 || f > 7 || !IsBlackPiece(p->m_aBoard[SquareOf(f, 7)])) continue;
      const uint8_t pawn = static_cast<uint8_t>(bk - 8);
      if (IsSquareCoveredByWhiteIgnoring(p, f, 7, pawn) && IsBackRankSquareFreeOfLastingBlackGuardWithout(p, f, pawn))
        return exit(ProbeMateNinePlies(p));
    }
  }
  // K10: the promotion resource decides which probe is asked. (The single-check mate test is
  // not asked: it could only add settled verdicts.)
  const int8_t verdict = DecideByPromotionResource(p, ProbeMateThreePliesForcedReply);
  return almost && verdict == SolverDoubtful ? NoVerdict : verdict;
}

// The strict rule of SH_KEEPKINGWITHINEXTEDGE: the king may step only onto the rim. A reply
// that leaves the king where it stood is judged by the interposition test when the king is off
// the rim and off its root square.
int8_t JudgeExtEdgeStrict(TChessboard* p, TSolverWorkArea* area) {
  const TMove& last = p->m_LastMove;
  const uint8_t bk = p->BlackKingSquare();
  const TChessboard* parent = p->m_pParent;
  const TChessboard* root = area->m_pRootPosition;
  if (!parent || bk >= 64 || last.from >= 64 || last.to >= 64 || last.from == last.to) return NoVerdict;
  const uint8_t r = root ? root->BlackKingSquare() : NoSquare;
  if (last.to != bk) {
    if (IsEdgeSquare(bk) || bk == r) return NoVerdict;
    // A check parried by a unit next to the king that White cannot take once the checker is
    // gone passes; so does one parried farther away.
    const uint8_t checker = parent->m_nBlackCheck;
    const bool defended = IsSquareAttackedByBlackPieces(p, FileOf(last.to), RankOf(last.to));
    if (checker != NoSquare && checker != DoubleCheck && last.to != checker && !defended) {
      if (KingDistance(last.to, bk) > 1) return NoVerdict;
      if (checker < 64 && p->m_aBoard[checker] != Empty) {
        uint8_t attacker;
        bool taken;
        {
          TLiftedManScope lifted(p, checker);
          taken = FindUnpinnedWhiteAttacker(p, FileOf(last.to), RankOf(last.to), &attacker) != 0;
        }
        if (!taken) return NoVerdict;
      }
    }
    if (IsMovedBlackPieceEnPrise(p)) return NoVerdict;
    return IsMateInOne(p) ? SolverSettled : SolverDoubtful;
  }
  if (IsEdgeSquare(bk) || r == last.from || r == last.to) return NoVerdict;
  if (IsKingMoveExcusedByWhiteCapture(p, false)) return NoVerdict;
  if (IsMateInOne(p)) return SolverSettled;
  return DecideByPromotionResource(p, ProbeMateThreePliesForcedReplyPlain);
}

// The rule of SH_SAVEQUEEN/ROOK: NoVerdict lets the next rule run; SolverSearch ends the
// dispatcher (the reply is searched); else 1 or 0xFE. In the tolerant mode a loss White can
// make good by a queening pawn arms a regain deadline and marks the reply.
int8_t JudgeSavedFigure(TChessboard* p, TSolverWorkArea* area, TMove* reply) {
  TChessboard* parent = p->m_pParent;
  const TMove& last = p->m_LastMove;
  if (!parent || last.to >= 64) return NoVerdict;
  const PieceCode captured = last.IsPass() ? Empty : parent->m_aBoard[last.to];
  const bool tookWhite = IsWhitePiece(captured);
  const PieceCode kind = KindOf(captured);
  const uint8_t* n = p->m_aCounts;
  const bool parentQueen = parent->m_aCounts[CntWhiteQueens] != 0;
  if (!area->m_bSaveQueenRookOption) {
    if (tookWhite && ((kind == KindQueen && parentQueen) || (kind == KindRook && !parentQueen)))
      return CanFigureMateInOne(p) || CanWhiteRecaptureIntoKnownWin(p) ? SolverSearch : SolverDoubtful;
    if (tookWhite && kind == KindBishop && !parentQueen && area->m_bBishopBlockade &&
        (n[CntBlackQueens] + n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights] >= 2 ||
         CountBlackKingFlightSquares(p) >= 2))
      return CanFigureMateInOne(p) || CanWhiteRecaptureIntoKnownWin(p) ? SolverSettled : SolverDoubtful;
    return NoVerdict;
  }
  // 1. A regain deadline in force.
  const uint16_t deadline = area->m_shSaveQueenRookPly;
  if ((p->m_shFlags2 & PF2_SavedQueenCaptured) && deadline != 0) {
    if (p->m_shPliesLeft >= deadline) return NoVerdict;
    if (deadline - p->m_shPliesLeft < 3) {
      const bool missing = area->m_bSaveFigureWasRook ? n[CntWhiteRooks] + n[CntWhiteQueens] == 0 : n[CntWhiteQueens] == 0;
      return missing && !IsMateStoredInTemporaryRegister(p) ? SolverDoubtful : NoVerdict;
    }
    for (TChessboard* b : {p, parent}) {
      b->m_shFlags2 = static_cast<uint16_t>(b->m_shFlags2 & ~PF2_SavedQueenCaptured);
      b->m_nHeurParams = ComputeHeurParams(b);
    }
  }
  // 2. The loss.
  const bool bare = n[CntWhiteRooks] + n[CntWhiteQueens] == 0 || (n[CntWhiteQueens] == 0 && parentQueen);
  const bool lost = (tookWhite && (kind & KindRook) && n[CntWhiteQueens] == 0) || (p->m_shFlags2 & PF2_SavedRookCaptured);
  if (!bare || !lost) return NoVerdict;
  // 3. A quick mate settles it.
  if (CountBlackKingFlightSquares(p) <= 2) {
    if (IsMateInOne(p)) return SolverSettled;
    if (!CanWhitePawnPromote(p) && ForcedMateWhiteNode<TForcedMateMember::Plain>(p, 10)) return SolverSettled;
  }
  // 4. The loss judged.
  if (CanWhiteRecaptureIntoKnownWin(p)) {
    parent->m_nHeur &= ~SH_SAVEQUEEN_ROOK;
    parent->m_nHeurParams = ComputeHeurParams(parent);
    return NoVerdict;
  }
  if (IsBlackAlmostMovelessAfterWhiteAnswer(p) == 0) {
    int8_t race = EvaluateWhitePawnRace(p, p->m_shPliesLeft > 3);
    if (race < 0) race = EvaluatePawnRaceAfterKingCapture(p, last.to);
    if (race < 0) return SolverDoubtful;
    if (reply) {
      area->m_bSaveFigureWasRook = kind == KindRook ? 1 : 0;
      reply->flags |= MoveMarkSolverLimit;
      area->m_shSaveQueenRookPly = static_cast<uint16_t>(std::max(1, int(p->m_shPliesLeft) - 2 * race));
    }
    return NoVerdict;
  }
  if (!(p->m_shFlags2 & PF2_SavedRookCaptured) && reply) {
    reply->flags |= MoveMarkSolverLimit;
    area->m_shSaveQueenRookPly = 0;
  }
  return NoVerdict;
}

// The unit White's last move took (X, back = 1) or its move before (Y, back = 2); Empty when
// the line is too short.
PieceCode WhiteCapture(const TChessboard* p, int back) {
  const TChessboard* q = p->m_pParent;
  for (int i = 1; i < back && q; ++i) q = q->m_pParent ? q->m_pParent->m_pParent : nullptr;
  if (!q || !q->m_pParent || q->m_LastMove.to >= 64 || q->m_LastMove.IsPass()) return Empty;
  return q->m_pParent->m_aBoard[q->m_LastMove.to];
}

// The ordinary form of the surrounded-king rule: a king with more escapes than the threshold
// that no excuse covers is doubtful (or settled by a three-ply mate with three heavy pieces).
// Excuses whose tests are not built let the reply pass.
int8_t JudgeSurroundedKingOrdinary(TChessboard* p) {
  const uint8_t* n = p->m_aCounts;
  const int bk = p->BlackKingSquare(), wk = p->WhiteKingSquare();
  if (bk >= 64 || wk >= 64) return NoVerdict;
  const int wq = n[CntWhiteQueens], wr = n[CntWhiteRooks], wb = n[CntWhiteBishops], wn = n[CntWhiteKnights];
  const int white = wq + wr + wb + wn;
  const int black = n[CntBlackQueens] + n[CntBlackRooks] + n[CntBlackBishops] + n[CntBlackKnights];
  const int d = KingDistance(wk, bk);
  const TMove& last = p->m_LastMove;
  const TChessboard* parent = p->m_pParent;
  const TChessboard* grand = parent ? parent->m_pParent : nullptr;
  // B1: the threshold and the escapes.
  int t = 3;
  if ((black == 0 && white >= 3) ||
      (wr + wq >= 3 && n[CntBlackRooks] + n[CntBlackQueens] == 0 && n[CntBlackBishops] + n[CntBlackKnights] <= 1 && wb + wn >= 1)) {
    const bool took = parent && grand && !parent->m_LastMove.IsPass() && parent->m_LastMove.to < 64 &&
                      grand->m_aBoard[parent->m_LastMove.to] != Empty;
    t = (took ? 5 : 4) + (d <= 3 ? 1 : 0);
  }
  int e;
  if (wq <= 2) {
    e = CountBlackKingEscapes(p, static_cast<uint8_t>(t), 255);
  } else {
    if (white < 5) ++t;
    e = CountWeightedBlackKingEscapes(p, static_cast<uint8_t>(t), 255);
  }
  if (e <= t) return NoVerdict;
  // B2, B3 (without black heavy pieces the near-king queen check is not built: pass).
  if (IsLastMovedFigureHanging(p)) return NoVerdict;
  if (e == t + 1 && wq) {
    if (n[CntBlackRooks] + n[CntBlackQueens] == 0) return NoVerdict;
    if (CountBlackPawnsNearBlackKing(p) < 5 ? HasQueenDistanceTwoCheckStrict(p) : HasQueenDistanceTwoCheck(p)) return NoVerdict;
  }
  // B4 (the promotion-in-sight test is not built: pass).
  if (!((p->m_shFlags & 0x20) || black > 3 || (white == 1 && wq == 1))) return NoVerdict;
  // B5 (the retake with a like piece is not built: a capturing reply passes).
  const bool replyTook = parent && !last.IsPass() && last.to < 64 && parent->m_aBoard[last.to] != Empty;
  if (replyTook) return NoVerdict;
  // B6 (the second-ring count is not built: a bare king passes), B7.
  if (black == 0 && n[CntBlackPawns] == 0) return NoVerdict;
  if (HasWhiteRestrictingDoubleCheck(p, 0)) return NoVerdict;
  // B8 (any seventh-rank pawn counts as a promotion resource), B9 (near kings pass).
  for (int s = 48; s < 56; ++s)
    if (p->m_aBoard[s] == WP) return NoVerdict;
  if (d <= 3) return NoVerdict;
  // B10.
  if (p->m_nWhiteCheck < 64 && black <= 1) {
    const int first = FirstSquareHolding(p, IsBlackFigureCode);
    const uint8_t c = p->m_nWhiteCheck;
    if (first == c) {
      uint8_t attacker;
      const bool king = KingDistance(wk, c) == 1 && !IsSquareAttackedByBlackIgnoring(p, FileOf(c), RankOf(c), wk);
      if ((king || FindUnpinnedWhitePieceAttacker(p, FileOf(c), RankOf(c), &attacker)) && CanWhiteCaptureCheckerThenPromote(p, c))
        return NoVerdict;
    }
  }
  // B12.
  if (DoesPawnCaptureNearBlackKingOpenLine(p)) return NoVerdict;
  // B13.
  if (p->m_shPliesLeft > 1 && white >= 2) {
    const int kf = FileOf(bk), kr = RankOf(bk);
    if (kr >= 6) {
      for (int x : {kf - 1, kf + 1, kr == 6 ? kf : -1}) {
        if (x < 0 || x > 7) continue;
        const int s = SquareOf(x, 7);
        if (!IsBlackPiece(p->m_aBoard[s]) || (p->m_nWhiteCheck != NoSquare && p->m_nWhiteCheck != s)) continue;
        if (!IsSquareAttackedByWhitePawn(p, x, 7)) continue;
        for (int px : {x - 1, x + 1}) {
          if (px < 0 || px > 7 || p->At(px, 6) != WP) continue;
          const TMove m = MakeMove(static_cast<uint8_t>(SquareOf(px, 6)), static_cast<uint8_t>(s), KindQueen);
          if (!CanMovedPieceBeCaptured(p, static_cast<uint8_t>(s), m)) return NoVerdict;
        }
      }
    }
    if (kr == 6) {
      for (int px : {kf - 1, kf + 1}) {
        if (px < 0 || px > 7 || p->At(px, 6) != WP || p->At(px, 7) != Empty) continue;
        const uint8_t c = p->m_nWhiteCheck;
        const bool checkOk = c == NoSquare || (c < 64 && RankOf(c) == 7 && RankOf(wk) == 7 &&
                                               IsSquareBetween(static_cast<uint8_t>(SquareOf(px, 7)), c, static_cast<uint8_t>(wk)));
        if (!checkOk || IsPinnedAgainstWhiteKing(p, px, 6)) continue;
        const TMove m = MakeMove(static_cast<uint8_t>(SquareOf(px, 6)), static_cast<uint8_t>(SquareOf(px, 7)), KindQueen);
        if (!CanMovedPieceBeCaptured(p, static_cast<uint8_t>(SquareOf(px, 7)), m)) return NoVerdict;
      }
    }
    if (wq) {
      for (int s = 0; s < 64; ++s)
        if (p->m_aBoard[s] == WQ && CanWhitePieceMakeSupportedContact(p, static_cast<uint8_t>(s))) return NoVerdict;
      // The safe queen capture near the king is not built: pass.
      if (CountBlackPieceGuardsAroundBlackKing(p) == 0) return NoVerdict;
    }
  }
  // B14.
  if (wq && white >= 4 && (p->m_shPliesLeft <= 1 || HasWhiteQueenSafeCheck(p))) return NoVerdict;
  // B15: a checking white knight taken that had come from an unguarded square beside the king.
  if (parent && grand && last.to < 64 && parent->m_aBoard[last.to] == WN &&
      (parent->m_nBlackCheck == last.to || parent->m_nBlackCheck == DoubleCheck)) {
    const uint8_t from = parent->m_LastMove.from;
    if (from < 64 && KingDistance(from, bk) == 1 && !IsSquareAttackedByWhite(grand, FileOf(from), RankOf(from)))
      return NoVerdict;
  }
  // B16, B17.
  if (white >= 3 && p->m_shPliesLeft <= 1) return NoVerdict;
  if (wq + wr >= 3) return ProbeMateThreePlies(p) != 0 ? SolverSettled : SolverDoubtful;
  if (wq == 0 || n[CntBlackQueens] != 0) return SolverDoubtful;
  if (WhiteCapture(p, 1) == BQ) return NoVerdict;
  if (!grand || grand->m_nWhiteCheck == NoSquare || !grand->m_pParent || !grand->m_pParent->m_pParent) return SolverDoubtful;
  if (WhiteCapture(p, 2) == BQ) return NoVerdict;
  return SolverDoubtful;
}

// The rule of SH_ASSERTBLACKKINGSURROUNDED: NoVerdict lets the reply pass, else 1. The strict
// form judges the flights alone; the released form (after the edge release) the escapes White
// cannot hold with a double check.
int8_t JudgeSurroundedKing(TChessboard* p, TSolverWorkArea* area) {
  const uint8_t* n = p->m_aCounts;
  if (area->m_bAssertSurroundedStrict)
    return CountBlackKingFlightSquares(p) > 2 && !IsMateInOne(p) ? SolverDoubtful : NoVerdict;
  if (!(p->m_shFlags & PF_EdgeReleased)) return JudgeSurroundedKingOrdinary(p);
  if (p->m_shFlags & PF_BlackBareKing) return NoVerdict;
  const int white = n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights];
  const uint8_t mode = n[CntWhiteQueens] + n[CntWhiteRooks] != 0 && white >= 3 ? 1 : 0;
  if (CountBlackKingEscapes(p, 3, mode) >= 4 && !(WhiteCapture(p, 1) & KindRook) && !HasWhiteRestrictingDoubleCheck(p, 0))
    return SolverDoubtful;
  return NoVerdict;
}

// The rule of SH_KEYWHITEFIGURE: a reply that takes the key figure, or (with a key square)
// breaks its hold on the black unit it pins, is doubtful unless White mates at once. NoVerdict
// lets the reply pass. (The exchange test on the key square is not kept yet: a lone defender
// lets the reply pass.)
int8_t JudgeKeyFigure(TChessboard* p, TSolverWorkArea* area) {
  TChessboard* parent = p->m_pParent;
  const TMove& last = p->m_LastMove;
  if (!parent || last.to >= 64 || last.IsPass()) return NoVerdict;
  auto exitB = [](bool mate) { return mate ? SolverSettled : SolverDoubtful; };
  const int k = area->m_nKeyFigurePinnerSquare;
  if (k < 0 || k >= 64) {
    TChessboard* grand = parent->m_pParent;
    const TMove& white = parent->m_LastMove;
    if (!grand || white.to != last.to || white.IsPass() || !(grand->m_nHeur & SH_KEYWHITEFIGURE)) return NoVerdict;
    uint8_t pin[2] = {NoSquare, 0};
    FindKeyFigurePin(grand, pin);
    if (pin[0] >= 64 || pin[0] != white.from) return NoVerdict;
    if (KindOf(parent->m_aBoard[last.from]) == KindPawn || !IsSquareAttackedByWhite(p, FileOf(last.to), RankOf(last.to)))
      return exitB(IsMateInOne(p));
    return NoVerdict;
  }
  if (last.to == k) return exitB(IsMateInOne(p));
  const uint8_t target = area->m_nKeyFigureTargetSquare, bk = p->BlackKingSquare();
  if (last.to == target || bk >= 64 || !IsSquareBetween(last.to, static_cast<uint8_t>(k), bk) ||
      (target < 64 && p->m_aBoard[last.to] == p->m_aBoard[target]))
    return NoVerdict;
  uint8_t defenders[32];
  const int n = ListUnpinnedBlackAttackers(p, FileOf(last.to), RankOf(last.to), defenders);
  if (n <= 1) return NoVerdict;
  if (target < 64 && IsBlackPiece(p->m_aBoard[target]) && !IsSquareAttackedByBlack(p, FileOf(target), RankOf(target)))
    return NoVerdict;
  return CanFigureMateInOne(p) || HasSingleReplyMateAtDepth(p, 5) ? SolverSettled : SolverDoubtful;
}

// The rules of the active heuristics, in the order of the table: key line, key diagonal, king
// near the corner, sea snake, one-colour play. NoVerdict lets the global rules run. The rules of
// the other heuristics pass every reply on (the reply is searched), which never decides a line.
int8_t ApplyHeuristicRules(TChessboard* p, TMove* reply, int32_t* reason, bool* softDoubtful) {
  const uint32_t heur = p->m_nHeur;
  TSolverWorkArea* area = p->m_pWorkArea;
  const uint8_t bk = p->BlackKingSquare();
  const TMove& last = p->m_LastMove;
  const bool moved = p->m_pParent && last.from < 64 && last.to < 64 && last.from != last.to;
  if ((heur & SH_SAVEQUEEN_ROOK) && area) {
    const int8_t verdict = JudgeSavedFigure(p, area, reply);
    if (verdict != NoVerdict) {
      *reason = static_cast<int32_t>(SH_SAVEQUEEN_ROOK);
      return verdict;
    }
  }
  if ((heur & SH_DONTLETFIGUREUNBLOCK) && area) {
    const int8_t verdict = JudgeUnblockGuards(p, reply, softDoubtful);
    if (verdict != GuardRulePasses) {
      *reason = static_cast<int32_t>(SH_DONTLETFIGUREUNBLOCK);
      return verdict;
    }
  }
  if ((heur & SH_DONTLETPROMOTEDQUEENMOVE) && area) {
    const int8_t verdict = JudgePromotedQueenMove(p, area, reply);
    if (verdict != NoVerdict) {
      *reason = static_cast<int32_t>(SH_DONTLETPROMOTEDQUEENMOVE);
      return verdict;
    }
  }
  if ((heur & SH_DONTLETPROMOTEDFIGUREMOVE) && area) {
    const int8_t verdict = JudgePromotedFigureMove(p, area, reply);
    if (verdict != NoVerdict) {
      *reason = static_cast<int32_t>(SH_DONTLETPROMOTEDFIGUREMOVE);
      return verdict;
    }
  }
  if ((heur & SH_KEYLINE) && moved && p->m_pProblem) {
    const uint8_t file = KeyLineFile(p->m_pProblem);
    if (file < 8 && FileOf(last.from) == file && FileOf(last.to) == file && IsBlackPiece(p->m_aBoard[last.to]) &&
        (p->m_aBoard[last.to] & KindRook)) {
      *reason = static_cast<int32_t>(SH_KEYLINE);
      return SolverDoubtful;
    }
  }
  if ((heur & SH_KEYDIAGONAL) && moved && p->m_pProblem) {
    uint8_t squares[2] = {NoSquare, NoSquare};
    KeyDiagonal(p->m_pProblem, squares);
    const TMove key = MakeMove(squares[0], squares[1]);
    if (squares[0] < 64 && squares[1] < 64 && IsOnDiagonalOfMove(last.from, key) && IsOnDiagonalOfMove(last.to, key) &&
        IsBlackPiece(p->m_aBoard[last.to]) && (p->m_aBoard[last.to] & KindBishop)) {
      *reason = static_cast<int32_t>(SH_KEYDIAGONAL);
      return SolverDoubtful;
    }
  }
  if ((heur & SH_DONTLETBLACKQUEENCHECKTWICE) && moved && IsQueenCheckRepeated(p)) {
    *reason = static_cast<int32_t>(SH_DONTLETBLACKQUEENCHECKTWICE);
    return SolverDoubtful;
  }
  if (heur & SH_DONTLOSEANYFIGURES) {
    const int8_t verdict = JudgeFigureLoss(p, area, reply);
    if (verdict != NoVerdict) {
      *reason = static_cast<int32_t>(SH_DONTLOSEANYFIGURES);
      return verdict;
    }
  }
  if (heur & SH_AREKINGSNEAR) {
    const int8_t verdict = JudgeKingsNear(p, area);
    if (verdict != NoVerdict) {
      *reason = static_cast<int32_t>(SH_AREKINGSNEAR);
      return verdict;
    }
  }
  if ((heur & SH_KEEPKINGNEARCORNER) && area && bk < 64) {
    const int limit = area->m_nNearCornerLimit;
    const int f = LineRingTable[FileOf(bk)], r = LineRingTable[RankOf(bk)];
    const bool far = limit > 0 ? f + r > limit : std::max(f, r) > -limit;
    if (far && !IsMateInOne(p)) {
      *reason = static_cast<int32_t>(SH_KEEPKINGNEARCORNER);
      return SolverDoubtful;
    }
  }
  // The lenient edge rule, unless "STRICT" applies (not suspended, no custom forced-mate run).
  if ((heur & SH_KEEPKINGONTHEEDGE) && area &&
      (!area->m_bEdgeStrict || (p->m_shFlags2 & PF2_EdgeStrictSuspended) || ((heur & SH_FINDFORCEDMATE) && area->m_bFfmCustom))) {
    const int8_t verdict = JudgeEdgeLenient(p, area, reply);
    if (verdict != NoVerdict) {
      *reason = static_cast<int32_t>(SH_KEEPKINGONTHEEDGE);
      return verdict;
    }
  }
  if ((heur & SH_KEEPKINGONTHEEDGE) && area && area->m_bEdgeStrict && !(p->m_shFlags2 & PF2_EdgeStrictSuspended) &&
      !((heur & SH_FINDFORCEDMATE) && area->m_bFfmCustom)) {
    const int8_t verdict = JudgeEdgeStrictKingMove(p, area);
    if (verdict != NoVerdict) {
      *reason = static_cast<int32_t>(SH_KEEPKINGONTHEEDGE);
      return verdict;
    }
  }
  if ((heur & SH_KEEPKINGWITHINEXTEDGE) && area) {
    const uint8_t* n = p->m_aCounts;
    if (!(heur & SH_SWEEPINGWHITEROOK) || HasBlackFigureNotJustPromoted(p) ||
        n[CntWhiteQueens] + n[CntWhiteRooks] + n[CntWhiteBishops] + n[CntWhiteKnights] == 0) {
      const int8_t verdict = area->m_bExtEdgeStrict ? JudgeExtEdgeStrict(p, area) : JudgeExtEdgeLenient(p, area, reply);
      if (verdict != NoVerdict) {
        *reason = static_cast<int32_t>(SH_KEEPKINGWITHINEXTEDGE);
        return verdict;
      }
    }
  }
  if ((heur & SH_ASSERTBLACKKINGSURROUNDED) && area && !((heur & SH_FINDFORCEDMATE) && area->m_bFfmCustom)) {
    const int8_t verdict = JudgeSurroundedKing(p, area);
    if (verdict != NoVerdict) {
      *reason = static_cast<int32_t>(SH_ASSERTBLACKKINGSURROUNDED);
      return verdict;
    }
  }
  if ((heur & SH_CAPTUREKNIGHT) && area) {
    const int8_t verdict = JudgeKnightEscape(p, area);
    if (verdict != NoVerdict) {
      *reason = static_cast<int32_t>(SH_CAPTUREKNIGHT);
      return verdict;
    }
  }
  if ((heur & SH_KEYWHITEFIGURE) && area) {
    const int8_t verdict = JudgeKeyFigure(p, area);
    if (verdict != NoVerdict) {
      *reason = static_cast<int32_t>(SH_KEYWHITEFIGURE);
      return verdict;
    }
  }
  if ((heur & SH_DONTLEAVEMAINDIAGONAL) && area && (heur & SH_KEEPKINGONTHEEDGE) && area->m_bEdgeStrict) {
    const int8_t verdict = JudgeMainDiagonal(p, area);
    if (verdict != NoVerdict) {
      *reason = static_cast<int32_t>(SH_DONTLEAVEMAINDIAGONAL);
      return verdict;
    }
  }
  if ((heur & SH_SEASNAKE) && area) {
    if (area->m_nQuickerMateNesting != 0) return SolverSearch;
    const uint8_t to = p->m_LastMove.to;
    if (p->m_pParent && to < 64 && p->m_aBoard[to] == BQ && !IsSquareAttackedByWhite(p, FileOf(to), RankOf(to))) {
      const int8_t verdict = IsMateInOne(p) ? SolverSettled
                              : area->m_nSeaSnakeMoves != 0 ? ConfirmByShortMate(p, false)
                                                            : SolverDoubtful;
      *reason = static_cast<int32_t>(SH_SEASNAKE);
      return verdict;
    }
  }
  if ((heur & SH_SWEEPINGWHITEROOK) && area) {
    const int8_t verdict = JudgeSweptRookBishop(p, area);
    if (verdict != NoVerdict) {
      *reason = static_cast<int32_t>(SH_SWEEPINGWHITEROOK);
      return verdict;
    }
  }
  if ((heur & SH_ONECOLORPLAYPOSSIBLE) && (p->m_nOneColourPlay & 3) && IsLastMoverPromotedBlackPawn(p) &&
      !IsMateInOne(p)) {
    *reason = static_cast<int32_t>(SH_ONECOLORPLAYPOSSIBLE);
    return SolverDoubtful;
  }
  return NoVerdict;
}

template <bool Logged>
int8_t Dispatch(TChessboard* p, TMove* reply) {
  TSolverWorkArea* area = p->m_pWorkArea;
  const bool store = Logged && area && !g_bCustomLogging.load(std::memory_order_relaxed);
  if (p->m_shPliesLeft == 1) {
    if (!IsMateInOne(p)) return SolverDoubtful;
    if (store) area->m_nDoubtfulReason = ReasonMateInOneAtLastPly;
    return SolverSearch;
  }
  struct TNesting {
    TSolverWorkArea* area;
    explicit TNesting(TSolverWorkArea* a) : area(a) {
      if (area) ++area->m_nDispatcherNesting;
    }
    ~TNesting() {
      if (area) --area->m_nDispatcherNesting;
    }
  } nesting(area);
  // Raised only by the guard-figure rule of SH_DONTLETFIGUREUNBLOCK (a probe left open).
  bool softDoubtful = false;

  if ((p->m_nHeur & SH_3MOVESTOMATE) && IsThreeMovesToMateReplyDoubtful(p)) {
    if (store) area->m_nDoubtfulReason = static_cast<int32_t>(SH_3MOVESTOMATE);
    return SolverDoubtful;
  }

  // Check parry: White in check with neither a king flight nor a parry is mated.
  if (p->m_nWhiteCheck != NoSquare && !HasWhiteKingFlightLifted(p) && !CanWhiteParryCheckWithoutKingMove(p))
    return SolverNoMate;

  if (p->m_nHeur != 0 && p->m_shPliesLeft != 0) {
    int32_t reason = 0;
    const int8_t verdict = ApplyHeuristicRules(p, reply, &reason, &softDoubtful);
    if (verdict != NoVerdict) {
      if (store && (verdict == SolverDoubtful || verdict == SolverNoMate)) area->m_nDoubtfulReason = reason;
      return verdict;
    }
  }

  if (p->m_nHeur != 0 || p->m_shPliesAtRoot >= 6) {
    int32_t reason = 0;
    const int8_t verdict = ApplyMateImpossibleRules(p, &reason);
    if (verdict != 0) {
      if (store) area->m_nDoubtfulReason = reason;
      return verdict;
    }
  }
  return softDoubtful ? SolverLowerScore : SolverSearch;
}

}  // namespace

int8_t SolvePositionDispatcher(TChessboard* position, TMove* reply) { return Dispatch<false>(position, reply); }
int8_t SolvePositionDispatcherLogged(TChessboard* position, TMove* reply) { return Dispatch<true>(position, reply); }

#include "search/sorters/WhiteMoveSorter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/Attacks.h"
#include "board/AttackerLists.h"
#include "board/FirstAttackers.h"
#include "board/HeuristicBits.h"
#include "board/KingFlight.h"
#include "board/KingZone.h"
#include "board/Pins.h"
#include "online/Tablebase.h"
#include "problems/BoardTransforms.h"
#include "problems/Problem.h"
#include "problems/WorkArea.h"
#include "registers/GlobalRegister.h"
#include "registers/PositionType.h"
#include "search/HeurParams.h"
#include "search/PositionProbes.h"
#include "search/PositionTests.h"
#include "search/SearchServices.h"
#include "search/moves/MakeMove.h"
#include "search/predicates/BlackMobilityCounts.h"
#include "search/predicates/CaptureTests.h"
#include "search/predicates/FigureCounts.h"
#include "search/predicates/KingRoute.h"
#include "search/predicates/KingSurroundings.h"
#include "search/predicates/LinesAndPins.h"
#include "search/predicates/Mobility.h"
#include "search/predicates/PositionSolverTests.h"
#include "search/predicates/PromotionLoss.h"
#include "board/Lines.h"
#include "search/predicates/WhiteFiguresAtBlackKing.h"
#include "search/sorters/CheckSearches.h"
#include "search/sorters/SorterBasics.h"
#include "search/sorters/SorterPositionTests.h"
#include "search/sorters/TablebaseFilter.h"
#include "search/sorters/WhiteMoveEvaluation.h"
#include "search/sorters/WhiteMoveSorterSteps.h"

namespace {

int Figures(const TChessboard* p, bool black) {
  const int b = black ? 1 : 0;
  return p->m_aCounts[CntWhiteQueens + b] + p->m_aCounts[CntWhiteRooks + b] + p->m_aCounts[CntWhiteBishops + b] +
         p->m_aCounts[CntWhiteKnights + b];
}

int Men(const TChessboard* p) {
  int n = 0;
  for (uint8_t c : p->m_aCounts) n += c;
  return n;
}

bool OnEdge(uint8_t square) { return square < 64 && EdgeDistanceTable[square] == 0; }

// The move captures on the parent's board (en passant counts as a pawn capture).
bool IsCapture(const TChessboard* p, const TMove& m) {
  if (m.from == m.to) return false;
  if (p->m_aBoard[m.to] != Empty) return true;
  return KindOf(p->m_aBoard[m.from]) == KindPawn && FileOf(m.from) != FileOf(m.to);
}

}  // namespace

// ---- Frame -------------------------------------------------------------------------------

TSorterNestingGuard::TSorterNestingGuard(TSolverWorkArea* area) : m_pArea(area) {
  if (m_pArea) ++m_pArea->m_nSorterNesting;
}
TSorterNestingGuard::~TSorterNestingGuard() {
  if (m_pArea) --m_pArea->m_nSorterNesting;
}

int CutWorstWhiteMoves(const TChessboard* p, int count) {
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (!(p->m_nHeur & SH_SKIPWORSTWHITEMOVES) || (wa && wa->m_bSkipPassive) || count < 25) return count;
  return std::max(25, 4 * count / 5);
}

// ---- Entry adjustments and probes --------------------------------------------------------

void AdjustHeuristicsAfterPromotion(TChessboard* p) {
  const TChessboard* parent = p->m_pParent;
  if (p->m_nPass >= 2 || Figures(p, false) != 1 || !parent || !parent->m_pParent) return;
  const uint8_t* c = p->m_aCounts;
  const TMove black = p->m_LastMove;
  if (black.Promotion() == KindKnight && c[CntWhitePawns] == 0 &&
      (p->m_nHeur & (SH_DONTLETPROMOTEDFIGUREMOVE | SH_KEEPKINGWITHINEXTEDGE)) && Figures(p, true) == 1 &&
      c[CntWhiteQueens]) {
    p->m_nHeur &= ~(SH_DONTLETPROMOTEDFIGUREMOVE | SH_KEEPKINGWITHINEXTEDGE);
    p->m_nHeurParams = ComputeHeurParams(p);
  }
  const TMove white = parent->m_LastMove;
  if (white.Promotion() == KindQueen && !(p->m_nHeur & SH_SAVEQUEEN_ROOK) && black.to != white.to) {
    const uint8_t flights = CountBlackKingFlightSquares(p);
    uint8_t attacker;
    if ((flights >= 2 || (flights == 1 && HasBlackPawnPseudoMove(p))) &&
        !FindUnpinnedBlackPieceAttacker(p, FileOf(white.to), RankOf(white.to), &attacker)) {
      p->m_nHeur |= SH_SAVEQUEEN_ROOK;
      p->m_nHeurParams = ComputeHeurParams(p);
    }
  }
}

bool AreEndgameProbesDue(const TChessboard* p) {
  const int m = (p->m_shPliesAtRoot - p->m_shPliesLeft) / 2;
  const int16_t own = p->m_pProblem ? p->m_pProblem->m_shLichessLevelsOption : 0;
  const bool near = m < g_shLichessLevels || (own >= 1 && m < own);
  return near && Men(p) + 2 <= 7 && p->m_shPliesLeft >= 2 * m + 13;
}

bool ProbeGlobalRegisterForSort(TChessboard* p) {
  TGlobalRegisterManager* manager = GlobalRegisterManager();
  bool typeKeyLookUp = g_nMaxMemRatioForPrecalculatedData == 0;
  if (!typeKeyLookUp) {
    if (Men(p) == 0) {
      p->m_shFlags &= ~PF_GlobalRegisterProbe;
      return false;
    }
    TGlobalRegister* reg = FindGlobalRegisterForPosition(manager, p);
    if (reg == GlobalRegisterLoadingInBackground) reg = nullptr;
    if (reg) {
      p->m_shFlags |= PF_GlobalRegisterProbe;
      ReleaseRegisterUse(manager, reg, false);
      return true;
    }
  }
  const uint64_t key = GetPositionTypeKey(p);
  if (key != 0 && IsPositionTypeKeyReady(manager, key)) {
    p->m_shFlags |= PF_GlobalRegisterProbe;
    return true;
  }
  p->m_shFlags &= ~PF_GlobalRegisterProbe;
  return false;
}

int ApplyTablebaseToSort(TChessboard* p, TMove* moves, int count, int32_t* answer, bool* applied,
                         uint8_t* savedScores) {
  ProbeOnlineTablebase(p);
  const std::optional<TablebaseAnswer> cached = FindTablebaseCacheEntry(p);
  if (!cached) return count;
  TTablebaseDistanceMap map;
  MapTablebaseAnswerByDistance(&*cached, &map, p);
  count = ApplyTablebaseAnswerToMoves(p, moves, static_cast<uint8_t>(count), map);
  for (int i = 0; i < count; ++i) savedScores[i] = moves[i].score;
  *applied = true;
  if (HasTablebaseDistance(map)) {
    int counts[2] = {count, 0};
    FilterMovesByTablebaseMap(p, counts, moves, count, map);
    count = counts[0];
    if (counts[1]) *answer = counts[1];
  }
  return count;
}

void MarkSimpleEndingAfterCapture(TChessboard* p) {
  if ((p->m_shFlags & 0x2) || p->IsRoot()) return;
  const TChessboard* parent = p->m_pParent;
  if (!parent) return;
  PieceCode taken = Empty;
  const TMove black = p->m_LastMove;
  if (black.from != black.to && parent->m_aBoard[black.to] != Empty) {
    taken = parent->m_aBoard[black.to];
  } else if (parent->m_pParent) {
    const TMove white = parent->m_LastMove;
    if (white.from != white.to && parent->m_pParent->m_aBoard[white.to] != Empty)
      taken = parent->m_pParent->m_aBoard[white.to];
  }
  if (taken == Empty) return;
  const uint8_t* c = p->m_aCounts;
  if (Men(p) >= 6) {
    const bool figure = (taken & KindMask) >= 4;
    if (!figure || Men(p) > 10 || Figures(p, false) >= 3 || Figures(p, true) >= 3 || c[CntWhiteQueens] ||
        c[CntBlackQueens] || c[CntWhiteRooks] || c[CntBlackRooks])
      return;
  }
  if (HasBlackKingFlightSquare(p, p->m_nBlackKingFile, p->m_nBlackKingRank) && !CanWhitePawnPromote(p))
    p->m_shFlags |= 0x2;
}

// ---- Facts of the node -------------------------------------------------------------------

int8_t ClassifyLoneQueenEnding(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (c[CntWhiteQueens] != 1 || c[CntWhiteRooks] || c[CntWhiteBishops] || c[CntWhiteKnights]) return 0;
  const int blackFigures = Figures(p, true);
  const int blackMinors = c[CntBlackBishops] + c[CntBlackKnights];
  if (blackFigures && !(blackFigures == 1 && blackMinors == 1)) {
    int free = 0;
    if (p->m_pWorkArea)
      for (uint8_t f : p->m_pWorkArea->m_aFreeBlackFigures) free += f;
    return free != 0 && CountMobileBlackMen(p, false) <= 1 && FindMobileLowBlackPawn(p) != NoSquare ? -1 : 0;
  }
  const uint8_t k = p->BlackKingSquare();
  const uint8_t u = BlackUnitsAroundKing(p);
  const bool edge = OnEdge(k);
  const bool hemmed = u >= 3 || (edge && (u >= 2 || IsCornerSquare(k)));
  if (!hemmed) return 1;
  bool pawnOnSeventh = false;
  for (int f = 0; f < 8; ++f) pawnOnSeventh = pawnOnSeventh || p->At(f, 6) == WP;
  if (KingDistance(p->WhiteKingSquare(), k) >= 4 && CountWhitePawnsAroundBlackKing(p) == 0 && !pawnOnSeventh) return 1;
  if (c[CntWhitePawns] || edge) return 0;
  if (u <= 3) return 1;
  if (blackFigures) return 0;
  int first = -1;
  for (int s = 0; s < 64 && first < 0; ++s)
    if (p->m_aBoard[s] == BP) first = s;
  if (first < 0 || RankOf(first) != 1) return 0;
  const int f = FileOf(first);
  const int kf = FileOf(k), kr = RankOf(k);
  const int spots[4][2] = {{f - 1, 1}, {f + 1, 1}, {f - 1, 2}, {f + 1, 2}};
  for (const auto& spot : spots) {
    if (!IsOnBoard(spot[0], spot[1]) || p->At(spot[0], spot[1]) != BP) continue;
    const int q = SquareOf(spot[0], spot[1]);
    const int df = kf - spot[0], dr = kr - spot[1];
    if (!AreAligned(q, k) || OnEdge(static_cast<uint8_t>(q))) return 0;
    if (spot[0] == f - 1 && dr + df == 0) return 0;
    if (spot[0] == f + 1 && dr == df) return 0;
    if (!IsPinnedAgainstBlackKing(p, spot[0], spot[1])) return 0;
  }
  return 1;
}

void ComputeWhiteSortFacts(TChessboard* p, TWhiteSortFacts* f) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  const TChessProblem* problem = p->m_pProblem;
  const uint32_t heur = p->m_nHeur;
  const uint8_t* c = p->m_aCounts;
  // Pawn break (bishop ending): left empty until its route search exists.
  f->m_PawnBreakMove = TMove{0, 0, 0, 0};
  // Key pin square.
  f->m_nKeyPinSquare = -1;
  if (heur & SH_KEYWHITEFIGURE) {
    uint8_t pin[2] = {NoSquare, 0};
    if (FindKeyFigurePin(p, pin) && pin[0] < 64) f->m_nKeyPinSquare = static_cast<int8_t>(pin[0]);
  }
  f->m_bKeyPinSquareAttacked =
      f->m_nKeyPinSquare >= 0 && IsSquareAttackedByBlack(p, FileOf(f->m_nKeyPinSquare), RankOf(f->m_nKeyPinSquare));
  // Plain order.
  f->m_bPlainOrderNode = p->m_nPass >= 2 ||
                         ((heur & SH_KEEPKINGONTHEEDGE) && wa && wa->m_bKeepKingOnTheEdgeOption &&
                          wa->m_bKeepKingOnTheEdgeAlmostStrict && Figures(p, false) < 2) ||
                         (heur & SH_FINDFORCEDMATE);
  // Sort indications.
  f->m_shMoveNumber = static_cast<uint16_t>((p->m_shPliesAtRoot - p->m_shPliesLeft) / 2 + 1);
  const bool noIndications = wa && wa->m_bNoSortIndications;
  f->m_bIndicationsAhead = 0;
  if (problem && !problem->m_SortIndications.Empty() && !noIndications)
    f->m_bIndicationsAhead = problem->m_SortIndications.HasIndicationWithoutDepth() ||
                             problem->m_SortIndications.GetMaxDepth() >= f->m_shMoveNumber;
  const uint8_t letters = problem ? problem->m_SortIndications.GetMaxLetterCount() : 0;
  if ((p->m_shFlags & 0x8000) && !noIndications)
    f->m_nIndicationsMode = f->m_bIndicationsAhead ? static_cast<uint8_t>(letters + 1) : 1;
  else
    f->m_nIndicationsMode = f->m_bIndicationsAhead ? static_cast<uint8_t>(letters + 1) : 0;
  f->m_bIndicationMatched = 0;
  f->m_bSkipPassive = (heur & SH_SKIPWORSTWHITEMOVES) && wa && wa->m_bSkipPassive;
  // King route.
  f->m_nKingRouteStep = -1;
  f->m_KingRouteMove = TMove{0, 0, 0, 0};
  f->m_bKingMarch = (p->m_shFlags2 & 0x4000) != 0;
  const bool keySquareElsewhere =
      (heur & SH_KEYSQUARE) && wa && wa->m_nKeySquare != NoSquare && wa->m_nKeySquare != p->BlackKingSquare();
  if (f->m_bKingMarch && !keySquareElsewhere && ((heur & SH_DONTLETFIGUREUNBLOCK) || p->IsRoot())) {
    const TChessboard* parent = p->m_pParent;
    bool guardTaken = false;
    if (parent && (parent->m_nHeur & SH_DONTLETFIGUREUNBLOCK) && parent->m_pParent && wa) {
      const TMove white = parent->m_LastMove;
      if (white.from != white.to && parent->m_pParent->m_aBoard[white.to] != Empty) {
        const int n = std::min<int>(wa->m_nUnblockGuardCount, 8);
        for (int i = 0; i < n; ++i) guardTaken = guardTaken || parent->m_pParent->m_aUnblockGuards[i] == white.to;
      }
    }
    if (guardTaken) {
      p->m_shFlags2 &= ~0x4000;
    } else {
      const uint8_t step = WhiteKingRouteFirstStep(p);
      f->m_nKingRouteStep = step < 64 ? static_cast<int8_t>(step) : -1;
    }
  }
  // Material.
  f->m_nWhiteQueens = c[CntWhiteQueens];
  f->m_nWhiteFigures = static_cast<uint8_t>(Figures(p, false));
  f->m_nBlackFigures = static_cast<uint8_t>(Figures(p, true));
  if (p->m_nWhiteCheck != NoSquare && c[CntWhiteQueens] && (p->m_shFlags & 0x6) == 0x6 && IsWhiteQueenLost(p, nullptr))
    --f->m_nWhiteQueens;
  // Dynamic unblock guards: not installed by the sorter yet.
  f->m_bGuardsInstalled = 0;
  // Lone queen.
  f->m_nLoneQueenEnding = ClassifyLoneQueenEnding(p);
  f->m_bLoneQueenNoPawns = f->m_nLoneQueenEnding == 1 && c[CntWhitePawns] == 0;
  f->m_bLoneQueenBareKing = f->m_bLoneQueenNoPawns && f->m_nBlackFigures == 0;
  // End-game verdicts.
  f->m_nLockedByPawns = -1;
  const int8_t race = EvaluateLonePawnRace(p);
  f->m_nQueenBishopPattern = 0;
  if (p->m_nWhiteCheck == NoSquare && c[CntBlackBishops] && c[CntWhiteQueens] == 1 && f->m_nWhiteFigures == 1 &&
      c[CntWhitePawns] == 0 && p->m_aTracked[TrkValid]) {
    const uint8_t q = p->m_aTracked[TrkQueen], k = p->BlackKingSquare();
    const bool rookFile = FileOf(k) == 0 || FileOf(k) == 7;
    if (rookFile && FileOf(q) == FileOf(k) && RankOf(q) >= RankOf(k) && KingDistance(p->WhiteKingSquare(), k) == 2) {
      const int step = RankOf(q) > RankOf(k) ? -8 : 8;
      int bishop = -1;
      bool clear = q != k && q + step != k;
      for (int s = q + step; clear && s != k; s += step) {
        if (p->m_aBoard[s] == BB) bishop = s;
        else if (p->m_aBoard[s] != Empty) clear = false;
      }
      if (clear && bishop >= 0 && KingDistance(bishop, k) == 1) f->m_nQueenBishopPattern = IsQueenVsBishopPawnPattern(p);
    }
  }
  if (race >= 0) {
    f->m_nPawnRaceVerdict = static_cast<uint8_t>(race);
    f->m_nPawnRacePositive = static_cast<uint8_t>(race);
    f->m_bIsolatedPawnsVsRook = 0;
    f->m_bPawnRaceNegative = 0;
  } else {
    f->m_nPawnRaceVerdict = 0;
    f->m_nPawnRacePositive = 0;
    f->m_bIsolatedPawnsVsRook = AreBlackPawnsIsolatedAgainstRook(p);
    f->m_bPawnRaceNegative = 1;
  }
  f->m_bLoneBlackFigureCapturable = CanWhiteCaptureLoneBlackFigure(p);
}

// ---- Choice of the loop ------------------------------------------------------------------

namespace {

enum class Choice { General, EndGame, Next };

uint8_t SquareOfFirst(const TChessboard* p, PieceCode code) { return FirstSquareOf(p, code); }

Choice MainPhaseTest(TChessboard* p, TWhiteSortFacts* f, bool shallow) {
  const uint8_t* c = p->m_aCounts;
  const uint16_t flags = p->m_shFlags;
  const bool applies = ((flags & 0x6) != 0x6 || f->m_nWhiteQueens > 0) && f->m_nWhiteFigures > 0 &&
                       !(p->m_nHeur & SH_CAPTUREKNIGHT) && !(flags & 0x8) && !(p->m_shFlags2 & 0x1000);
  if (!applies) return Choice::Next;
  const uint8_t k = p->BlackKingSquare(), w = p->WhiteKingSquare();
  const bool edge = OnEdge(k);
  const uint8_t flights = CountBlackKingFlightSquares(p);
  const uint8_t u = BlackUnitsAroundKing(p);
  const int minors = c[CntWhiteBishops] + c[CntWhiteKnights];
  if ((flags & 0x100) && !c[CntWhiteQueens] && !edge && minors + c[CntWhiteRooks] <= 1 && flights >= 2) return Choice::Next;
  if ((flags & 0x2) && !c[CntWhiteQueens] && !c[CntWhiteRooks]) {
    if (Figures(p, true) == 0 && !IsKingEdgeHeuristicActive(p, true)) return Choice::Next;
    if (!edge && flights >= 3) return Choice::Next;
  }
  if ((p->m_nOneColourPlay & 3) + f->m_nLoneQueenEnding > 0 || f->m_nPawnRaceVerdict || f->m_bLoneBlackFigureCapturable ||
      f->m_bPawnRaceNegative || (shallow && c[CntWhiteQueens] + c[CntWhiteRooks] < 2))
    return Choice::Next;
  f->m_nLockedByPawns = IsWhiteLockedByPawns(p) ? 1 : 0;
  if (f->m_nLockedByPawns) return Choice::Next;
  const int h = c[CntWhiteQueens] + c[CntWhiteRooks];
  if (h >= 2) return Choice::General;
  if (h == 0) return minors >= 2 || flights < 3 ? Choice::General : Choice::Next;
  if (minors >= 2) return Choice::General;
  const uint8_t pawnsNear = CountWhitePawnsAroundBlackKing(p);
  const int apart = KingDistance(w, k);
  if (c[CntWhiteRooks]) {
    if (pawnsNear > 1) return Choice::General;
    if (!edge) {
      if (flights >= 5) return Choice::Next;
      if (flights < 2) return Choice::General;
      if (flights < u || apart < 4) return Choice::General;
      return Choice::Next;
    }
    if (apart <= 4) {
      const uint8_t checker = p->m_nWhiteCheck;
      if (checker < 64) {
        const PieceCode kind = KindOf(p->m_aBoard[checker]);
        if (kind != KindRook && kind != KindQueen &&
            c[CntBlackQueens] + c[CntBlackRooks] == CountActiveUnblockGuardQueens(p) + CountActiveUnblockGuardRooks(p))
          return Choice::General;
      } else if (checker == NoSquare && !CanBlackGiveSafeCheck(p)) {
        return Choice::General;
      }
    }
    if (pawnsNear != 0 || u >= 2) return Choice::General;
    return Choice::Next;
  }
  // A lone queen among White's heavy pieces.
  const int blackMinors = c[CntBlackBishops] + c[CntBlackKnights];
  const bool blackHeavy = c[CntBlackRooks] + c[CntBlackQueens] > 0;
  if (!edge) {
    if (apart >= 4 && blackMinors < 2 && !blackHeavy && pawnsNear == 0 && u == 0) return Choice::Next;
    if (!c[CntWhiteBishops] && !c[CntWhitePawns] &&
        !(p->m_nHeur & (SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_ASSERTBLACKKINGSURROUNDED)))
      return Choice::Next;
  } else if (!c[CntWhiteBishops] && c[CntWhiteKnights] < 2 && blackMinors == 1 && !blackHeavy && apart >= 5 &&
             pawnsNear == 0 && u == 0) {
    return Choice::Next;
  }
  if (c[CntWhiteBishops] != 1 || (edge && apart < 4) || blackHeavy) return Choice::General;
  const uint8_t b = SquareOfFirst(p, WB);
  if (b < 64 && !IsBishopShutByPawns(p, b) && IsSquareNearKingBox(b, k) && CanFigureApproachBlackKing(p, b))
    return Choice::General;
  const uint8_t q = SquareOfFirst(p, WQ);
  const int d = q < 64 && KingDistance(q, k) == 2 && u == 0 ? 1 : 2;
  return flights < d ? Choice::General : Choice::Next;
}

}  // namespace

bool IsWrongBishopPawnPattern(const TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (Figures(p, true) || c[CntWhiteKnights] || c[CntWhiteRooks] || c[CntWhiteQueens]) return false;
  if (!c[CntWhitePawns] || !c[CntBlackPawns] || !c[CntWhiteBishops]) return false;
  int colour = -1;
  if (c[CntWhiteBishops] >= 2) {
    if (p->m_aTracked[TrkValid]) {
      const uint8_t a = p->m_aTracked[TrkBishop1], b = p->m_aTracked[TrkBishop2];
      if ((FileOf(a) + RankOf(a)) % 2 != (FileOf(b) + RankOf(b)) % 2) return false;
    } else {
      for (int s = 0; s < 64; ++s) {
        if (p->m_aBoard[s] != WB) continue;
        const int parity = (FileOf(s) + RankOf(s)) % 2;
        if (colour >= 0 && parity != colour) return false;
        colour = parity;
      }
    }
  }
  int first = -1;
  for (int s = 0; s < 64; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    if (first < 0) first = s;
    else if (FileOf(s) != FileOf(first)) return false;
  }
  const int f = FileOf(first);
  if (f != 0 && f != 7) return false;
  const uint8_t bishop = FirstSquareOf(p, WB);
  if (bishop >= 64 || (FileOf(bishop) + RankOf(bishop)) % 2 != f % 2) return false;
  if (first + 8 >= 56) return false;
  bool ahead = false;
  for (int s = first + 8; s < 56 && !ahead; s += 8) ahead = p->m_aBoard[s] == BP;
  if (!ahead) return false;
  const int beside = f == 0 ? 1 : 6;
  for (int r = RankOf(first) + 1; r < 7; ++r)
    if (p->At(beside, r) == BP) return true;
  return false;
}

bool ChooseGeneralSortLoop(TChessboard* p, TWhiteSortFacts* f, bool shallow) {
  if ((p->m_nHeur & SH_FINDFORCEDMATE) && (!p->IsRoot() || f->m_nWhiteFigures >= 3)) return true;
  for (int round = 0; round < 2; ++round) {
    const Choice choice = MainPhaseTest(p, f, shallow);
    if (choice != Choice::Next) return choice == Choice::General;
    const TMove last = p->m_LastMove;
    const uint8_t* c = p->m_aCounts;
    const bool rerun = p->m_pParent && (last.Promotion() & 0x8) && (p->m_shFlags & 0x6) == 0x6 && !c[CntWhiteQueens] &&
                       !c[CntWhiteRooks] && !IsSquareAttackedByWhite(p, FileOf(last.to), RankOf(last.to));
    if (!rerun) break;
    p->m_shFlags &= ~0x4;
  }
  return IsWrongBishopPawnPattern(p);
}

// ---- Facts of the general loop -----------------------------------------------------------

namespace {

// The pawn on s is pinned against the white king for a move in direction (df, dr).
bool IsPawnPinnedForMove(const TChessboard* p, int s, int df, int dr) {
  const uint8_t w = p->WhiteKingSquare();
  if (w >= 64 || !AreAligned(s, w) || !IsPinnedAgainstWhiteKing(p, FileOf(s), RankOf(s))) return false;
  const int lf = FileOf(s) - FileOf(w), lr = RankOf(s) - RankOf(w);
  // The move stays on the line through king and pawn when its step is parallel to it.
  return df * lr != dr * lf;
}

// A queen promoted on t (White to move, pawn lifted) could stay there.
bool IsPromotedQueenSafe(TChessboard* p, uint8_t t) {
  const uint8_t k = p->BlackKingSquare();
  if (k < 64 && KingDistance(t, k) < 2 && !IsSquareCoveredByWhiteIgnoring(p, FileOf(t), RankOf(t), k)) return false;
  uint8_t attacker;
  return !FindUnpinnedBlackPieceAttacker(p, FileOf(t), RankOf(t), &attacker);
}

// The push from s to t uncovers a check on the black king.
bool DoesPushUncoverCheck(const TChessboard* p, int s) {
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64 || !AreAligned(s, k) || FileOf(s) == FileOf(k)) return false;
  const int df = (FileOf(k) > FileOf(s)) - (FileOf(k) < FileOf(s));
  const int dr = (RankOf(k) > RankOf(s)) - (RankOf(k) < RankOf(s));
  for (int f = FileOf(s) + df, r = RankOf(s) + dr; SquareOf(f, r) != k; f += df, r += dr)
    if (p->At(f, r) != Empty) return false;
  for (int f = FileOf(s) - df, r = RankOf(s) - dr; IsOnBoard(f, r); f -= df, r -= dr) {
    const PieceCode c = p->At(f, r);
    if (c == Empty) continue;
    return dr == 0 ? (c == WR || c == WQ) : (c == WB || c == WQ);
  }
  return false;
}

// The seventh-rank pawn whose queen promotion the evaluation watches; -1 when none.
int8_t FindSafePromotionPawn(TChessboard* p) {
  const uint8_t checker = p->m_nWhiteCheck;
  for (int s = 48; s < 56; ++s) {
    if (p->m_aBoard[s] != WP) continue;
    const int f = FileOf(s);
    if (checker != NoSquare) {
      if (checker >= 64 || RankOf(checker) != 7 || std::abs(FileOf(checker) - f) != 1) continue;
      p->m_aBoard[s] = Empty;
      const bool safe = IsPromotedQueenSafe(p, checker);
      p->m_aBoard[s] = WP;
      if (safe && !IsPawnPinnedForMove(p, s, FileOf(checker) - f, 1)) return static_cast<int8_t>(s);
      continue;
    }
    const int ahead = s + 8;
    if (p->m_aBoard[ahead] == Empty && !IsPawnPinnedForMove(p, s, 0, 1) &&
        !CanBlackCaptureOnWithout(p, FileOf(ahead), RankOf(ahead), static_cast<uint8_t>(s))) {
      if (p->m_shPliesLeft < 3 || DoesPushUncoverCheck(p, s)) return static_cast<int8_t>(s);
      if (!PlayWhiteMoveAndTestSquare(p, static_cast<uint8_t>(ahead), MakeMove(s, ahead, KindQueen, 0)))
        return static_cast<int8_t>(s);
    }
    for (int side = -1; side <= 1; side += 2) {
      if (!IsOnBoard(f + side, 7) || !IsBlackPiece(p->At(f + side, 7))) continue;
      const uint8_t t = SquareOf(f + side, 7);
      p->m_aBoard[s] = Empty;
      bool accept = false;
      if (IsPromotedQueenSafe(p, t)) {
        accept = !IsPawnPinnedForMove(p, s, side, 1);
      } else if (IsOnBoard(f + 2 * side, 6) && p->At(f + 2 * side, 6) == WP) {
        // A second pawn retakes: with it lifted too, at most one black piece defends.
        const uint8_t helper = SquareOf(f + 2 * side, 6);
        p->m_aBoard[helper] = Empty;
        uint8_t list[32];
        accept = ListUnpinnedBlackAttackersWithXRays(p, FileOf(t), RankOf(t), list) < 2;
        p->m_aBoard[helper] = WP;
        accept = accept && !IsPinnedAgainstWhiteKing(p, FileOf(helper), RankOf(helper));
      }
      p->m_aBoard[s] = WP;
      if (accept) return static_cast<int8_t>(s);
    }
  }
  return -1;
}

}  // namespace

void ComputeGeneralSortFacts(TChessboard* p, int count, TMove* moves, const TWhiteSortFacts& f,
                             TGeneralSortFacts* g) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  const uint8_t* c = p->m_aCounts;
  if (wa) wa->m_bSorterPhaseOne = 1;
  g->m_bHasLineFigures = c[CntWhiteRooks] + c[CntWhiteBishops] + c[CntWhiteKnights] > 0;
  const uint8_t pawn = FirstSquareOf(p, BP);
  g->m_nFirstBlackPawnSquare = pawn < 64 ? static_cast<int8_t>(pawn) : -1;
  g->m_nPromotionPawnSquare = FindSafePromotionPawn(p);
  if (wa) {
    wa->m_nSorterMoveCount = static_cast<uint8_t>(count);
    wa->m_pSorterMoves = moves;
  }
  g->m_bSortListProbe = HasSafeCheckAmongMoves(p) != 0;
  g->m_bCheckEvasionByCapture = 0;
  if (p->m_nWhiteCheck != NoSquare)
    for (int i = 0; i < count && !g->m_bCheckEvasionByCapture; ++i)
      if (!moves[i].IsPass() && p->m_aBoard[moves[i].to] != Empty && MakeWhiteChild(p, moves[i]))
        g->m_bCheckEvasionByCapture = 1;
  const uint8_t k = p->BlackKingSquare();
  g->m_nBlackKingFlights = CountBlackKingFlightSquares(p);
  g->m_nKingZoneScore = static_cast<uint8_t>(CountWhiteAttacksAroundBlackKing(p) + CountBlackFiguresAroundBlackKing(p) +
                                             (IsCornerSquare(k) ? 1 : 0) + (OnEdge(k) ? 4 : 0));
  g->m_shKingZonePressure = 0;
  // The evaluation goes one ply deep (three with a promotion) near the end of long lines
  // where Black's figures can reach the king's zone.
  const bool crowded = (p->m_nHeur & SH_FINDFORCEDMATE) && wa && wa->m_nHeuristicsStage >= 5 &&
                       Figures(p, false) + Figures(p, true) >= 9 &&
                       c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntBlackQueens] + c[CntBlackRooks] >= 4;
  const int limit = (p->m_nHeur & SH_SWEEPINGWHITEROOK) ? 15 : crowded ? 21 : 41;
  g->m_bQuickEvaluation = 0;
  if (p->m_shPliesLeft <= limit && g->m_nPromotionPawnSquare < 0) {
    const uint8_t w = p->WhiteKingSquare();
    const bool queenPawnStorm = c[CntWhiteQueens] && RankOf(k) >= 6 && KingDistance(w, k) <= 2 &&
                                HasFreeWhitePawnNearBlackKingFile(p);
    if (!queenPawnStorm) {
      TSquareSet set;
      ClearSquareSet(&set);
      TSquareSet guards;
      ClearSquareSet(&guards);
      g->m_bQuickEvaluation =
          ListBlackFiguresReachingKingZone(p, &set) != 0 || CollectBlackKingZonePieceGuards(p, &guards) < 3;
    }
  }
  g->m_nZugzwangMove = NoSquare;
}

// ---- Base score --------------------------------------------------------------------------

uint8_t CapturedClass(const TChessboard* p, const TMove& m) {
  if (!IsCapture(p, m)) return 0;
  const PieceCode taken = p->m_aBoard[m.to];
  const uint8_t* c = p->m_aCounts;
  switch (KindOf(taken)) {
    case Empty:
    case KindPawn: return 1;
    case KindBishop:
    case KindKnight:
      return c[CntWhiteQueens] + c[CntBlackQueens] + c[CntWhiteRooks] + c[CntBlackRooks] == 0 ? 3 : 2;
    case KindRook: return 3;
    case KindQueen: return 4;
    case KindKing: return 5;
    default: return 0;
  }
}

void ComputeBaseScore(TChessboard* p, const TWhiteSortFacts& f, const TGeneralSortFacts& g, TWhiteMoveEvaluation* e,
                      int16_t eval, TMove* move, uint8_t* forcingCount, TBaseScore* out) {
  *out = TBaseScore{};
  const uint8_t* c = p->m_aCounts;
  const uint32_t heur = p->m_nHeur;
  out->m_nCapturedClass = CapturedClass(p, *move);
  if (f.m_bPlainOrderNode && e->m_bRepetition) {
    out->m_bSetAside = true;
    return;
  }
  // Check correction.
  int e1 = eval;
  if (eval >= 1) {
    const bool kingMove = KindOf(p->m_aBoard[move->from]) == KindKing;
    if (p->m_nWhiteCheck != NoSquare && !kingMove && move->to != p->m_nWhiteCheck) ++e1;
  } else if (e->m_nLegalReplies == 0 && e->m_pChild && e->m_pChild->m_nBlackCheck == NoSquare &&
             !((heur & SH_ONECOLORPLAYPOSSIBLE) && ((p->m_nOneColourPlay & 3) == 1 || (p->m_nOneColourPlay & 3) == 2))) {
    out->m_bSetAside = true;
    return;
  }
  out->m_shCorrected = static_cast<int16_t>(e1);
  // Forcing marks.
  if (e->m_bKingEscapeMated && e1 > 1) {
    move->flags |= SortForcingMark;
    out->m_bForcing = true;
    ++*forcingCount;
  } else if (e1 <= 1) {
    out->m_bForcing = true;
    if (!e->m_bRegisterMate) move->flags |= SortForcingMark;
    ++*forcingCount;
    // Whether the queen survives the last reply is not probed yet: only a move without
    // surviving reply marks the contact.
    if (e->m_bCheck && p->m_aBoard[move->from] == WQ && e1 == 0) out->m_bQueenCheckContact = true;
    if (e1 == 1) out->m_bSingleReply = true;
    if (e1 <= 0) {
      out->m_bNoReply = true;
      out->m_nScore = e1;
      return;
    }
  }
  int32_t s = e1 + e->m_nSweepingRookMates;
  if (s == 1 && e->m_nFigureCaptures != 0 && !(p->m_shFlags & 0x20) && c[CntWhiteQueens] + c[CntWhiteRooks] <= 1 &&
      f.m_nWhiteFigures < f.m_nBlackFigures + 2)
    s = move->Promotion() ? 2 : 3;
  const int whiteFigures = Figures(p, false);
  if (g.m_nPromotionPawnSquare >= 0) {
    if (e->m_bWatchedSquareTaken) s *= whiteFigures <= 1 ? 16 : 4;
    else if (e->m_bWatchedPawnStopped) s *= whiteFigures <= 1 ? 6 : 2;
  }
  if (e->m_nFirstRankInterpositions) s = s < e->m_nFirstRankInterpositions ? 0 : s - e->m_nFirstRankInterpositions;
  // Reply balance.
  int pawnReplies = e->m_nPawnEscapes;
  int t = static_cast<int16_t>(s - pawnReplies);
  if (e->m_nEscapingPromotions) {
    t += e->m_nSafePromotions - e->m_nEscapingPromotions;
    pawnReplies += (e->m_nEscapingPromotions - e->m_nSafePromotions + 3) / 4;
  }
  // King-reply cap.
  const bool loneRook = c[CntWhitePawns] == 0 && c[CntWhiteRooks] == 1 && f.m_nWhiteFigures == 1;
  if (!(heur & SH_SWEEPINGWHITEROOK) && t > e->m_nKingEscapes && e->m_nScore == 0 && !loneRook) {
    const int d = static_cast<uint8_t>(t - e->m_nKingEscapes);
    t -= d;
    pawnReplies = std::min(3, pawnReplies + d);
  }
  out->m_shBalance = static_cast<int16_t>(t);
  if (p->m_shFlags2 & 0x4000) {
    out->m_nScore = 4 * s;
    out->m_bKingMarchPath = true;
    return;
  }
  const uint8_t k = p->BlackKingSquare();
  if (pawnReplies == 0 && e->m_nKingToEdgeEscapes == 1 && t == 1 && !OnEdge(k) && e->m_pChild &&
      MaxBlackKingFlightsAfterReply(e->m_pChild) == 0) {
    out->m_bEdgeKingShortcut = true;
    out->m_nScore = s;
    return;
  }
  if (out->m_nCapturedClass && p->m_pWorkArea && p->m_pWorkArea->m_bSortCaptureDepthSwitch) {
    out->m_nScore = s;
    return;
  }
  // Combination.
  const int gp = e->m_nUnblockingPawnEscapes, kp = e->m_nKingToEdgeEscapes;
  const int whiteMaterial = 3 * c[CntWhiteBishops] + 3 * c[CntWhiteKnights] + c[CntWhitePawns] + 5 * c[CntWhiteRooks] +
                            9 * c[CntWhiteQueens] + 1;
  const int blackMaterial = 2 * (9 * c[CntBlackQueens] + 5 * c[CntBlackRooks] + c[CntBlackPawns]) +
                            6 * (c[CntBlackKnights] + c[CntBlackBishops]);
  const bool heavy = (e->m_bCheck && out->m_nCapturedClass) || g.m_nKingZoneScore >= 8 || g.m_nBlackKingFlights == 0 ||
                     (whiteMaterial >= blackMaterial && whiteFigures >= 5);
  if (heavy) {
    s = 4 * (gp + t) - kp + pawnReplies;
  } else {
    const int m = t + gp - kp;
    const int cap = std::min(m, 4);
    s = (m - cap) + 3 * kp + 4 * cap + pawnReplies;
    out->m_bLightForm = true;
  }
  out->m_nScore = s;
}

// ---- Rules -------------------------------------------------------------------------------

namespace {

bool IsQueenSafeOn(const TChessboard* board, uint8_t q) {
  uint8_t attacker;
  return !FindUnpinnedBlackPieceAttacker(board, FileOf(q), RankOf(q), &attacker);
}

// The queen on q reaches a square next to the black king along its file or rank.
bool DoesQueenReachKingZone(const TChessboard* b, uint8_t q, uint8_t k) {
  const int qf = FileOf(q), qr = RankOf(q), kf = FileOf(k), kr = RankOf(k);
  auto walk = [&](int df, int dr) {
    for (int f = qf + df, r = qr + dr; IsOnBoard(f, r); f += df, r += dr) {
      if (KingDistance(SquareOf(f, r), k) == 1) return true;
      if (b->At(f, r) != Empty) return false;
    }
    return false;
  };
  if (std::abs(qf - kf) == 1 && kr != qr && walk(0, kr > qr ? 1 : -1)) return true;
  if (std::abs(qr - kr) == 1 && kf != qf && walk(kf > qf ? 1 : -1, 0)) return true;
  return false;
}

// The black figure (no pawn or king) that the white line piece on t pins against the black king.
uint8_t FindFigurePinnedByQueen(const TChessboard* b, uint8_t t) {
  const uint8_t k = b->BlackKingSquare();
  if (k >= 64 || !AreAligned(t, k) || t == k) return NoSquare;
  const int df = (FileOf(k) > FileOf(t)) - (FileOf(k) < FileOf(t));
  const int dr = (RankOf(k) > RankOf(t)) - (RankOf(k) < RankOf(t));
  uint8_t found = NoSquare;
  for (int f = FileOf(t) + df, r = RankOf(t) + dr; SquareOf(f, r) != k; f += df, r += dr) {
    const PieceCode piece = b->At(f, r);
    if (piece == Empty) continue;
    if (found != NoSquare || !IsBlackPiece(piece) || KindOf(piece) == KindPawn) return NoSquare;
    found = SquareOf(f, r);
  }
  return found;
}

}  // namespace

int32_t ApplyQueenContactRule(TChessboard* p, TChessboard* child, const TMove& m, int32_t s) {
  if (p->m_aBoard[m.from] != WQ || IsCapture(p, m) || !child || child->m_nBlackCheck != NoSquare) return s;
  const uint8_t k = p->BlackKingSquare();
  if (k >= 64 || !IsQueenSafeOn(p, m.from) || !DoesQueenReachKingZone(p, m.from, k)) return s;
  const uint8_t pinned = FindFigurePinnedByQueen(child, m.to);
  if (pinned == NoSquare) return s;
  if (IsQueenSafeOn(child, m.to) && DoesQueenReachKingZone(child, m.to, k)) return s;
  if (!CanWhiteCaptureOn(child, FileOf(pinned), RankOf(pinned)) || CanWhiteCaptureOn(p, FileOf(pinned), RankOf(pinned))) return 4 * s / 3;
  return s;
}

int32_t ApplyCaptureAdjustments(TChessboard* p, const TWhiteSortFacts& f, const TGeneralSortFacts& g,
                                TWhiteMoveEvaluation* e, const TMove& m, const TBaseScore& base, int32_t s) {
  TChessboard* child = e->m_pChild;
  const uint8_t t = m.to;
  const PieceCode moving = p->m_aBoard[m.from];
  const uint8_t r = base.m_nCapturedClass;
  int t2 = base.m_shBalance;
  // King march.
  if (f.m_bKingMarch && child) {
    if ((p->m_nHeur & SH_DONTLETFIGUREUNBLOCK) && child->m_nBlackCheck == t && RankOf(t) < 6 &&
        p->m_aBoard[t + 8] == BP && IsMovedWhitePieceSafe(child, t) && IsNextToUnblockGuard(p, static_cast<uint8_t>(t + 8)))
      s = 3 * s / 4;
    if (f.m_nKingRouteStep < 0) {
      if (m.from == f.m_KingRouteMove.from && m.to == f.m_KingRouteMove.to && m.from != m.to) s /= 2;
      if (r && e->m_nCapturesOfMovedPiece == 0 && WhiteKingRouteFirstStep(child) < 64) {
        s /= 2;
        t2 = 0;
      }
    }
  }
  if (r == 0) return s;
  const bool x = r >= 2 ? CouldBlackPieceEscape(p, FileOf(t), RankOf(t)) : true;
  if (t2 >= 1) {
    const uint8_t enclosed = ClassifyEnclosedBlackFigure(p, t);
    if (enclosed == 0) {
      const int32_t lowered = x ? s - std::min<int>(r, 3) : (r == 1 ? s : s - 1);
      s = std::max<int32_t>(0, lowered);
      if (r < 2) return s;
      const uint8_t k = p->BlackKingSquare();
      if (k < 64 && KingDistance(t, k) < 2 && CanBlackPieceMove(p, FileOf(t), RankOf(t)) &&
          CountBlackFiguresWithinTwoOfBlackKing(p) < 2) {
        s /= r;
        if (moving == WP && RankOf(t) >= 5 && child && !IsPathAttackedByBlack(child, FileOf(t), RankOf(t) + 1, 6)) s /= 2;
      }
      if (f.m_nBlackFigures == 1 && (g.m_nFirstBlackPawnSquare < 0 || g.m_nFirstBlackPawnSquare >= 16)) s /= 4;
    } else if (enclosed >= 2) {
      ++s;
    }
  }
  if (r < 2 || e->m_nFigureCaptures != 0) return s;
  // Capture bonus.
  if (e->m_bCheck) return 1;
  if (s >= 3) {
    if (p->m_nWhiteCheck != NoSquare) {
      s = 2;
    } else if (e->m_nEscapingPromotions == 0 && !e->m_bFrozenPawns && !HasSafeWhiteCapture(p, t)) {
      s = 2;
      e->m_pChild = MakeWhiteChild(p, m);
    }
  }
  return s;
}

int32_t ApplyStepAndPromotionRules(TChessboard* p, const TWhiteSortFacts& f, TWhiteMoveEvaluation* e, const TMove& m,
                                   const TBaseScore& base, int32_t s) {
  TChessboard* child = e->m_pChild;
  const PieceCode moving = p->m_aBoard[m.from];
  const bool capture = IsCapture(p, m);
  const TSolverWorkArea* wa = p->m_pWorkArea;
  // King step with installed guards; pawn captures onto the key square's king.
  if (f.m_bGuardsInstalled && moving == WK) {
    --s;
  } else if (moving == WP && (p->m_nHeur & SH_KEYSQUARE) && wa && p->BlackKingSquare() == wa->m_nKeySquare &&
             FileOf(m.from) != FileOf(m.to)) {
    s = std::max<int32_t>(s - 6, 0);
  }
  // Promotions.
  if (m.Promotion() && child) {
    bool covered = false;
    if (IsMovedWhitePieceSafe(child, m.to) && (child->m_nBlackCheck != NoSquare || IsPromotionThreatening(child, m.to))) {
      covered = true;
      if (m.Promotion() == KindRook) s = s * 3 / 4;
      else if (m.Promotion() == KindQueen) s /= 3;
      else s = s * 7 / 8;
    }
    if (m.Promotion() != KindQueen && (!covered || s < 8)) ++s;
  }
  // Key pin square.
  if (f.m_nKeyPinSquare >= 0 && m.from == f.m_nKeyPinSquare) {
    if (!f.m_bKeyPinSquareAttacked) s += e->m_nCapturesOfMovedPiece > 0 ? 22 : 4;
    else if (e->m_nCapturesOfMovedPiece == 0) s = std::max<int32_t>(s - 4, 0);
  }
  // One-colour play; the king stepping back beside its former square.
  if (moving != WK) {
    if ((p->m_nOneColourPlay & 3) && !capture) s += 10;
  } else if (s >= 2 && p->m_pParent && p->m_pParent->m_pParent) {
    const TMove previous = p->m_pParent->m_LastMove;
    if (m.from == previous.to && KingDistance(m.to, previous.from) == 1) s = std::max<int32_t>(s - 1, 1);
  }
  // Discovered checks of forcing moves.
  if ((m.flags & SortForcingMark) && e->m_bIndirectCheck) {
    const uint8_t k = p->BlackKingSquare();
    if (KindOf(moving) == KindKnight) {
      const int d = KingDistance(k, m.to);
      if (d >= 4) s += (d - 2) / 2;
    } else if (KindOf(moving) == KindBishop && p->m_pParent) {
      const TChessboard* parent = p->m_pParent;
      const TMove previous = parent->m_LastMove;
      const bool previousQuiet = previous.from == previous.to ||
                                 (parent->m_pParent && parent->m_pParent->m_aBoard[previous.to] == Empty);
      const uint8_t pk = parent->BlackKingSquare();
      const bool onDiagonal = pk < 64 && std::abs(FileOf(pk) - FileOf(m.to)) == std::abs(RankOf(pk) - RankOf(m.to));
      if (parent->m_nBlackCheck == m.from && previousQuiet && (onDiagonal || capture)) {
        const int extra = KingDistance(k, m.to) >= 3 || capture ? 1 : 0;
        s = std::max<int32_t>(s - 1 - extra, 0);
      }
    }
  }
  // Reply balance.
  if (base.m_shBalance != 0 && !base.m_bEdgeKingShortcut) s += 8;
  // Knight check from the edge.
  if (s >= 2 && KindOf(moving) == KindKnight && OnEdge(m.to) && e->m_bCheck && !e->m_bIndirectCheck) ++s;
  return s;
}

int32_t ApplyReplyAndForkRules(TChessboard* p, const TWhiteSortFacts& f, TWhiteMoveEvaluation* e, const TMove& m,
                               const TBaseScore& base, int32_t s) {
  TChessboard* child = e->m_pChild;
  const PieceCode moving = p->m_aBoard[m.from];
  // One reply that failed its test.
  if (base.m_bSingleReply && !base.m_bRescueProbe) s = 2 * s + (s >> 1);
  // Pawn double steps a black pawn could take en passant.
  const bool doubleStep = moving == WP && m.to == m.from + 16;
  if (base.m_bForcing && doubleStep && !e->m_bCheck) {
    const TMove reply = e->m_LastEscape;
    if (RankOf(reply.from) == RankOf(m.to) && std::abs(FileOf(reply.from) - FileOf(m.to)) == 1) {
      const int other = m.from + (m.to - reply.from);
      if (other >= 0 && other < 48 && RankOf(other) == RankOf(m.from) && p->m_aBoard[other] == WP &&
          p->m_aBoard[other + 8] == Empty && p->m_aBoard[other + 16] == Empty)
        s /= 2;
    }
  }
  // Checking forks of Black's only figure.
  if (e->m_bCheck && child && Figures(child, true) == 1) {
    uint8_t figure = NoSquare;
    for (int q = 0; q < 64 && figure == NoSquare; ++q) {
      const PieceCode c = child->m_aBoard[q];
      if (IsBlackPiece(c) && c != BK && KindOf(c) != KindPawn) figure = static_cast<uint8_t>(q);
    }
    const uint8_t k = child->BlackKingSquare();
    const PieceCode mover = child->m_aBoard[m.to];
    const int df = std::abs(FileOf(figure) - FileOf(m.to)), dr = std::abs(RankOf(figure) - RankOf(m.to));
    bool attacks = false;
    switch (KindOf(mover)) {
      case KindRook: attacks = df == 0 || dr == 0; break;
      case KindQueen: attacks = df == 0 || dr == 0 || df == dr; break;
      case KindBishop: attacks = df == dr; break;
      case KindKnight: attacks = (df == 1 && dr == 2) || (df == 2 && dr == 1); break;
      case KindPawn: attacks = IsSquareAttackedByWhitePawn(child, FileOf(figure), RankOf(figure)); break;
      default: break;
    }
    uint8_t found;
    if (attacks && figure < 64 && k < 64 && !FindUnpinnedBlackPieceAttacker(child, FileOf(m.to), RankOf(m.to), &found) &&
        (KingDistance(m.to, k) >= 2 || FindUnpinnedWhiteAttacker(child, FileOf(m.to), RankOf(m.to), &found) != 0) &&
        !FindUnpinnedBlackAttacker(child, FileOf(figure), RankOf(figure), &found)) {
      const int d = KingDistance(k, figure);
      if (d >= 3 || (d == 2 && DoesWhiteCoverSquaresBetween(child, FileOf(figure), RankOf(figure), FileOf(k), RankOf(k))))
        s /= 2;
    }
  }
  return s;
}

uint8_t StoreGeneralScore(TChessboard* p, const TWhiteSortFacts& f, TWhiteMoveEvaluation* e, const TMove& m,
                          int32_t s, bool tablebaseApplied, uint8_t savedScore) {
  // Evaluation marks.
  if (e->m_bQueenCheckAnswered) s *= 2;
  if (e->m_nGuardLeavingEscapes > 0 && !(p->m_nHeur & SH_SWEEPINGWHITEROOK)) s *= e->m_nGuardLeavingEscapes + 1;
  // King march.
  if (f.m_bKingMarch && e->m_pChild) {
    if (IsLastCaptureSafe(e->m_pChild)) {
      s /= 3;
    } else if (f.m_nKingRouteStep < 0) {
      if (!e->m_bCheck) s *= 2;
    } else if (e->m_bFrozenPawns) {
      s *= 4;
    } else {
      s = p->m_aBoard[m.from] == WK && m.to == f.m_nKingRouteStep ? 0 : s + 1;
    }
  }
  // Pawn break.
  if ((p->m_shFlags2 & 0x8) && f.m_PawnBreakMove.from != f.m_PawnBreakMove.to && SameMove(m, f.m_PawnBreakMove)) s = 0;
  // Final value.
  int32_t w = s + (e->m_bFrozenPawns ? 1 : 0);
  if (e->m_bPromotionSurvives) w /= 2;
  else if (m.Promotion() && e->m_pChild && IsMovedWhitePieceSafe(e->m_pChild, m.to)) w /= 2;
  int32_t v = w + f.m_nIndicationsMode;
  if (tablebaseApplied && savedScore != 255) v *= (savedScore + 1) / 4;
  return static_cast<uint8_t>(std::clamp<int32_t>(v, 0, 253));
}

// ---- The sorter --------------------------------------------------------------------------

namespace {

// The first matching indication of the move number, then of those without a number.
const SortIndication* FindMatchingIndication(TChessboard* p, const TWhiteSortFacts& f, const TMove& m,
                                             TChessboard* child) {
  const TChessProblem* problem = p->m_pProblem;
  if (!problem) return nullptr;
  const int16_t depths[2] = {static_cast<int16_t>(f.m_shMoveNumber), 0};
  for (int16_t depth : depths) {
    const std::vector<SortIndication>* list = problem->m_SortIndications.FindAtDepth(depth);
    if (!list) continue;
    for (const SortIndication& ind : *list) {
      if (ind.m_nTo != m.to || (ind.m_nFrom != 255 && ind.m_nFrom != m.from)) continue;
      if (ind.m_nCapture != 255 && (ind.m_nCapture != 0) != IsCapture(p, m)) continue;
      if (ind.m_nPiece && ind.m_nPiece != p->m_aBoard[m.from]) continue;
      const int checks = child->m_nBlackCheck == NoSquare ? 0 : child->m_nBlackCheck == DoubleCheck ? 2 : 1;
      if (checks < ind.m_nChecks) continue;
      if (ind.m_nPromotion && ind.m_nPromotion != m.Promotion()) continue;
      if (!ind.m_sBoardPattern.empty() && !BoardMatchesFenPattern(p->m_aBoard, ind.m_sBoardPattern)) continue;
      if (ind.m_bMarked && !IsMovedWhitePieceSafe(child, m.to)) continue;
      return &ind;
    }
  }
  return nullptr;
}

}  // namespace

// SH_KEYWHITEFIGURE: the key figure leaves its line to the black king where no second slider
// backs it up and no sort indication names the move.
bool LeavesKeyFigureLine(TChessboard* p, const TWhiteSortFacts& f, const TMove& m) {
  const uint8_t k = p->BlackKingSquare();
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if (k >= 64) return false;
  const int dF = FileOf(k) - FileOf(f.m_nKeyPinSquare), dR = RankOf(k) - RankOf(f.m_nKeyPinSquare);
  const bool lineMode = wa && wa->m_bKeyFigureLineMode;
  if (lineMode ? (dF != 0 && dR != 0) : std::abs(dF) != std::abs(dR)) return false;
  const int sF = (dF > 0) - (dF < 0), sR = (dR > 0) - (dR < 0);
  const int mF = (FileOf(m.to) > FileOf(m.from)) - (FileOf(m.to) < FileOf(m.from));
  const int mR = (RankOf(m.to) > RankOf(m.from)) - (RankOf(m.to) < RankOf(m.from));
  if ((sF != 0 || mF == 0) && (sR != 0 || mR == 0) && mF * sR == mR * sF) return false;
  if (HasTwoWhiteSlidersOnKingRay(p, -sF, -sR)) return false;
  if (!f.m_bIndicationsAhead) return true;
  TChessboard* child = MakeWhiteChild(p, m);
  if (!child) return true;
  const SortIndication* ind = FindMatchingIndication(p, f, m, child);
  return !ind || ind->m_bNegated || (!ind->m_sBoardPattern.empty() && CountLetters(ind->m_sBoardPattern.c_str()) == 0);
}

namespace {

int SortByScore(TMove* moves, int count) {
  std::sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.score < b.score; });
  return count;
}

// The general loop: every move evaluated and scored, the list sorted. Returns the kept count.
int SortGeneral(TChessboard* p, int n, TMove* moves, TWhiteSortFacts& f, bool tablebaseApplied,
                const uint8_t* savedScores, uint8_t* forcingCount) {
  TGeneralSortFacts g;
  ComputeGeneralSortFacts(p, n, moves, f, &g);
  const bool atRoot = p->IsRoot();
  const WhiteMoveEvaluationMember member =
      (p->m_nHeur & SH_SWEEPINGWHITEROOK) ? WhiteMoveEvaluationMember::Recording : WhiteMoveEvaluationMember::Plain;
  const uint8_t checkArgument = p->m_nWhiteCheck != NoSquare && !g.m_bCheckEvasionByCapture;
  uint8_t dropped[256] = {};
  int droppedCount = 0;
  bool remembered = false;
  TMove rememberedMove{0, 0, 0, 0};
  auto drop = [&](int i) {
    moves[i].score = SortScoreDropped;
    dropped[i] = 1;
    ++droppedCount;
  };
  for (int i = 0; i < n; ++i) {
    TMove& m = moves[i];
    if (f.m_bSkipPassive && IsPassiveWhiteMove(p, m)) {
      drop(i);
      continue;
    }
    if (f.m_nKeyPinSquare >= 0 && m.from == f.m_nKeyPinSquare && LeavesKeyFigureLine(p, f, m)) {
      if (atRoot) m.score = SortScoreIllegalAtRoot;
      else drop(i);
      continue;
    }
    uint8_t zugzwang = NoSquare;
    TWhiteMoveEvaluation e(m, g.m_bSortListProbe, static_cast<uint8_t>(g.m_nPromotionPawnSquare),
                           static_cast<uint16_t>(g.m_shKingZonePressure), &zugzwang);
    const int16_t eval = EvaluateWhiteMoveForSort(member, p, &e, g.m_bQuickEvaluation, g.m_bHasLineFigures, 0,
                                                  checkArgument);
    if (eval < 0) {
      if (atRoot) m.score = SortScoreIllegalAtRoot;
      else drop(i);
      continue;
    }
    if (f.m_nIndicationsMode && f.m_bIndicationsAhead && e.m_pChild) {
      const SortIndication* ind = FindMatchingIndication(p, f, m, e.m_pChild);
      if (ind) {
        const uint8_t letters = ind->m_sBoardPattern.empty() ? 1 : CountLetters(ind->m_sBoardPattern.c_str());
        if (ind->m_bNegated) {
          f.m_bIndicationMatched = 1;
          m.score = SortScoreNegated;
          continue;
        }
        if (letters != 0) {
          const uint8_t most = p->m_pProblem->m_SortIndications.GetMaxLetterCount();
          m.score = letters == 1 ? 0 : static_cast<uint8_t>(most - letters + 1);
          f.m_bIndicationMatched = 1;
          if (eval < 2) {
            if (!e.m_bRegisterMate) m.flags |= SortForcingMark;
            ++*forcingCount;
          }
          continue;
        }
      }
    }
    if (f.m_bPlainOrderNode && e.m_bRepetition) {
      m.score = SortScoreSetAside;
      continue;
    }
    TBaseScore base;
    ComputeBaseScore(p, f, g, &e, eval, &m, forcingCount, &base);
    if (base.m_bSetAside) {
      m.score = SortScoreSetAside;
      continue;
    }
    if (base.m_bNoReply && e.m_bMate) {
      remembered = true;
      rememberedMove = m;
    }
    int32_t s = base.m_nScore;
    if (!base.m_bNoReply) {
      if (base.m_bLightForm && base.m_nCapturedClass == 0 && !e.m_bCheck) s = ApplyQueenContactRule(p, e.m_pChild, m, s);
      s = ApplyCaptureAdjustments(p, f, g, &e, m, base, s);
      s = ApplyStepAndPromotionRules(p, f, &e, m, base, s);
    }
    s = ApplyReplyAndForkRules(p, f, &e, m, base, s);
    m.score = StoreGeneralScore(p, f, &e, m, s, tablebaseApplied, savedScores[i]);
  }
  // List end.
  if (f.m_nIndicationsMode && !f.m_bIndicationMatched && !tablebaseApplied)
    for (int i = 0; i < n; ++i)
      if (!dropped[i]) --moves[i].score;
  const int kept = n - droppedCount;
  SortByScore(moves, n);
  if (kept >= 2) {
    if (moves[1].score == 0 && remembered) {
      for (int i = 1; i < n && moves[i].score == 0; ++i)
        if (SameMove(moves[i], rememberedMove)) {
          std::swap(moves[0], moves[i]);
          break;
        }
    } else {
      // Two queen moves of equal score near an edge: with only these two kept the order stands.
      const uint8_t k = p->BlackKingSquare();
      const int edge = LineEdgeDistance[FileOf(k)] + LineEdgeDistance[RankOf(k)];
      if ((edge == 1 || edge == 2) && !OnEdge(moves[0].to) && !OnEdge(moves[1].to) && moves[0].from == moves[1].from &&
          p->m_aBoard[moves[0].from] == WQ && moves[0].score == moves[1].score && kept == 2 && n > 2 &&
          moves[2].score <= moves[0].score)
        return kept;
    }
  }
  // A leading group of six or more equal scores is evaluated again by the quick member.
  if (kept >= 6 && moves[0].score >= 5) {
    const int lead = CountLeadingEqualScores(moves, kept);
    if (lead >= 6) {
      const WhiteMoveEvaluationMember rescore = (p->m_nHeur & SH_SWEEPINGWHITEROOK)
                                                    ? WhiteMoveEvaluationMember::RecordingRescore
                                                    : WhiteMoveEvaluationMember::PlainRescore;
      const uint8_t quick = p->m_shPliesLeft < 42 && g.m_nPromotionPawnSquare < 0;
      bool allEqual = true;
      for (int i = 0; i < lead; ++i) {
        uint8_t zugzwang = NoSquare;
        TWhiteMoveEvaluation e(moves[i], g.m_bSortListProbe, static_cast<uint8_t>(g.m_nPromotionPawnSquare),
                               static_cast<uint16_t>(g.m_shKingZonePressure), &zugzwang);
        EvaluateWhiteMoveForSort(rescore, p, &e, quick, g.m_bHasLineFigures, 0, checkArgument);
        moves[i].score = e.m_nScore;
        allEqual = allEqual && moves[i].score == moves[0].score;
      }
      if (!allEqual) SortByScore(moves, lead);
    }
  }
  return kept;
}

// At the root a long run of equal scores among few figures hands the list to the end-game loop.
bool ShouldRootSwitchToEndGame(TChessboard* p, const TMove* moves, int kept) {
  if (!p->IsRoot() || kept < 16 || Figures(p, false) + Figures(p, true) > 3) return false;
  if (GetLongestEqualScoreRun(moves, kept) <= 7 * kept / 10) return false;
  return !DoesLegalWhiteMoveGiveCheck(p, moves[0]);
}

}  // namespace

uint8_t SortWhiteMoves(TChessboard* p, uint8_t count, TMove* moves, int32_t* answer, uint8_t* forcingCount,
                       bool shallowNode, bool* guardsInstalled) {
  TSorterNestingGuard nesting(p->m_pWorkArea);
  *answer = 0;
  *forcingCount = 0;
  if (guardsInstalled) *guardsInstalled = false;
  int n = std::min<int>(count, MaxMoves);
  // Entry adjustments and probes.
  AdjustHeuristicsAfterPromotion(p);
  bool tablebaseApplied = false;
  uint8_t savedScores[256];
  std::memset(savedScores, 255, sizeof savedScores);
  if (AreEndgameProbesDue(p) && !ProbeGlobalRegisterForSort(p)) {
    n = ApplyTablebaseToSort(p, moves, n, answer, &tablebaseApplied, savedScores);
    if (*answer) return static_cast<uint8_t>(n);
  }
  MarkSimpleEndingAfterCapture(p);
  // Facts and the choice of the loop.
  TWhiteSortFacts facts;
  ComputeWhiteSortFacts(p, &facts);
  if (n == 0) return 0;
  if (!ChooseGeneralSortLoop(p, &facts, shallowNode)) {
    if (p->m_pWorkArea) p->m_pWorkArea->m_bSorterPhaseOne = 0;
    return static_cast<uint8_t>(CutWorstWhiteMoves(p, SortWhiteMovesEndGame(p, static_cast<uint8_t>(n), moves)));
  }
  int kept = SortGeneral(p, n, moves, facts, tablebaseApplied, savedScores, forcingCount);
  if (ShouldRootSwitchToEndGame(p, moves, kept)) {
    if (p->m_pWorkArea) p->m_pWorkArea->m_bSorterPhaseOne = 0;
    kept = SortWhiteMovesEndGame(p, static_cast<uint8_t>(n), moves);
  }
  return static_cast<uint8_t>(CutWorstWhiteMoves(p, kept));
}

#include "search/sorters/BlackReplySorter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <utility>

#include "board/Evasions.h"
#include "board/KingFlight.h"
#include "board/Move.h"
#include "problems/Problem.h"
#include "search/control/AnalysisLog.h"
#include "search/control/ControlSettings.h"
#include "search/predicates/LinesAndPins.h"
#include "search/services/RegisterServices.h"
#include "search/sorters/BlackReplySorterFrame.h"
#include "search/sorters/CheckSearches.h"
#include "search/predicates/ShortMateProbe.h"
#include "search/predicates/UnblockGuardTests.h"
#include "search/RunControl.h"
#include "search/predicates/KingZoneSquares.h"
#include "problems/SolveControlState.h"
#include "platform/Platform.h"
#include "registers/GlobalRegister.h"
#include "board/HeuristicBits.h"
#include "search/sorters/GlobalRules.h"
#include "search/PlainSearch.h"
#include "search/predicates/GlobalRuleTests.h"
#include "search/predicates/ReplyProbes.h"
#include "search/solvers/PositionSolver.h"
#include "board/KingZone.h"
#include "search/sorters/BlackSorterAfterCapture.h"
#include "search/sorters/BlackSorterCaptureStage.h"
#include "search/sorters/BlackSorterInnerNeighbour.h"
#include "search/sorters/BlackSorterPawnCaptures.h"
#include "search/sorters/BlackSorterKingMoves.h"
#include "search/sorters/BlackSorterThreatRules.h"

int CompareMovesByScore(const void* a, const void* b) {
  return CompareMoveScores(*static_cast<const TMove*>(a), *static_cast<const TMove*>(b));
}

void SortMovesByScore(TMove* first, TMove* last) { std::stable_sort(first, last, IsMoveScoreLess); }

bool AreRepliesByOneFigure(const TChessboard* position, const TMove* replies, int32_t count) {
  if (count <= 0 || replies[0].score == ReplySettledScore || replies[0].from >= 64) return false;
  if (position->m_aBoard[replies[0].from] == BP) return false;
  for (int32_t i = 1; i < count && replies[i].score != ReplySettledScore; ++i)
    if (replies[i].from != replies[0].from) return false;
  return true;
}

void DemoteRepliesNextToWhiteKing(const TChessboard* position, TMove* replies, int32_t count) {
  const uint8_t wk = position->WhiteKingSquare();
  if (count <= 0 || wk >= 64) return;
  const int kf = FileOf(wk), kr = RankOf(wk);
  const uint8_t figure = replies[0].from;
  auto lower = [](TMove& m, int by) {
    const int s = std::max(-128, m.SignedScore() - by);
    m.score = static_cast<uint8_t>(static_cast<int8_t>(s));
  };
  auto leading = [&](const TMove& m) { return m.score != ReplySettledScore && m.from == figure && m.to < 64; };
  static constexpr int Amounts[3] = {18, 9, 5};
  bool changed = false;
  for (int k = 0; k < 3; ++k) {
    for (int32_t i = 0; i < count; ++i) {
      TMove& m = replies[i];
      if (!leading(m)) continue;
      const int tf = FileOf(m.to), tr = RankOf(m.to);
      // Beside the king on its rank, the king on an edge file band; above or below it on its file,
      // the king on an edge rank band.
      if ((kf == k || kf == 7 - k) && tr == kr && std::abs(tf - kf) == 1) {
        lower(m, Amounts[k]);
        changed = true;
      } else if ((kr == k || kr == 7 - k) && tf == kf && std::abs(tr - kr) == 1) {
        lower(m, Amounts[k]);
        changed = true;
      }
    }
  }
  if (!changed) {
    for (int32_t i = 0; i < count; ++i) {
      TMove& m = replies[i];
      if (!leading(m)) continue;
      const int tf = FileOf(m.to), tr = RankOf(m.to);
      if ((tr == kr && std::abs(tf - kf) == 1) || (tf == kf && std::abs(tr - kr) == 1)) {
        const int8_t before = m.SignedScore();
        lower(m, 4);
        changed |= m.SignedScore() != before;
      }
    }
  }
  if (changed) std::qsort(replies, static_cast<size_t>(count), sizeof(TMove), CompareMovesByScore);
}

uint16_t& SorterCutLevel(TSolverWorkArea* area, const TChessboard* position) {
  // The black node compares the slot of its children's remaining plies with its own plies.
  const int slot = position->m_shPliesLeft > 0 ? position->m_shPliesLeft - 1 : 0;
  return area->m_ashPlyValue[std::min(slot, BoardStackSize - 1)];
}

namespace {

int CountFigures(const TChessboard* p, bool white) {
  const uint8_t* c = p->m_aCounts;
  return white ? c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] + c[CntWhiteKnights]
               : c[CntBlackQueens] + c[CntBlackRooks] + c[CntBlackBishops] + c[CntBlackKnights];
}

// The move that led to q promoted or took a knight, bishop, rook or queen.
bool ChangedMaterial(const TChessboard* q) {
  const TMove& m = q->m_LastMove;
  if (!q->m_pParent || m.to >= 64) return false;
  if (m.Promotion() != 0) return true;
  const PieceCode kind = KindOf(q->m_pParent->m_aBoard[m.to]);
  return m.from != m.to && (kind == KindBishop || kind == KindRook || kind == KindQueen || kind == KindKnight);
}

// Black's move that led to q took a white unit that counts: any figure; with the surround
// rule also a pawn next to the black king's flight area.
bool DidBlackTakeCountingUnit(const TChessboard* q, bool surround) {
  const TChessboard* g = q->m_pParent;
  const TMove& m = q->m_LastMove;
  if (!g || m.to >= 64 || m.from == m.to) return false;
  const PieceCode taken = g->m_aBoard[m.to];
  if (!IsWhitePiece(taken)) return false;
  const PieceCode kind = KindOf(taken);
  if (kind == KindBishop || kind == KindRook || kind == KindQueen || kind == KindKnight) return true;
  if (!surround || kind != KindPawn) return false;
  const uint8_t bk = q->BlackKingSquare();
  if (bk >= 64 || std::abs(FileOf(m.to) - FileOf(bk)) > 2) return false;
  const int dr = RankOf(bk) - RankOf(m.to);
  return dr >= 0 && dr <= 2 && HasBlackKingFlightSquare(const_cast<TChessboard*>(q), FileOf(bk), RankOf(bk));
}

// The line has just changed (every reply is probed by the deepening): an early node without
// heavy white pieces, Black's last move or the one before it (then in check) taking a white
// unit that counts, or a promotion leading to the parent.
bool IsLineChanged(const TChessboard* P, bool surround) {
  const uint8_t* c = P->m_aCounts;
  const int blackHeavy = c[CntBlackQueens] + c[CntBlackRooks];
  const int minors = c[CntWhiteBishops] + c[CntWhiteKnights] + c[CntBlackBishops] + c[CntBlackKnights];
  if (P->m_shPliesAtRoot - P->m_shPliesLeft <= 8 && c[CntWhiteQueens] + c[CntWhiteRooks] == 0 &&
      (blackHeavy == 0 || (blackHeavy == 1 && minors < 7)))
    return true;
  const TChessboard* q = P->m_pParent;
  if (!q || !q->m_pParent) return false;
  const TChessboard* g = q->m_pParent;
  if (DidBlackTakeCountingUnit(q, surround)) return true;
  if (q->m_LastMove.Promotion() != 0) return true;
  const TChessboard* h = g->m_pParent;
  return h && h->m_pParent && g->m_nBlackCheck != NoSquare && DidBlackTakeCountingUnit(h, surround);
}

// A reply of a root-level analysis proved: listed with the problem and handed to its listener.
void ReportReply(const TChessboard* position, const TMove& reply) {
  if (position->m_nPass != 2 && position->m_nHeur != 0) return;
  TChessProblem* problem = position->m_pProblem;
  if (!problem) return;
  problem->MarkRootMove(reply, false);
  if (!problem->m_pfnMoveReport) return;
  char text[16] = {};
  FormatMove(reply, text, position->m_aBoard[reply.from], reply.to < 64 && position->m_aBoard[reply.to] != Empty);
  uint32_t value = 0;
  std::memcpy(&value, &reply, sizeof value);
  problem->m_pfnMoveReport(value, text, problem->m_nId, problem->m_wsDescription.c_str());
}

// The stages built so far: entry facts, the repetition stage, the checking-reply refutations,
// the register probe with the flight count, the solver verdict and the check demotion. Every
// reply that is not decided gets its base score, so equal replies keep their generation order.
template <TBlackSorterSwitches S>
struct TSorterStages {
  void EntryFacts(TSorterNode& node) {
    TChessboard* P = node.position;
    TSolverWorkArea* W = node.area;
    const uint16_t plies = P->m_shPliesLeft;
    // Inside a short search or a pass preparation the sort stays light.
    const bool nested = W->m_nShortSearchNesting != 0 || W->m_bInRootPreparation != 0;
    node.reducedScoring = plies < 8 || nested;
    node.lightScoring = plies < 14 || nested;
    if (P->m_nHeur & SH_KEYWHITEFIGURE) {
      uint8_t pin[2] = {255, 0};  // square and flag
      node.keyPinFlag = FindKeyFigurePin(P, pin) ? pin[1] : 255;
      node.keyPinSquare = pin[0];
    }
    node.whiteFigures = static_cast<uint8_t>(CountFigures(P, true));
    node.blackFigures = static_cast<uint8_t>(CountFigures(P, false));
    if constexpr (!S.bReduced)
      if (!node.reducedScoring) node.blackFlights = static_cast<uint8_t>(CountBlackKingFlightSquares(P));
  }

  void PassFacts(TSorterNode&) {}

  TReplyVerdict Exit(const TChessboard* child, const TMove& reply, int32_t code, bool log) {
    if constexpr (S.bLog)
      if (log && !g_bCustomLogging.load(std::memory_order_relaxed)) LogMove(child, reply, true);
    TReplyVerdict v;
    v.kind = TReplyVerdict::Exit;
    v.exitCode = code;
    return v;
  }

  // The reply brings back, by reversible moves, a position of the line. Score: no verdict (or
  // the cut flag set); Fixed: the reply goes first; Exit: the white move is cut (quick mode).
  TReplyVerdict Repetition(TSorterNode& node, TChessboard* child, const TMove& reply) {
    TChessboard* P = node.position;
    TSolverWorkArea* W = node.area;
    const bool quick = AreHeuristicsInForce(P) && !(P->m_pProblem && P->m_pProblem->m_bQuickModeOff);
    if (!quick && (P->m_shPliesLeft <= 13 || P->m_nPass >= 2)) return {};
    const uint16_t maxPlies = P->m_pProblem ? P->m_pProblem->m_shPlies : P->m_shPliesAtRoot;
    const TChessboard* x = FindRepeatedPosition(child, maxPlies);
    if (!x) return {};
    const uint16_t m = x->m_shPliesLeft;
    uint32_t d = static_cast<uint32_t>(m - child->m_shPliesLeft);
    if (W->m_nQuickerMateNesting != 0) {
      d = 0;
      const TChessboard* q = child;
      while (q && q != x) {
        q = q->m_pParent;
        ++d;
      }
      if (!q) d = 0xffff;
    }
    if (quick) {
      if constexpr (S.bLevelAnalysis) ReportReply(P, reply);
      uint16_t& level = SorterCutLevel(W, P);
      if (level < m) level = m;
      return Exit(child, reply, SortCut, false);
    }
    // Near the horizon a far or nested repetition counts only when it is a third occurrence.
    if (P->m_shPliesLeft <= 15 && (d >= 5 || W->m_nQuickerMateNesting != 0) && !FindRepeatedPosition(x, maxPlies))
      return {};
    if (d >= 5) {
      TReplyVerdict v;
      v.kind = TReplyVerdict::Fixed;
      v.fixedScore = static_cast<uint8_t>(ReplyRepetitionScore);
      return v;
    }
    if constexpr (S.bLevelAnalysis) ReportReply(P, reply);
    node.cut = true;
    node.cutLevelMinimum = std::min(node.cutLevelMinimum, m);
    return {};
  }

  // A checking reply deep in the search: every white answer leaves Black a mate (in one, or far
  // from the horizon in two).
  bool DoesCheckRefute(TSorterNode& node, TChessboard* child, const TMove& reply) {
    TChessboard* P = node.position;
    const uint8_t checker = child->m_nWhiteCheck;
    if (checker != DoubleCheck) {
      const uint8_t wk = child->WhiteKingSquare();
      const bool nearQueen = checker < 64 && wk < 64 && KindOf(child->m_aBoard[checker]) == KindQueen &&
                             KingDistance(checker, wk) <= 2;
      if (!nearQueen && CountWhiteKingFlightSquares(P) >= 4) return false;
      const bool quiet = reply.from == reply.to || reply.to >= 64 || P->m_aBoard[reply.to] == Empty;
      if (quiet && checker < 64 && CanWhiteLegallyCaptureOn(child, checker)) return false;
    }
    if (!HasWhiteMoveAvoidingMateByBlack(child)) return true;
    // Far from the horizon with a cramped white king: every white move lets Black mate in two.
    return P->m_shPliesLeft >= 29 && CountWhiteKingFlightSquares(P) <= 2 && !HasWhiteMoveWithoutBlackMateThreat(child);
  }

  TReplyVerdict Reply(TSorterNode& node, TChessboard* child, const TMove& reply) {
    TChessboard* P = node.position;
    // The global rules: judged, not proved, so only under heuristics and only as doubtful.
    if (P->m_nPass < 2 && P->m_nHeur != 0 && child->m_shPliesLeft >= 5 &&
        g_bUseGlobalRules.load(std::memory_order_relaxed) && DoesPawnRaceRefute(child))
      return Exit(child, reply, SortDoubtful, false);
    {
      const TReplyVerdict r = Repetition(node, child, reply);
      if (r.kind != TReplyVerdict::Score || node.cut) return r;
    }
    // A reply that checks the white king: one White cannot escape mates him; deep in the
    // search one that leaves every white answer mated refutes as well.
    if constexpr (!S.bReduced) {
      if (child->m_nWhiteCheck != NoSquare && !node.lightScoring) {
        const bool refutes =
            !CanWhiteEscapeCheck(child) || (P->m_shPliesLeft >= 17 && DoesCheckRefute(node, child, reply));
        if (refutes) {
          if constexpr (S.bLevelAnalysis)
            ReportReply(P, reply);
          else
            return Exit(child, reply, SortNoMate, true);
        }
      }
    }
    // The register probe and the flight count.
    uint8_t replyFlights = 0;
    if constexpr (!S.bReduced) {
      if (!node.reducedScoring) {
        if (!node.lightScoring && child->m_shPliesAtRoot >= 10) {
          const uint8_t r = LookUpPositionInTempRegister(child);
          if (r == 0 || (r == 255 && child->m_nPass != 2)) {
            if constexpr (S.bLevelAnalysis)
              if (P->m_pProblem) P->m_pProblem->PrependRootMove(reply);
            return Exit(child, reply, r == 0 ? SortNoMate : SortDoubtful, false);
          }
        }
        const uint8_t flights = static_cast<uint8_t>(CountBlackKingFlightSquares(child));
        node.flightMaximum = std::max(node.flightMaximum, flights);
        replyFlights = flights;
      }
    }
    // The solver's verdict (the verifying members, never in the pass without heuristics).
    int16_t base = 0;
    if constexpr (S.bVerifying) {
      if (P->m_nPass <= 1) {
        const int8_t v = S.bLog ? SolvePositionDispatcherLogged(child, node.entry)
                                : SolvePositionDispatcher(child, node.entry);
        if (v > 0) {
          // The solver's "no mate" rests on estimates as well: the white move is left doubtful.
          if constexpr (S.bLevelAnalysis)
            ReportReply(P, reply);
          else
            return Exit(child, reply, SortDoubtful, true);
        } else if (v == SolverSettled) {
          *node.settled = 1;
          TReplyVerdict settled;
          settled.kind = TReplyVerdict::Settled;
          return settled;
        } else if (v < 0) {
          base = -2;
        }
      }
    }
    TReplyVerdict scored;
    scored.major = base;
    scored.minor = base;
    // The scoring stages. The black promotion threat and Black's strength are not entry facts
    // yet: no runner, Black not strong.
    TReplyScoringContext c;
    c.parent = P;
    c.child = child;
    c.reply = reply;
    c.reducedScoring = node.reducedScoring;
    c.lightScoring = node.lightScoring;
    c.expensiveTests = !S.bReduced;
    c.parentFlights = node.blackFlights;
    c.replyFlights = replyFlights;
    TScoreDelta d;
    d += ScoreThreatRules(c);
    d += ScoreSweepingRookReply(c);
    d += ScoreCaptureStage(c);
    d += ScoreWhitePawnCapture(c);
    d += ScoreFigureCaptureMaterial(c);
    d += ScoreCapturesNearBlackKing(c);
    d += ScoreBlackKingMove(c);
    d += ScoreInnerNeighbourLeaving(c);
    scored.major = static_cast<int16_t>(scored.major + d.major);
    scored.minor = static_cast<int16_t>(scored.minor + d.minor);
    node.discoveredCheck |= d.discoveredCheck;
    return scored;
  }

  bool MatesByChecks(TSorterNode&, TChessboard* child) { return IsMateByChecksWithin(child, 3); }
  // A short-mate probe answered 3: a request of the window (served here when it asks for the
  // moves) or a cut level from below. The white move is cut.
  int32_t RequestExit(TSorterNode& node, bool* skipped = nullptr) {
    TChessboard* P = node.position;
    TSolverWorkArea* W = node.area;
    if (TChessProblem* problem = P->m_pProblem) {
      TSolveControlState& control = problem->m_SolveControlState;
      uint8_t state, operation;
      int16_t target;
      {
        TControlStateLock lock(&control);
        state = control.State();
        target = control.Target();
        operation = control.m_nRequestOperation;
      }
      const uint16_t depth = control.m_shRequestDepth;
      const uint64_t requestTime = control.m_tRequestTime;
      if (state == ControlCopyMovesRequested && (target == -1 || target == W->m_shWorkerNumber)) {
        if (operation == RequestCopyMoves) {
          ServeCopyMovesRequest(P, depth);
        } else {
          const uint64_t now = platform::TickCountMs();
          const bool expired = now - requestTime > RequestLifetimeMs && control.ExpireCopyMovesRequest(now);
          if (!expired && W->m_pShortMateRoot && W->m_pShortMateRoot->m_shPliesLeft < depth) {
            if (skipped) *skipped = true;
            return SortCut;
          }
        }
      }
    }
    const uint16_t n = P->m_shPliesLeft;
    if (n + 1 < BoardStackSize) W->m_ashCutLevel[n + 1] = W->m_ashCutLevel[n];
    return SortCut;
  }

  // A non-zero short-mate result v of a reply: the end of the sort, or (level analysis) the
  // reply reported. The search's "no mate" may rest on the solver's estimates: doubtful.
  bool ProbeAnswered(TSorterNode& node, TChessboard* child, const TMove& reply, uint8_t v, int32_t* exit) {
    if constexpr (S.bLog)
      if (!g_bCustomLogging.load(std::memory_order_relaxed)) LogMove(child, reply, true);
    if constexpr (S.bLevelAnalysis) {
      ReportReply(node.position, reply);
      bool skipped = false;
      if (v == 3) RequestExit(node, &skipped);
      *exit = SortCut;
      return skipped;
    }
    *exit = v == 3 ? RequestExit(node) : SortDoubtful;
    return true;
  }

  // The closing short-mate probes over the trimmed list.
  int32_t Closing(TSorterNode& node, int32_t k) {
    TChessboard* P = node.position;
    TSolverWorkArea* W = node.area;
    TMove* R = node.replies;
    if (P->m_nPass > 1 || P->m_nHeur == 0) return k;
    if (node.lightScoring) {
      if (P->m_shPliesLeft <= 11) return k;
      if (P->m_shPliesAtRoot - P->m_shPliesLeft > 9) {
        // Near the horizon only after a recent promotion or figure capture with one figure left.
        if (CountFigures(P, true) + CountFigures(P, false) > 1 || !P->m_pParent) return k;
        const TChessboard* q = P;
        for (int budget = 9;;) {
          if (ChangedMaterial(q)) break;
          if (--budget == 0 || !q->m_pParent || !q->m_pParent->m_pParent) return k;
          q = q->m_pParent;
        }
      }
    }
    const int oneColour = P->m_nOneColourPlay & 3;
    if (P->m_shPliesAtRoot < 12 || P->m_shPliesLeft < 10 || W->m_nQuickerMateNesting != 0 ||
        W->m_nShortSearchNesting != 0 || ((P->m_nHeur & SH_ONECOLORPLAYPOSSIBLE) && oneColour != 0 && oneColour != 3))
      return k;
    // Probe 1: the replies after the first.
    W->m_shShortMateDepth = 0;
    int32_t exit = 0;
    for (int32_t i = 1; i < k; ++i) {
      TChessboard* child = CopyToChildSlot(P);
      if (MakeBlackMove(child, R[i], 0) == BlackMoveRefused) continue;
      const uint8_t v = ProbeShortMate(child);
      if (v != 0 && ProbeAnswered(node, child, R[i], v, &exit)) return exit;
    }
    const uint8_t* c = P->m_aCounts;
    const bool surround = c[CntWhiteQueens] + c[CntWhiteRooks] == 0 && c[CntWhiteBishops] + c[CntWhiteKnights] <= 2 &&
                          (P->m_nHeur & SH_ASSERTBLACKKINGSURROUNDED);
    // Probe 2: the deepening, on every reply when the line has just changed.
    constexpr uint32_t NoDeepening =
        SH_SEASNAKE | SH_USEBLOCKBLACKPAWNSLEVEL | SH_ZUGZWANGTRIANGLES | SH_ONECOLORPLAYPOSSIBLE | SH_SWEEPINGWHITEROOK;
    if (P->m_shPliesLeft < 14 || W->m_bInRootPreparation != 0 || (P->m_nHeur & NoDeepening)) return k;
    if ((P->m_nHeur & SH_FINDFORCEDMATE) &&
        !(W->m_nVerifyHeuristics == 1 || W->m_aVerifySelectors[0] || W->m_aVerifySelectors[1]))
      return k;
    const bool forced = IsLineChanged(P, surround);
    const uint16_t cap = P->m_shPliesLeft >= 21 && !(P->m_nHeur & SH_FINDFORCEDMATE) ? 8 : 6;
    const uint16_t first = static_cast<uint16_t>(W->m_shShortMateDepth + 2);
    if (first > cap) return k;
    for (int32_t i = first == cap ? 1 : 0; i < k; ++i) {
      TChessboard* child = CopyToChildSlot(P);
      if (MakeBlackMove(child, R[i], 0) == BlackMoveRefused) continue;
      if (!forced && !ChangedMaterial(child) && !IsLastMoveOnGuardFigureSquare(child)) {
        const uint8_t bk = child->BlackKingSquare();
        const bool kingWalk = (P->m_nHeur & SH_ASSERTBLACKKINGSURROUNDED) && bk < 64 && R[i].to == bk &&
                              CanKingWalkUnattacked(child, 2, FileOf(bk), RankOf(bk));
        if (!kingWalk) continue;
      }
      if (FindLoadedGlobalRegister(child)) continue;
      const uint8_t v = DeepenShortMate(child, first, cap, true);
      if (v != 0 && ProbeAnswered(node, child, R[i], v, &exit)) return exit;
    }
    return k;
  }
};

template <TBlackSorterSwitches S>
int32_t SortBlackDefencesMember(TChessboard* position, int32_t count, TMove* replies, uint8_t* settled) {
  TSorterStages<S> stages;
  return RunBlackReplySorter<S>(position, count, replies, settled, stages);
}

// The nine members: verifying, log, level analysis, reduced.
constexpr TBlackSorterSwitches Members[] = {
    {true, false, false, false}, {true, true, false, false}, {false, false, false, false},
    {false, true, false, false}, {true, false, true, false}, {true, true, true, false},
    {true, false, false, true},  {true, true, false, true},  {false, false, false, true},
};

constexpr bool MembersDistinct() {
  for (size_t i = 0; i < std::size(Members); ++i)
    for (size_t j = i + 1; j < std::size(Members); ++j)
      if (Members[i] == Members[j]) return false;
  return true;
}
static_assert(MembersDistinct(), "a sorter member is listed twice");

template <size_t... I>
constexpr auto MakeMemberTable(std::index_sequence<I...>) {
  return std::array<TBlackSorterMember, sizeof...(I)>{&SortBlackDefencesMember<Members[I]>...};
}

}  // namespace

const std::array<TBlackSorterMember, 9>& BlackSorterMembers() {
  static constexpr auto table = MakeMemberTable(std::make_index_sequence<std::size(Members)>{});
  return table;
}

int32_t SortBlackDefences(TChessboard* position, int32_t count, TMove* replies, uint8_t* settled) {
  return SortBlackDefencesMember<Members[0]>(position, count, replies, settled);
}
int32_t SortBlackDefencesReduced(TChessboard* position, int32_t count, TMove* replies, uint8_t* settled) {
  return SortBlackDefencesMember<Members[8]>(position, count, replies, settled);
}
int32_t SortBlackDefencesReducedWithSolver(TChessboard* position, int32_t count, TMove* replies, uint8_t* settled) {
  return SortBlackDefencesMember<Members[6]>(position, count, replies, settled);
}

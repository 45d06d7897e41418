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
#include "search/sorters/GlobalRules.h"
#include "search/PlainSearch.h"
#include "search/predicates/GlobalRuleTests.h"
#include "search/predicates/ReplyProbes.h"
#include "search/solvers/PositionSolver.h"
#include "board/KingZone.h"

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
    const bool nested = W->m_nShortSearchNesting != 0;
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
    const bool quick = AreHeuristicsInForce(P);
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

  // A checking reply deep in the search: every white answer leaves Black a mate.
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
    return !HasWhiteMoveAvoidingMateByBlack(child);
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
    return scored;
  }

  bool MatesByChecks(TSorterNode&, TChessboard* child) { return IsMateByChecksWithin(child, 3); }
  int32_t Closing(TSorterNode&, int32_t k) { return k; }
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

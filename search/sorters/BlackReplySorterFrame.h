// The frame of the black-reply sorter, written once over its switches and its stages: make
// every reply on the child slot, score it, clamp, sort, trim, and leave through one exit that
// restores the work area's sort nesting (also when a search started by a stage unwinds).
#pragma once
#include <cstdint>
#include <cstdlib>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Chessboard.h"
#include "board/HeuristicBits.h"
#include "problems/WorkArea.h"
#include "search/moves/MakeMove.h"

// The four switches that tell the compiled members apart.
struct TBlackSorterSwitches {
  bool bVerifying = true;      // verifying searches and the level reply analysis; off: plain
  bool bLog = false;           // the deciding reply goes to the thread's analysis log
  bool bLevelAnalysis = false; // proved replies of a root-level analysis are reported
  bool bReduced = false;       // the small form: no register probe, no check refutations, no probes
  constexpr bool operator==(const TBlackSorterSwitches&) const = default;
};

// Score byte of a settled or illegal reply and of a repeated position.
constexpr uint8_t ReplySettledScore = 127;
constexpr int8_t ReplyRepetitionScore = -128;
// Result codes of the sorter besides a count.
constexpr int32_t SortDoubtful = -1;
constexpr int32_t SortNoMate = -2;
constexpr int32_t SortCut = -3;
// Initial cut level minimum of a node (above every remaining-plies count).
constexpr uint16_t NoCutLevel = 599;

// The stored score byte of a reply: minor + 4 x major, taken in a wide type and limited to
// -128..126 (127 stays reserved for settled replies).
inline uint8_t ClampReplyScore(int32_t major, int32_t minor) {
  int32_t s = minor + 4 * major;
  if (s > 126) s = 126;
  if (s < -128) s = -128;
  return static_cast<uint8_t>(static_cast<int8_t>(s));
}

// Ascending by signed score byte (qsort comparator).
int CompareMovesByScore(const void* a, const void* b);
// Ascending by signed score; equal scores keep their list order.
void SortMovesByScore(TMove* first, TMove* last);
// The leading entries (up to the first scored 127) all move the unit of the first entry, and
// that unit is not a black pawn.
bool AreRepliesByOneFigure(const TChessboard* position, const TMove* replies, int32_t count);
// Lowers the scores of the leading figure's replies that land next to a white king near an
// edge (18, 9, 5 by its edge distance; else 4 on its rank or file) and sorts again when any
// score changed.
void DemoteRepliesNextToWhiteKing(const TChessboard* position, TMove* replies, int32_t count);
// The work area's cut-level slot that the black node of position reads after the sort.
uint16_t& SorterCutLevel(TSolverWorkArea* area, const TChessboard* position);

// The per-call values of one sort: node facts computed at entry and the values the stages
// change during the loop.
struct TSorterNode {
  TChessboard* position = nullptr;
  TSolverWorkArea* area = nullptr;
  int32_t count = 0;
  TMove* replies = nullptr;
  uint8_t* settled = nullptr;
  // Entry facts.
  bool reducedScoring = false;
  bool lightScoring = false;
  uint8_t keyPinSquare = 255;
  uint8_t keyPinFlag = 255;
  uint8_t whiteFigures = 0;
  uint8_t blackFigures = 0;
  uint8_t blackFlights = 0;
  // Loop values.
  uint8_t flightMaximum = 0;
  bool cut = false;
  uint16_t cutLevelMinimum = NoCutLevel;
  bool discoveredCheck = false;
  bool secondPass = false;
  // The list entry of the reply being scored.
  TMove* entry = nullptr;
};

// What the stages of one reply decided.
struct TReplyVerdict {
  enum Kind : uint8_t { Score, Settled, Fixed, Exit } kind = Score;
  int32_t exitCode = 0;   // Exit: the sorter's result
  uint8_t fixedScore = 0; // Fixed: the byte stored as it stands (the repetition's -128)
  int16_t major = 0;
  int16_t minor = 0;
};

// Raises the sort nesting for the time of one call and lowers it on every way out.
class TSortNestingGuard {
 public:
  explicit TSortNestingGuard(TSolverWorkArea* area) : m_pArea(area) {
    if (m_pArea) ++m_pArea->m_nSorterNesting;
  }
  ~TSortNestingGuard() {
    if (m_pArea) --m_pArea->m_nSorterNesting;
  }
  TSortNestingGuard(const TSortNestingGuard&) = delete;
  TSortNestingGuard& operator=(const TSortNestingGuard&) = delete;

 private:
  TSolverWorkArea* m_pArea;
};

// The frame. Stages provides:
//   void EntryFacts(TSorterNode&)            facts computed once per call
//   void PassFacts(TSorterNode&)             facts computed again for a second pass
//   TReplyVerdict Reply(TSorterNode&, TChessboard* child, const TMove& reply)
//   bool MatesByChecks(TSorterNode&, TChessboard* child)   the check-demotion test
//   int32_t Closing(TSorterNode&, int32_t k)               closing probes: k or a negative code
template <TBlackSorterSwitches S, class Stages>
int32_t RunBlackReplySorter(TChessboard* position, int32_t count, TMove* replies, uint8_t* settled, Stages& stages) {
  *settled = 0;
  TSolverWorkArea* area = position->m_pWorkArea;
  TSortNestingGuard nesting(area);
  if (count <= 0) return 0;

  TSorterNode node;
  node.position = position;
  node.area = area;
  node.count = count;
  node.replies = replies;
  node.settled = settled;
  stages.EntryFacts(node);

  bool secondPassTestFailedEarly = false;
  for (;;) {
    stages.PassFacts(node);
    for (int32_t i = 0; i < count; ++i) {
      const TMove reply = replies[i];
      TChessboard* child = CopyToChildSlot(position);
      const uint8_t made = MakeBlackMove(child, reply, 0);
      if (made == BlackMoveRefused) {
        replies[i].score = ReplySettledScore;
        continue;
      }
      if (made == BlackMoveNoMate) {
        replies[0] = reply;
        return 1;
      }
      node.entry = &replies[i];
      const TReplyVerdict v = stages.Reply(node, child, reply);
      switch (v.kind) {
        case TReplyVerdict::Exit:
          return v.exitCode;
        case TReplyVerdict::Settled:
          replies[i].score = ReplySettledScore;
          break;
        case TReplyVerdict::Fixed:
          replies[i].score = v.fixedScore;
          break;
        case TReplyVerdict::Score:
          // Once the cut flag is up, replies keep the byte they had.
          if (!node.cut) replies[i].score = ClampReplyScore(v.major, v.minor);
          break;
      }
    }

    if (node.cut) {
      uint16_t& level = SorterCutLevel(area, position);
      if (level < node.cutLevelMinimum) level = node.cutLevelMinimum;
      return SortCut;
    }

    if constexpr (!S.bReduced) {
      if (!node.lightScoring && position->m_shPliesLeft >= 17 && !node.discoveredCheck &&
          area->m_nShortSearchNesting == 0 && position->m_nBlackCheck != NoSquare && node.blackFlights >= 2 &&
          node.flightMaximum < 2) {
        for (int32_t i = 0; i < count; ++i) {
          TChessboard* child = CopyToChildSlot(position);
          const uint8_t made = MakeBlackMove(child, replies[i], 0);
          if (made != BlackMoveRefused && replies[i].score != ReplySettledScore && stages.MatesByChecks(node, child)) {
            const int s = replies[i].SignedScore();
            replies[i].score = static_cast<uint8_t>(static_cast<int8_t>(s < -123 ? -128 : s - 5));
          }
        }
      }
    }

    const uint8_t* c = position->m_aCounts;
    if (c[CntWhiteKnights] == 1 && c[CntWhiteQueens] == 0 && c[CntWhiteRooks] == 0 && c[CntWhiteBishops] == 0 &&
        (position->m_nHeur & SH_KEEPKINGONTHEEDGE))
      std::qsort(replies, static_cast<size_t>(count), sizeof(TMove), CompareMovesByScore);
    else
      SortMovesByScore(replies, replies + count);

    if (node.secondPass) break;
    if (position->m_nBlackCheck != NoSquare || !AreRepliesByOneFigure(position, replies, count)) {
      secondPassTestFailedEarly = true;
      break;
    }
    const uint8_t from = replies[0].from;
    const uint8_t king = position->BlackKingSquare();
    if (king < 64 && KingDistance(from, king) == 1 && !IsSquareAttackedByWhite(position, FileOf(from), RankOf(from))) break;
    node.secondPass = true;
  }

  if (!secondPassTestFailedEarly && position->m_shPliesLeft >= 12 && replies[0].from < 64 &&
      position->m_aBoard[replies[0].from] == BR)
    DemoteRepliesNextToWhiteKing(position, replies, count);

  int32_t k = count;
  while (k > 0 && replies[k - 1].score == ReplySettledScore) --k;
  if (k == 0) return 0;
  if constexpr (S.bVerifying && !S.bReduced) return stages.Closing(node, k);
  return k;
}

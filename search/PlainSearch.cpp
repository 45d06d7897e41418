#include "search/PlainSearch.h"

#include <algorithm>
#include <cstring>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/KingFlight.h"
#include "board/KingZone.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "board/MoveGen.h"
#include "platform/SpinLock.h"
#include "platform/Platform.h"
#include "problems/Problem.h"
#include "registers/AggregatedRegister.h"
#include "registers/GlobalRegister.h"
#include "search/FixedDepthSolvers.h"
#include "search/HeurParams.h"
#include "problems/Heuristics.h"
#include "search/NodeServices.h"
#include "search/PositionTests.h"
#include "problems/Problem.h"
#include "search/RunControl.h"
#include "search/heuristics/NodeHeuristics.h"
#include "search/predicates/LinesAndPins.h"
#include "search/nodes/MateSearchCore.h"
#include "search/nodes/PostMoveFilters.h"
#include "search/control/AnalysisLog.h"
#include "search/control/ControlSettings.h"
#include "search/sorters/BlackReplySorter.h"
#include "search/sorters/WhiteMoveSorter.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/solvers/SafeCheckProbes.h"
#include "search/predicates/EnPassantAndCastling.h"
#include "search/MateInTwoMove.h"
#include "problems/SearchGlobals.h"
#include "search/predicates/EnPrise.h"
#include "search/services/RegisterServices.h"
#include "search/SmallTests.h"
#include "search/Unwind.h"
#include "search/WhiteMoveSteps.h"
#include "problems/WorkArea.h"

namespace {

constexpr uint8_t ResultNoMate = 0;
constexpr uint8_t ResultMate = 1;
constexpr uint8_t ResultRepetition = 253;
constexpr uint8_t ResultUndetermined = 254;
constexpr uint8_t ResultDoubtful = 255;

// Heuristic bits whose filters run after a white move.
constexpr uint32_t PostMoveFilterBits = 0x20808a6;
// The king-confinement heuristics.
constexpr uint32_t KingConfinementBits = SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLETFIGUREUNBLOCK |
                                         SH_KEEPKINGWITHINEXTEDGE | SH_KEEPKINGONTHEEDGE;
constexpr uint32_t SpecialCandidateBits =
    SH_ZUGZWANG | SH_SEASNAKE | SH_KEYWHITEFIGURE | SH_ZUGZWANGTRIANGLES | SH_ONECOLORPLAYPOSSIBLE;

int WhitePieces(const TChessboard* p) {
  return p->m_aCounts[CntWhiteQueens] + p->m_aCounts[CntWhiteRooks] + p->m_aCounts[CntWhiteBishops] +
         p->m_aCounts[CntWhiteKnights];
}

void RecomputeHeurParams(TChessboard* p) { p->m_nHeurParams = ComputeHeurParams(p); }

bool IsQuickerMateRunWithSlack(const TSolverWorkArea* wa) {
  return wa->m_nQuickerMateNesting != 0 && wa->m_shQuickerMateSlack != 0;
}

// The horizon array R of the work area, bounds-checked.
uint16_t& Horizon(TSolverWorkArea* wa, int plies) {
  static thread_local uint16_t dummy;
  if (plies < 0 || plies >= BoardStackSize) return dummy = 0;
  return wa->m_ashPlyValue[plies];
}

// The last move of q neither moved a pawn nor captured.
bool IsQuietMove(const TChessboard* q) {
  const TChessboard* parent = q->m_pParent;
  if (!parent) return false;
  const TMove& m = q->m_LastMove;
  if (m.from >= 64 || m.to >= 64) return false;
  if (m.from == m.to) return true;  // a pass
  if (KindOf(parent->m_aBoard[m.from]) == KindPawn) return false;
  return parent->m_aBoard[m.to] == Empty;
}

bool SameCastlingState(const TChessboard* a, const TChessboard* b) {
  return LineCastlingRights(a, true) == LineCastlingRights(b, true) &&
         LineCastlingRights(a, false) == LineCastlingRights(b, false);
}

// ---- Verdict stores (the node's register filing) ---------------------------------------------

enum class TVerdict { Mate, NoMate, Doubtful };

void StoreVerdict(TChessboard* p, TVerdict verdict) {
  TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
  if (!reg || !RegisterInsertGuard(p)) return;
  TOneColourMarker marker(p);
  if (!marker.IsKeyUsable()) return;
  const uint16_t n = p->m_shPliesLeft;
  const TSolverWorkArea* wa = p->m_pWorkArea;
  switch (verdict) {
    case TVerdict::Mate: {
      const uint16_t bound =
          wa && wa->m_bLongerMateAccepted ? static_cast<uint16_t>(n + 2 * wa->m_shQuickerMateSlack) : n;
      reg->InsertPosition(p, bound, true);
      break;
    }
    case TVerdict::NoMate:
      reg->InsertPosition(p, n, false);
      break;
    case TVerdict::Doubtful:
      reg->Insert(n, p, p->m_nHeur, p->m_nHeurParams);
      break;
  }
}

// Files a mate for the node's position and, when the mating move took a piece that Black has
// just promoted, for the positions with the other promotion kinds on that square.
void StoreMateWithPromotions(TChessboard* p, const TMove& mating) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  const TMove& last = p->m_LastMove;
  if (p->m_pParent && last.Promotion()) {
    const bool takesPromoted = mating.to == last.to;
    wa->m_bPromotionMarker = takesPromoted ? 1 : 0;
    if (takesPromoted && last.to < 64) {
      static constexpr PieceCode kinds[4] = {KindQueen, KindRook, KindBishop, KindKnight};
      for (PieceCode kind : kinds) {
        if (kind == last.Promotion()) continue;
        TRestoreSaved<PieceCode> other(&p->m_aBoard[last.to], static_cast<PieceCode>(BlackBit | kind));
        StoreVerdict(p, TVerdict::Mate);
      }
    }
  }
  StoreVerdict(p, TVerdict::Mate);
}

// ---- Requests ------------------------------------------------------------------------------------

// The end-of-node request check: true when the node is to return 0 (a stop, an abort, or a
// fresh copy-moves request aimed at this thread); a copy-moves request is served.
bool MustLeaveAtEnd(TChessboard* p, bool blackNode) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  TSolveControlState* control = SolveControlStateOf(p->m_pProblem);
  if (control && control->State() >= ControlCopyMovesRequested) {
    if (IsStopPendingForMe(p)) return true;
    if (control->State() == ControlCopyMovesRequested && PollCopyMovesRequest(p)) {
      uint8_t operation;
      uint16_t depth;
      {
        TControlStateLock lock(control);
        operation = control->m_nRequestOperation;
        depth = control->m_shRequestDepth;
      }
      if (operation == RequestCopyMoves)
        ServeCopyMovesRequest(p, depth);
      else if (!blackNode || p->m_shPliesLeft < depth)
        return true;
    }
  }
  return wa->PauseState() >= 2;
}

// ---- White node -------------------------------------------------------------------------------------

constexpr int RestartNode = -1;

struct TWhiteNode {
  TWhiteNode(TChessboard* position, uint8_t resumeMode)
      : p(position), wa(position->m_pWorkArea), problem(position->m_pProblem), n(position->m_shPliesLeft),
        resumeAtEntry(resumeMode) {}

  TChessboard* p;
  TSolverWorkArea* wa;
  TChessProblem* problem;
  uint16_t n;
  uint8_t resumeAtEntry;

  // The candidate list, the first index to search, the node's counts.
  TMove moves[MaxMoves];
  uint8_t count = 0;
  int first = 0;
  uint8_t j = 0;  // doubtful count
  uint8_t k = 0;  // repetition-skip count
  bool figureByFigure = false;
  bool moreBatches = false;
  uint8_t cursor = 0;
  bool retryWithoutGuards = false;
  TMove saved[MaxMoves];
  uint8_t savedCount = 0;

  uint8_t AllWhiteMoves(TMove* out) const {
    return p->m_nWhiteCheck != NoSquare ? GenerateWhiteEvasions(p, out) : GenerateWhiteMoves(p, out);
  }

  // The move log of this thread, written while LogMoves (or custom logging) is on: lines other
  // than mates only without custom logging.
  const bool logging = wa->m_bLogOn && (g_bLogMoves.load(std::memory_order_relaxed) ||
                                        g_bCustomLogging.load(std::memory_order_relaxed));
  bool Logging() const { return logging; }
  bool FullLog() const { return logging && !g_bCustomLogging.load(std::memory_order_relaxed); }
  void LogVerdict(int r) {
    if (FullLog() && r >= 0 && r != RestartNode) LogResult(p, static_cast<uint8_t>(r));
  }

  // A window request cut a search below this node: its verdicts are not filed.
  uint32_t cutMark = 0;
  bool Cut() const { return wa->m_nCutVerdicts != cutMark; }
  void Store(TVerdict verdict) {
    if (!Cut()) StoreVerdict(p, verdict);
  }

  // Step 1: the global register. Returns a result, or -1 to go on.
  int ProbeGlobalRegister() {
    if (!(p->m_shFlags & PF_GlobalRegisterProbe) || IsCountingNodes(problem) || !HasNoCastlingOrEnPassant(p)) return -1;
    TGlobalRegister* reg = FindGlobalRegisterForPosition(GlobalRegisterManager(), p);
    if (!reg) return -1;
    struct TRelease {
      TGlobalRegister* r;
      ~TRelease() { ReleaseRegisterUse(GlobalRegisterManager(), r, false); }
    } release{reg};
    if (wa->m_nQuickerMateNesting && reg->IsPacked() && p->m_shPliesAtRoot - wa->m_shQuickerMateStartPlies > 13) {
      const int pieces = WhitePieces(p) + p->m_aCounts[CntBlackQueens] + p->m_aCounts[CntBlackRooks] +
                         p->m_aCounts[CntBlackBishops] + p->m_aCounts[CntBlackKnights];
      bool recent = false;
      const TChessboard* q = p;
      for (int plies = 0; plies < 13 && q->m_pParent && !recent; ++plies, q = q->m_pParent) {
        const TMove& m = q->m_LastMove;
        recent = m.Promotion() != 0 || (m.to < 64 && q->m_pParent->m_aBoard[m.to] != Empty &&
                                        KindOf(q->m_pParent->m_aBoard[m.to]) >= KindBishop);
      }
      if (!(wa->m_shQuickerMateSlack >= 5 && pieces <= 1 && recent)) return -1;
    }
    const int16_t m = reg->IsMateByIndex(p);
    if (m == 0) return ResultNoMate;
    // A missing or unreadable value decides nothing.
    if (m < 0) return -1;
    if (m > n) {
      if (IsQuickerMateRunWithSlack(wa) && m <= n + 2 * wa->m_shQuickerMateSlack) {
        wa->m_bLongerMateAccepted = 1;
        return ResultMate;
      }
      return ResultNoMate;
    }
    return ResultMate;
  }

  // Step 2: the temporary register. Returns a result, -1 to go on, -2 to go on at step 5.
  int LookUpRegister() {
    const bool slack = IsQuickerMateRunWithSlack(wa);
    if (p->m_shPliesAtRoot <= 9 || !(n > 2 || slack) || !IsRegisterKeyCanonical(p)) return -1;
    TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(p);
    if (!reg) return -1;
    uint8_t r;
    {
      TOneColourMarker marker(p);
      if (!marker.IsKeyUsable()) return -1;
      r = slack ? reg->FindWithBounds(n, static_cast<uint16_t>(n + 2 * wa->m_shQuickerMateSlack), p->m_aBoard,
                                      p->m_nHeur, p->m_nHeurParams)
                : reg->Find(n, p->m_aBoard, p->m_nHeur, p->m_nHeurParams);
    }
    const bool taken = r <= RegisterLongerMate || (r == RegisterDoubtful && p->m_nPass < 2);
    if (!taken) return -1;
    if (IsCountingNodes(problem) && !wa->m_nQuickerMateNesting &&
        !AddKnownPositionNodesOnce(problem, n, p, p->m_nHeur, p->m_nHeurParams))
      return -2;
    if (r == RegisterLongerMate) {
      wa->m_bLongerMateAccepted = 1;
      return ResultMate;
    }
    return r;
  }

  // Step 10: the candidates. Returns 1 when the node is settled as a mate.
  int GenerateCandidates() {
    count = 0;
    first = 0;
    moreBatches = false;
    if (n == 1) {
      count = GenerateWhiteMoves(p, moves);
      return 0;
    }
    if (resumeAtEntry != 0 && TakeOverResumedMoves(p, moves, &count, &first)) {
      wa->m_nResumeMode = 0;
      return 0;
    }
    const uint32_t heur = p->m_nHeur;
    if ((heur & SpecialCandidateBits) && (n >= 14 || !(problem && problem->m_bBuildingSolutionText))) {
      if (heur & SH_ZUGZWANGTRIANGLES) {
        count = BuildZugzwangTriangleQueenMoves(p, moves);
        if (count == 0)
          count = AllWhiteMoves(moves);
        else
          j = 1;
        return 0;
      }
      if (heur & SH_SEASNAKE) {
        bool ordinary = false;
        if (n != p->m_shPliesAtRoot && p->m_nWhiteCheck == NoSquare && p->m_pParent && p->m_pParent->m_pParent) {
          const TChessboard* parent = p->m_pParent;
          const TMove& white = parent->m_LastMove;
          const PieceCode taken = white.to < 64 ? parent->m_pParent->m_aBoard[white.to] : Empty;
          if (taken == BP) {
            bool pawnAbove = false;
            for (int s = white.to; s < 64 && !pawnAbove; s += 8) pawnAbove = p->m_aBoard[s] == BP;
            if (!pawnAbove && HasPassedPawnNearFile(p, white.to)) {
              p->m_nHeur &= ~SH_SEASNAKE;
              RecomputeHeurParams(p);
              ordinary = true;
            }
          }
        }
        if (!ordinary) {
          bool stop = false;
          count = TestNodeHeuristics(p, moves, &stop);
          if (stop) return 1;
          if (n == p->m_shPliesAtRoot - 2 && problem && problem->m_pFirstMoveMap && !problem->m_pFirstMoveMap->empty())
            count = PrependRememberedWhiteMoves(p, moves, count);
          j = 1;
          return 0;
        }
      } else if (heur & SH_ZUGZWANG) {
        count = BuildZugzwangCandidates(p, moves);
        if (count == 0 && n <= 13) {
          count = AllWhiteMoves(moves);
          p->m_nHeur &= ~SH_ZUGZWANG;
          RecomputeHeurParams(p);
        } else {
          j = 1;
        }
        return 0;
      } else if (heur & SH_KEYWHITEFIGURE) {
        j = 1;
        if (n > 7 && FindKeyFigurePin(p)) {
          count = BuildKeyFigureCandidates(p, moves);
          return 0;
        }
      } else if ((heur & SH_ONECOLORPLAYPOSSIBLE) && (p->m_nOneColourPlay & 3)) {
        j = 1;
      }
    }
    return OrdinaryCandidates();
  }

  int OrdinaryCandidates() {
    const uint8_t* c = p->m_aCounts;
    bool sort = n >= 9 && (n < 11 ||
                           (n < 13 && !(p->m_shFlags & 0x20) &&
                            c[CntWhiteRooks] + c[CntWhiteQueens] + c[CntBlackBishops] < 4) ||
                           (n == 13 && (p->m_shFlags & 0x2)));
    bool lightSort = p->m_nPass == 2 && n < 16;
    const bool confinement = (p->m_nHeur & KingConfinementBits) != 0;
    const uint8_t wk = p->WhiteKingSquare(), bk = p->BlackKingSquare();
    const int near = wk < 64 && bk < 64 && KingDistance(wk, bk) < 4 ? 1 : 0;
    figureByFigure = (n < 9 && !(n == 7 && c[CntWhiteQueens] >= 3 && !confinement)) ||
                     (n >= 9 && sort && confinement && WhitePieces(p) + near <= 3);
    if (figureByFigure) {
      cursor = 0;
      NextBatch();
      return 0;
    }
    if (n == 7 && c[CntWhiteQueens] >= 3) {
      sort = true;
      if (c[CntWhiteQueens] > 3) lightSort = true;
    }
    count = AllWhiteMoves(moves);
    if (!(p->m_nHeur & SH_USEBLOCKBLACKPAWNSLEVEL)) {
      const uint8_t offered = count;
      TMove all[MaxMoves];
      std::memcpy(all, moves, sizeof(TMove) * offered);
      if (lightSort) {
        count = ScoreAndSortWhiteMoves(p, count, moves);
      } else {
        int32_t mate = 0;
        uint8_t sortDepth = 0;
        count = SortWhiteMoves(p, count, moves, &mate, &sortDepth, sort, &retryWithoutGuards);
        if (mate) return 1;
      }
      // Legal moves that a heuristic dropped are not searched: the node's "no mate" is then
      // doubtful, never a proof filed under the plain key.
      if (count < offered && p->m_nHeur != 0 && count < FilterLegalWhiteMoves(p, all, offered)) j = 1;
      if (!sort && wa->m_aZugzwangTriangle.m_bZugzwangTriangleValid && MatchesStoredPattern(p, &wa->m_aZugzwangTriangle))
        PutZugzwangTriangleMovesFirst(p, count, moves);
    }
    savedCount = count;
    std::memcpy(saved, moves, sizeof(TMove) * count);
    return 0;
  }

  // The next figure's moves; false when no figure with moves is left.
  bool NextBatch() {
    count = 0;
    first = 0;
    moreBatches = NextWhiteFigureMoves(p, moves, &count, &cursor);
    if ((p->m_nHeur & SH_SKIPWORSTWHITEMOVES) && wa->m_bSkipPassive && n > 4) {
      uint8_t kept = 0;
      for (int i = 0; i < count; ++i)
        if (!IsPassiveWhiteMove(p, moves[i])) moves[kept++] = moves[i];
      // A skipped move makes the node's "no mate" doubtful.
      if (kept < count) j = 1;
      count = kept;
    }
    return count != 0 || moreBatches;
  }

  // Step 13d: the child repeats a position of the line that counts.
  bool IsCountedRepetition(const TChessboard* child, bool inForce, uint16_t* plies) {
    const uint16_t maxPlies = problem ? problem->m_shPlies : p->m_shPliesAtRoot;
    const TChessboard* repeated = FindRepeatedPosition(child, maxPlies);
    if (!repeated) return false;
    *plies = repeated->m_shPliesLeft;
    if (inForce) return true;
    if (n <= 13) return false;
    if (n > 15) return true;
    if (!wa->m_nQuickerMateNesting && repeated->m_shPliesLeft - child->m_shPliesLeft <= 4) return true;
    return FindRepeatedPosition(repeated, maxPlies) != nullptr;
  }

  // Steps 11 to 14 over the current list; RestartNode after an unwind to this node.
  int SearchCandidates(bool inForce) {
    for (;;) {
      const int level = LaunchFindMateLevelIfDue(p, count, moves, 1, resumeAtEntry);
      if (level != -128) return HandleLevelResult(level, inForce);
      const int r = MoveLoop(inForce);
      if (r != -100) return r;
      // End of the node.
      if (MustLeaveAtEnd(p, false)) return ResultNoMate;
      uint16_t& R = Horizon(wa, n);
      if (!inForce) {
        if (n < R) {
          R = std::max(R, Horizon(wa, n - 1));
          LogVerdict(ResultRepetition);
          return ResultRepetition;
        }
        if (j == 0 && R == 0) {
          if (resumeAtEntry <= 1) Store(TVerdict::NoMate);
          LogVerdict(ResultNoMate);
          return ResultNoMate;
        }
        if (resumeAtEntry <= 1 && p->m_nHeur != 0) Store(TVerdict::Doubtful);
        // The doubtful line stays even when the node answers 0.
        LogVerdict(ResultDoubtful);
        return p->m_nHeur != 0 || j != 0 ? ResultDoubtful : ResultNoMate;
      }
      uint8_t result = ResultNoMate;
      if (k > 0) {
        ++j;
        R = std::max(R, Horizon(wa, n - 1));
        result = ResultRepetition;
      } else if (j > 0) {
        result = ResultDoubtful;
      }
      if (resumeAtEntry <= 1 && j == 0) Store(TVerdict::NoMate);
      if (retryWithoutGuards && (p->m_nHeur & SH_DONTLETFIGUREUNBLOCK)) {
        retryWithoutGuards = false;
        p->m_nHeur &= ~SH_DONTLETFIGUREUNBLOCK;
        RecomputeHeurParams(p);
        count = savedCount;
        std::memcpy(moves, saved, sizeof(TMove) * count);
        first = 0;
        continue;
      }
      LogVerdict(result);
      return result;
    }
  }

  int HandleLevelResult(int level, bool inForce) {
    const int8_t r = static_cast<int8_t>(level);
    if (static_cast<uint8_t>(r) == ResultRepetition) Horizon(wa, n) = Horizon(wa, n - 1);
    if (IsStopPendingForMe(p)) return static_cast<uint8_t>(r);
    if (resumeAtEntry > 1 && r <= 0) return static_cast<uint8_t>(r);
    if (r == 0) {
      Store(TVerdict::NoMate);
      return ResultNoMate;
    }
    if (r > 0) {
      // The level's mate is filed with the node's own plies, without a slack.
      TRestoreSaved<uint8_t> accepted(&wa->m_bLongerMateAccepted, 0);
      Store(TVerdict::Mate);
      return static_cast<uint8_t>(r);
    }
    if (static_cast<uint8_t>(r) != ResultDoubtful && (!inForce || p->m_nHeur == 0)) return static_cast<uint8_t>(r);
    Store(TVerdict::Doubtful);
    return static_cast<uint8_t>(r);
  }

  // Step 13. -100 when the list (and every batch) is exhausted.
  int MoveLoop(bool inForce) {
    for (;;) {
      wa->m_aPlyMoveCount[n] = count;
      wa->m_apPlyMoveList[n] = moves;
      for (int i = first; i < count; ++i) {
        TPollAction action;
        try {
          action = RunControlPoll(p, moves, count, &i, 100);
        } catch (const TUnwindToPly& unwind) {
          // The node's own poll may raise the unwind aimed at this node.
          if (unwind.m_shTarget == static_cast<int16_t>(n)) return RestartNode;
          throw;
        }
        switch (action) {
          case TPollAction::ReturnNoMate: return ResultNoMate;
          case TPollAction::ReturnMate: return ResultMate;
          case TPollAction::Continue: break;
        }
        if (i >= count) break;
        const TMove move = moves[i];
        if ((p->m_nHeur & SH_DONTRECEDEBLACKKING) && p->m_nPass == 1 && move.from == p->WhiteKingSquare()) {
          const uint8_t bk = p->BlackKingSquare();
          if (bk < 64 && !IsBlackPiece(p->m_aBoard[move.to]) && KingDistance(move.to, bk) > KingDistance(move.from, bk)) {
            ++j;
            continue;
          }
        }
        TChessboard* child = CopyToChildSlot(p);
        TMove made = move;
        if (!MakeWhiteMove(child, &made)) continue;
        uint16_t repeatedPlies = 0;
        const bool repeated = IsCountedRepetition(child, inForce, &repeatedPlies);
        if (FullLog()) LogMove(child, move, true);
        if (repeated) {
          uint16_t& R = Horizon(wa, n);
          R = std::max<uint16_t>(R, repeatedPlies | 1);
          ++k;
          if (FullLog()) LogResult(child, ResultRepetition);
          continue;
        }
        if ((child->m_nHeur & PostMoveFilterBits) && p->m_nPass == 1) {
          if (const uint32_t rejected = PostMoveFilterVerdict(child)) {
            ++j;
            if (FullLog()) {
              wa->m_nDoubtfulReason = static_cast<int32_t>(rejected);
              LogResult(child, ResultDoubtful);
            }
            continue;
          }
        }
        wa->m_aPlyMoveIndexA[n] = static_cast<uint8_t>(i);
        wa->m_aPlyMoveIndexB[n] = static_cast<uint8_t>(i);
        uint8_t r;
        try {
          const uint8_t bk = child->BlackKingSquare();
          const bool rerun = n >= 17 && p->m_shPliesAtRoot - n <= 9 && p->m_nPass <= 1 &&
                             !((p->m_nHeur & SH_KEEPKINGONTHEEDGE) && wa->m_bEdgeStrict) && bk < 64 &&
                             SquareRingTable[bk] == 0 && IsEdgeRerunPatternBlack(child);
          r = rerun ? RerunBlackNodeWithKeepKingOnTheEdge(child) : IsMateAtBlackNode(child);
        } catch (const TUnwindToPly& unwind) {
          if (unwind.m_shTarget == static_cast<int16_t>(n)) return RestartNode;
          throw;
        }
        if (r == ResultNoMate || r == ResultUndetermined) continue;
        if (r == ResultDoubtful) {
          ++j;
          continue;
        }
        if (r == ResultRepetition && IsStopPendingForMe(p)) {
          Horizon(wa, n) = p->m_shPliesAtRoot;
          return ResultRepetition;
        }
        if (static_cast<int8_t>(r) < -2) {
          uint16_t& R = Horizon(wa, n);
          R = std::max(R, Horizon(wa, n - 1));
          ++k;
          continue;
        }
        if (static_cast<int8_t>(r) > 0) {
          if (r == ResultMate && Logging()) LogResult(child, ResultMate);
          if (p->m_nHeur & SH_ZUGZWANGTRIANGLES) wa->m_FoundMatingMove = move;
          if (!Cut()) StoreMateWithPromotions(p, move);
          return ResultMate;
        }
      }
      if (!(figureByFigure && moreBatches && NextBatch())) return -100;
    }
  }

  // Steps 2 to 14 (from the restart point).
  int Body(uint8_t bLookup) {
    bool skipProbes = false;
    if (bLookup) {
      const int r = LookUpRegister();
      if (r >= 0) return r;
      skipProbes = r == -2;
      if (!skipProbes) {
        if (n > 20 && !(p->m_nHeur & SH_SEASNAKE)) {
          TMove found{0, 0, 0, 0};
          FindMateInTwoMove(p, &found, nullptr, 0);
          if (found.from != found.to) return ResultMate;
        }
        ProbeAncestorsInTempRegister(p);
      }
    }
    // Step 5.
    if (n <= 3 && problem) problem->m_nNodes.fetch_add(1, std::memory_order_relaxed);
    if (n == 1) return IsMateInOne(p) ? ResultMate : ResultNoMate;
    // Step 6.
    const uint8_t bk = p->BlackKingSquare();
    if (n > 16 && p->m_shPliesAtRoot - n <= 9 && p->m_nPass < 2 &&
        !((p->m_nHeur & SH_KEEPKINGONTHEEDGE) && wa->m_bEdgeStrict) && bk < 64 && SquareRingTable[bk] == 0 &&
        IsEdgeRerunPatternWhite(p)) {
      const uint8_t r = RerunWithKeepKingOnTheEdge(p);
      if (static_cast<int8_t>(r) > 0) return r;
    }
    // Step 7.
    if ((n & 15) == 9 && (n == 9 || p->m_shPliesAtRoot - n > 8) && wa->m_nSorterNesting == 0) {
      if (TEngineProgressCallback progress = g_pfnEngineProgress.load()) {
        progress(p, nullptr);
        wa->m_tLastProgress = platform::TickCountMs();
      }
      const TCountedMoveSet* keys = FoundKeyMoveSet(problem);
      if (!wa->m_nQuickerMateNesting && !IsAuxiliaryMateRunning(problem) && !IsCountingNodes(problem) &&
          !wa->m_nShortSearchNesting && keys && keys->m_nCount && IsMoveInMoveSet(keys, &wa->m_CurrentFirstMove) &&
          !RequestStopOfWorker(p, 1))
        return ResultNoMate;
    }
    // Step 8.
    const uint8_t mode = p->m_nOneColourPlay & 3;
    if ((mode == 1 || mode == 2) && p->m_aCounts[CntWhiteKnights] >= 1 && !IsKnightGuardPattern(p) &&
        TestMateWithBlackBishopOnEachSquare(p))
      return ResultMate;
    // Step 9.
    if (IsStopPendingForMe(p)) return ResultNoMate;
    const bool inForce = AreHeuristicsInForce(p);
    if (GenerateCandidates()) return ResultMate;
    return SearchCandidates(inForce);
  }
};

}  // namespace

// ---- Ancestors ---------------------------------------------------------------------------------

void ProbeAncestorsInTempRegister(TChessboard* p) {
  TSolverWorkArea* wa = p->m_pWorkArea;
  TChessProblem* problem = p->m_pProblem;
  const uint16_t n = p->m_shPliesLeft;
  if (!wa) return;
  if (!(n > 14 && n + 2 < p->m_shPliesAtRoot && !wa->m_nQuickerMateNesting && !wa->m_nShortSearchNesting &&
        !wa->m_nDispatcherNesting && !IsCountingNodes(problem) && !(problem && problem->m_bBuildingSolutionText) &&
        !(p->m_nHeur & SH_USEBLOCKBLACKPAWNSLEVEL)))
    return;
  if (IsStopPendingForMe(p)) return;
  const uint64_t period = p->m_shPliesAtRoot > 126 ? 300000 : 60000;
  const uint64_t now = platform::TickCountMs();
  if (now - wa->m_tLastAncestorProbe < period) return;
  TAncestorHit hit{0, 254};
  FindAncestorInTempRegister(p, &hit);
  wa->m_tLastAncestorProbe = now;
  if (!(hit.m_shPlies > n && (hit.m_nResult <= 1 || IsSafeMode(problem)))) return;
  if (hit.m_shPlies < p->m_shPliesAtRoot && (hit.m_shPlies & 1)) {
    if (hit.m_shPlies - n <= MaxUnwindDistance) {
      TUnwindToPly unwind;
      throw *MakeUnwindToPly(&unwind, hit.m_shPlies, hit.m_nResult);
    }
    wa->m_shUnwindTarget = hit.m_shPlies;
    wa->m_nUnwindCode = hit.m_nResult;
    RequestStopOfWorker(p, 2);
  } else {
    platform::YieldThread();
  }
}


bool AreHeuristicsInForce(const TChessboard* p) {
  if (p->m_nPass >= 2 || IsSafeMode(p->m_pProblem)) return false;
  const TSolverWorkArea* wa = p->m_pWorkArea;
  if ((p->m_nHeur & SH_KEEPKINGONTHEEDGE) && wa && wa->m_bEdgeStrict && wa->m_bEdgeAlmostStrict && WhitePieces(p) <= 1)
    return false;
  return !(p->m_nHeur & SH_FINDFORCEDMATE);
}

bool IsStopPendingForMe(const TChessboard* p) {
  TSolveControlState* control = SolveControlStateOf(p->m_pProblem);
  if (!control || control->State() != ControlStopRequested) return false;
  const int16_t own = p->m_pWorkArea ? p->m_pWorkArea->m_shWorkerNumber : 0;
  TControlStateLock lock(control);
  const int16_t target = control->Target();
  return control->State() == ControlStopRequested && (target == -1 || target == own);
}

const TChessboard* FindRepeatedPosition(const TChessboard* position, uint16_t maxPlies) {
  // The last four plies must be quiet; then every further pair of plies.
  const TChessboard* q = position;
  for (int i = 0; i < 4; ++i) {
    if (!IsQuietMove(q)) return nullptr;
    q = q->m_pParent;
  }
  for (int guard = 0; q && guard < BoardStackSize; guard += 2) {
    const uint16_t h = q->m_shPliesLeft;
    if (h != 0 && h <= maxPlies && ((h ^ position->m_shPliesLeft) & 1) == 0 &&
        std::memcmp(q->m_aBoard, position->m_aBoard, 64) == 0 && SameCastlingState(q, position))
      return q;
    if (!IsQuietMove(q) || !IsQuietMove(q->m_pParent)) return nullptr;
    q = q->m_pParent->m_pParent;
  }
  return nullptr;
}

uint8_t FindMateAtDepth(TChessboard* position, uint8_t bLookup) {
  TSolverWorkArea* wa = position->m_pWorkArea;
  const uint16_t n = position->m_shPliesLeft;
  if (!wa || !wa->m_pBoardStack || n == 0 || n >= BoardStackSize || !(n & 1)) return ResultNoMate;
  TWhiteNode node(position, wa->m_nResumeMode);
  node.cutMark = wa->m_nCutVerdicts;
  const int global = node.ProbeGlobalRegister();
  if (global >= 0) return static_cast<uint8_t>(global);
  for (;;) {
    node.j = node.k = 0;
    node.retryWithoutGuards = false;
    const int r = node.Body(bLookup);
    if (r != RestartNode) return static_cast<uint8_t>(r);
    // An ancestor decided meanwhile: the register now answers at this node.
    bLookup = 1;
    node.resumeAtEntry = 0;
  }
}

// ---- Black node ---------------------------------------------------------------------------------------

namespace {

bool IsCoveredWithBlackKingLifted(TChessboard* p, int square) {
  const uint8_t king = p->BlackKingSquare();
  if (king >= 64) return IsSquareCoveredByWhite(p, FileOf(square), RankOf(square));
  TRestoreSaved<PieceCode> lifted(&p->m_aBoard[king], Empty);
  return IsSquareCoveredByWhite(p, FileOf(square), RankOf(square));
}

// Step 3: White's lone unit can be taken at once (the node then answers 0).
bool IsLoneWhiteUnitLost(TChessboard* p) {
  const uint8_t* c = p->m_aCounts;
  if (c[CntWhiteQueens] + c[CntWhiteRooks] + c[CntWhiteBishops] + c[CntWhiteKnights] + c[CntWhitePawns] != 1) return false;
  int s = 0;
  while (s < 64 && !(IsWhitePiece(p->m_aBoard[s]) && p->m_aBoard[s] != WK)) ++s;
  if (s == 64) return false;
  const uint8_t bk = p->BlackKingSquare();
  const bool kingTakes = bk < 64 && KingDistance(bk, s) < 2 && !IsCoveredWithBlackKingLifted(p, s);
  if (p->m_nBlackCheck != NoSquare && p->m_nBlackCheck != s) return kingTakes;
  if (kingTakes) return true;
  uint8_t attacker;
  if (FindUnpinnedBlackPieceAttacker(p, FileOf(s), RankOf(s), &attacker)) return true;
  if (p->m_aBoard[s] == WP && RankOf(s) == 3 && p->m_pParent && p->m_LastMove.to == s && p->m_LastMove.from + 16 == s) {
    for (int side = -1; side <= 1; side += 2) {
      if (FileOf(s) + side < 0 || FileOf(s) + side > 7) continue;
      const uint8_t from = static_cast<uint8_t>(s + side);
      if (p->m_aBoard[from] == BP && IsBlackEnPassantIllegal(p, MakeMove(from, static_cast<uint8_t>(s - 8))) == 0)
        return true;
    }
  }
  return false;
}

struct TBlackNode {
  explicit TBlackNode(TChessboard* position)
      : p(position), wa(position->m_pWorkArea), problem(position->m_pProblem), n(position->m_shPliesLeft) {}

  TChessboard* p;
  TSolverWorkArea* wa;
  TChessProblem* problem;
  uint16_t n;
  TMove replies[MaxMoves];
  int count = 0;
  bool full = false;
  bool inCheck = false;
  uint8_t cursor = 0;
  bool moreBatches = false;
  bool legal = false;

  uint8_t GenerateAllReplies(TMove* out) const { return GenerateBlackReplies(p, out); }

  // Piece by piece: the moves of the next black piece with any (the evasions at once in check).
  bool NextPiece() {
    count = 0;
    if (inCheck) {
      if (cursor >= 64) return false;
      cursor = 64;
      count = GenerateBlackEvasions(p, replies);
      return count != 0;
    }
    for (int s = cursor; s < 64; ++s) {
      if (!IsBlackPiece(p->m_aBoard[s])) continue;
      const int m = GenerateBlackPieceMoves(p, static_cast<uint8_t>(s), replies);
      if (m == 0) continue;
      count = m;
      cursor = static_cast<uint8_t>(s + 1);
      return true;
    }
    cursor = 64;
    // One-colour play: Black may also pass.
    const uint8_t king = p->BlackKingSquare();
    if ((p->m_nOneColourPlay & 3) && king < 64 && !moreBatches) {
      moreBatches = true;
      replies[0] = MakeMove(king, king);
      count = 1;
      return true;
    }
    return false;
  }

  // The first black node's queen pattern: records the square of a queen with a safe check.
  void RecordQueenCheckSquare() {
    if (n + 1 != p->m_shPliesAtRoot || inCheck || (p->m_nHeur & SH_USEBLOCKBLACKPAWNSLEVEL) ||
        wa->m_nWhiteQueenCheckSquare >= 0)
      return;
    const uint8_t wk = p->WhiteKingSquare(), bk = p->BlackKingSquare(), q = p->m_LastMove.to;
    if (wk >= 64 || bk >= 64 || q >= 64 || KingDistance(wk, bk) != 2 || p->m_aBoard[q] != WQ) return;
    const int df = FileOf(q) - FileOf(bk), dr = RankOf(q) - RankOf(bk);
    if (std::abs(df) != 3 || std::abs(dr) != 3) return;
    const uint8_t* c = p->m_aCounts;
    if (!(c[CntWhiteQueens] == 1 && c[CntWhiteRooks] == 0 && c[CntWhiteBishops] == 0 && c[CntWhiteKnights] == 0))
      return;
    if (!(c[CntBlackRooks] == 1 && c[CntBlackQueens] == 0 && c[CntBlackBishops] == 0 && c[CntBlackKnights] == 0)) return;
    const int step = (df > 0 ? 1 : -1) + 8 * (dr > 0 ? 1 : -1);
    if (p->m_aBoard[bk + step] != BR || p->m_aBoard[bk + 2 * step] != Empty) return;
    uint8_t attacker;
    if (FindUnpinnedBlackPieceAttacker(p, FileOf(q), RankOf(q), &attacker)) return;
    TChessboard* pass = CopyToChildSlot(p);
    if (MakeBlackPass(pass) == BlackMoveRefused) return;
    Horizon(wa, n - 1) = 0;
    if (HasSafeCheckByFigure(pass, q)) wa->m_nWhiteQueenCheckSquare = static_cast<int8_t>(q);
  }

  // Step 4. Returns a result of the node, or -1 to go on.
  int GenerateReplies() {
    full = n > 4 || (n == 4 && (p->m_nHeur != 0 || CountBlackKingFlightSquares(p) <= 3));
    if (full) {
      count = GenerateAllReplies(replies);
      uint8_t settled = 0;
      const int32_t left = SortBlackDefences(p, count, replies, &settled);
      // Replies the sorter settled were legal and mated.
      if (settled) legal = true;
      if (left < 0) {
        if (MustLeaveAtEnd(p, true)) return ResultNoMate;
        if (left == -2) return ResultNoMate;
        if (left < -2) {
          if (n < Horizon(wa, n - 1)) {
            Horizon(wa, n) = Horizon(wa, n - 1);
            return static_cast<uint8_t>(static_cast<int8_t>(left));
          }
          return ResultDoubtful;
        }
        return ResultDoubtful;
      }
      count = left;
      RecordQueenCheckSquare();
    } else {
      cursor = 0;
      NextPiece();
    }
    return -1;
  }

  // Step 5c and 5d on a child.
  void AdjustChildHeuristics(TChessboard* child) {
    if (p->m_nHeur & SH_ZUGZWANGTRIANGLES) {
      const bool keep = child->m_aCounts[CntWhiteQueens] == 1 && child->m_aCounts[CntBlackRooks] >= 1 &&
                        DoesChildKeepZugzwangTriangle(child);
      if (!keep && (child->m_nHeur & SH_ZUGZWANGTRIANGLES)) {
        child->m_nHeur &= ~SH_ZUGZWANGTRIANGLES;
        RecomputeHeurParams(child);
      }
    }
    const uint8_t* c = child->m_aCounts;
    if (p->m_nPass == 1 && (child->m_nHeur & SH_ONECOLORPLAYPOSSIBLE) && child->m_aTracked[TrkValid] &&
        (child->m_nOneColourPlay & 3) == 0 &&
        (child->m_shPliesLeft + 1 != child->m_shPliesAtRoot || IsAuxiliaryMateRunning(problem)) &&
        child->m_shPliesLeft > 12 && c[CntWhiteBishops] == 1 && c[CntWhiteQueens] == 0 && c[CntWhiteRooks] == 0 &&
        c[CntBlackBishops] == 1 && c[CntBlackQueens] == 0 && c[CntBlackRooks] == 0 && c[CntBlackKnights] == 0 &&
        child->m_nWhiteCheck == NoSquare) {
      int black = -1, white = child->m_aTracked[TrkBishop1];
      for (int s = 0; s < 64 && black < 0; ++s)
        if (child->m_aBoard[s] == BB) black = s;
      if (black < 0 || white >= 64 || SquareColour(black) == SquareColour(white)) return;
      const int played = 1 - SquareColour(black);
      bool guard = false;
      if (child->m_nHeur & SH_DONTLETFIGUREUNBLOCK)
        for (int g = 0; g < std::min<int>(wa->m_nUnblockGuardCount, 8); ++g) guard |= child->m_aUnblockGuards[g] == black;
      TMove scratch[PieceMoveCapacity];
      const bool mobile = c[CntBlackPawns] == 0 || GenerateBlackPieceMoves(child, static_cast<uint8_t>(black), scratch) > 4;
      bool knights = true;
      if (c[CntWhiteKnights]) {
        for (int s = 0; s < 64; ++s)
          if (child->m_aBoard[s] == WN && SquareColour(s) != played) knights = false;
        knights = knights && IsKnightGuardPattern(child);
      }
      if (!guard && mobile && IsBlackBishopSeparable(child, static_cast<uint8_t>(black)) &&
          AreBlackPawnsOffColour(child, played) && knights) {
        child->m_nOneColourPlay = static_cast<uint8_t>((child->m_nOneColourPlay & ~3) | (SquareColour(black) ? 2 : 1));
        child->m_aBoard[black] = Empty;
        --child->m_aCounts[CntBlackBishops];
        RecomputeHeurParams(child);
      }
    }
  }

  // Step 5f: the plain pass's quick mate test of a depth chosen from the setting.
  bool QuickMateInPlainPass(TChessboard* child) {
    const int16_t q = QuickerMateDepthSetting(problem);
    if (q == -1) return LookForQuickerMateBySetting(child);
    if (q < -1) return false;
    int depth = q;
    const int plies = child->m_shPliesLeft;
    const uint8_t bk = child->BlackKingSquare();
    if (q <= 3 && bk < 64) {
      const int f = CountBlackKingFlightSquares(child);
      if (plies > 13) {
        const int g = CollectBlackKingZoneGuards(child);
        if (plies > 18 && f < 2 && (f + 5 <= g || (f - g + 5 < 3 && HasWhiteMoveAttackingSquare(child, bk)))) {
          if (IsMateInOne(child))
            depth = 1;
          else if (HasWhiteMateThreat(child))
            depth = 13;
          else
            depth = std::min(13, 2 * (g - f) - 3);
        }
      } else {
        const int attacks = HasWhiteMoveAttackingSquare(child, bk) ? 1 : 0;
        const int queens = child->m_aCounts[CntWhiteQueens];
        if (plies < 4 || (queens ? 1 : 0) + attacks < f) {
          depth = 0;
        } else {
          depth = attacks + queens <= 1 ? 3 : 5;
          if (q > depth) depth = q;
        }
      }
    }
    if (depth <= 0 || depth >= 19) return false;
    switch ((depth + 1) / 2) {
      case 1: return HasMateInOne(child);
      case 2: return LookForQuickerMateUpTo2(child);
      case 3: return LookForQuickerMateUpTo3(child);
      case 4: return LookForQuickerMateUpTo4(child);
      case 5: return LookForQuickerMateUpTo5(child);
      case 6: return LookForQuickerMateUpTo6(child);
      case 7: return LookForQuickerMateUpTo7(child);
      case 8: return LookForQuickerMateUpTo8(child);
      default: return LookForQuickerMateUpTo9(child);
    }
  }

  bool IsCoveredByGlobalRegister(TChessboard* child) {
    if (!(child->m_shFlags & PF_GlobalRegisterProbe) || !HasNoCastlingOrEnPassant(child)) return false;
    TGlobalRegister* reg = FindGlobalRegisterForPosition(GlobalRegisterManager(), child);
    if (!reg) return false;
    ReleaseRegisterUse(GlobalRegisterManager(), reg, false);
    return true;
  }

  // The reply i was mated: a promotion whose promoted piece White's mate took spares the
  // other promotions of the pawn.
  void AfterMatedReply(int i) {
    const TMove& reply = replies[i];
    if (!reply.Promotion() || !wa->m_bPromotionMarker) return;
    wa->m_bPromotionMarker = 0;
    int kept = i + 1;
    for (int m = i + 1; m < count; ++m)
      if (!(replies[m].from == reply.from && replies[m].to == reply.to)) replies[kept++] = replies[m];
    count = kept;
  }

  // Steps 5e to 5g for one legal reply. Returns a result of the node, or -1 when the reply
  // is mated.
  int SolveReply(TChessboard* child, int i) {
    if (n >= 3) {
      TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(child);
      const bool slack = IsQuickerMateRunWithSlack(wa);
      if (reg && child->m_shPliesAtRoot >= 10 && (child->m_shPliesLeft >= 3 || slack) && IsRegisterKeyCanonical(child)) {
        uint8_t r = RegisterUndetermined;
        {
          TOneColourMarker marker(child);
          if (marker.IsKeyUsable()) r = reg->Find(child->m_shPliesLeft, child->m_aBoard, child->m_nHeur, child->m_nHeurParams);
        }
        const bool ignored = r == RegisterUndetermined ||
                             (r == RegisterDoubtful && (child->m_nPass == 2 || p->m_nPass == 2));
        if (!ignored) {
          if (r != RegisterMate) return r;
          if (!(IsCountingNodes(problem) && !wa->m_nQuickerMateNesting) ||
              AddKnownPositionNodesOnce(problem, child->m_shPliesLeft, child, child->m_nHeur, child->m_nHeurParams))
            return -1;
        }
      }
      if (!(child->m_nHeur & SH_ZUGZWANGTRIANGLES) && !IsCoveredByGlobalRegister(child)) {
        const bool quick = p->m_nPass < 2 ? LookForQuickerMateBySetting(child) : QuickMateInPlainPass(child);
        if (quick) {
          AfterMatedReply(i);
          return -1;
        }
      }
    }
    uint8_t r;
    if (n >= 17 && p->m_shPliesAtRoot - n <= 6 && wa->m_bGuardsDroppedThisPass && IsGuardRerunPattern(child)) {
      TRestoreSaved<uint32_t> heur(&child->m_nHeur);
      TRestoreSaved<uint32_t> params(&child->m_nHeurParams);
      const uint32_t ownHeur = child->m_nHeur, ownParams = child->m_nHeurParams;
      child->m_nHeur |= SH_DONTLETFIGUREUNBLOCK;
      RecomputeHeurParams(child);
      r = FindMateAtDepth(child, 1);
      if (static_cast<int8_t>(r) <= 0) {
        child->m_nHeur = ownHeur;
        child->m_nHeurParams = ownParams;
        r = FindMateAtDepth(child, 1);
      }
    } else {
      r = FindMateAtDepth(child, 1);
    }
    if (r == ResultNoMate) return ResultNoMate;
    if (r == ResultDoubtful || r == ResultUndetermined) return r;
    if (static_cast<int8_t>(r) < -2) {
      if (Horizon(wa, n - 1) > n) {
        Horizon(wa, n) = Horizon(wa, n - 1) | 1;
        return r;
      }
      return p->m_nPass == 1 ? ResultDoubtful : ResultNoMate;
    }
    AfterMatedReply(i);
    return -1;
  }

  int Run() {
    // Step 1.
    while (wa->PauseState() != 0) {
      if (wa->PauseState() >= 2 || IsStopPendingForMe(p)) return ResultNoMate;
      platform::SleepMs(10);
    }
    inCheck = p->m_nBlackCheck != NoSquare;
    // Step 2.
    if (n == 0) return inCheck && !CanBlackEscapeCheck(p) ? ResultMate : ResultNoMate;
    // Step 3.
    if (IsLoneWhiteUnitLost(p)) return ResultNoMate;
    // Step 4.
    const int early = GenerateReplies();
    if (early >= 0) return early;
    // Step 5.
    for (;;) {
      wa->m_aPlyMoveCount[n] = static_cast<uint8_t>(count);
      wa->m_apPlyMoveList[n] = replies;
      for (int i = 0; i < count; ++i) {
        switch (RunControlPoll(p, replies, count, &i, 100)) {
          case TPollAction::ReturnNoMate:
          case TPollAction::ReturnMate: return ResultNoMate;
          case TPollAction::Continue: break;
        }
        if (i >= count) break;
        TChessboard* child = CopyToChildSlot(p);
        TMove reply = replies[i];
        // Legality is always tested: the replies are pseudo-legal.
        const uint8_t verdict = MakeBlackMove(child, &reply, 0);
        if (verdict == BlackMoveRefused) continue;
        if (verdict == BlackMoveNoMate) return ResultNoMate;
        legal = true;
        wa->m_aPlyMoveIndexA[n] = static_cast<uint8_t>(i);
        wa->m_aPlyMoveIndexB[n] = static_cast<uint8_t>(i);
        AdjustChildHeuristics(child);
        const int r = SolveReply(child, i);
        if (r >= 0) return r;
      }
      if (full || !NextPiece()) break;
    }
    // Step 6.
    if (MustLeaveAtEnd(p, true)) return ResultNoMate;
    if (legal) return ResultMate;
    return inCheck ? ResultMate : ResultNoMate;
  }
};

}  // namespace

uint8_t IsMateAtBlackNode(TChessboard* position) {
  TSolverWorkArea* wa = position->m_pWorkArea;
  const uint16_t n = position->m_shPliesLeft;
  if (!wa || !wa->m_pBoardStack || n >= BoardStackSize || (n & 1)) return ResultNoMate;
  TBlackNode node(position);
  return static_cast<uint8_t>(node.Run());
}

uint8_t RerunBlackNodeWithKeepKingOnTheEdge(TChessboard* position) {
  TSolverWorkArea* wa = position->m_pWorkArea;
  if (!wa) return IsMateAtBlackNode(position);
  TRestoreSaved<uint32_t> heur(&position->m_nHeur);
  TRestoreSaved<uint32_t> params(&position->m_nHeurParams);
  TRestoreSaved<uint8_t> strict(&wa->m_bEdgeStrict);
  const uint32_t ownHeur = position->m_nHeur, ownParams = position->m_nHeurParams;
  const uint8_t ownStrict = wa->m_bEdgeStrict;
  uint8_t r;
  {
    TIncrementByteGuard nesting(&wa->m_nKeepKingReruns);
    position->m_nHeur |= SH_KEEPKINGONTHEEDGE;
    wa->m_bEdgeStrict = 1;
    RecomputeHeurParams(position);
    r = IsMateAtBlackNode(position);
  }
  if (static_cast<int8_t>(r) > 0) return r;
  position->m_nHeur = ownHeur;
  position->m_nHeurParams = ownParams;
  wa->m_bEdgeStrict = ownStrict;
  return IsMateAtBlackNode(position);
}

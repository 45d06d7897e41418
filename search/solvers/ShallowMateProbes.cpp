#include "search/solvers/ShallowMateProbes.h"

#include <algorithm>
#include <bitset>

#include "board/CheckingMoves.h"
#include "board/KingFlight.h"
#include "board/Legality.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/moves/MateThreatCaptures.h"
#include "board/MoveGen.h"
#include "search/PositionTests.h"
#include "search/solvers/SmallDepthSolvers.h"
#include "search/solvers/SolverMoves.h"

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::HasBoardStack;
using solvers::WhiteMovesOrEvasions;

enum class TProbe { Cached3, Single3, Cached5 };

// What a white move comes to.
enum class TMoveVerdict { Fails, Open, Mates };

// The reply made on g from c refutes the white move at once: a capture, or a guard reply.
bool IsHardRefutation(TChessboard* c, TChessboard* g, const TMove& reply) {
  if (!reply.IsPass() && c->m_aBoard[reply.to] != Empty) return true;
  const uint8_t guard = g->m_pWorkArea ? g->m_pWorkArea->m_nReplyGuardIndex : 0;
  return IsGuardReplyRefutation(g, guard);
}

// The legal black replies of c.
uint8_t LegalReplies(TChessboard* c, TMove* out) { return FilterLegalBlackMoves(c, out, BlackRepliesOrEvasions(c, out)); }

// After a reply g that escapes the mate in one: a check or a listed capture of White that
// covers the reply (mates against one or two replies, or a marked capture that leaves the
// king at most one flight and every reply mated).
bool IsReplyCoveredDeeper(TChessboard* g) {
  if (g->m_shPliesLeft < 2) return false;
  TMove moves[2 * MaxMoves];
  int n = GenerateWhiteCheckingMoves(g, moves);
  std::bitset<2 * MaxMoves> marked;
  if (g->m_aBoard[g->m_LastMove.to] != BK) {
    TMove captures[MaxMoves];
    const uint8_t k = ListMateThreatCapturesOfMovedPiece(g, captures);
    for (int i = 0; i < k && n < 2 * MaxMoves; ++i) {
      marked.set(n);
      moves[n++] = captures[i];
    }
  }
  for (int i = 0; i < n; ++i) {
    TChessboard* c2 = ChildOf(g);
    if (!MakeWhiteMove(c2, moves[i])) continue;
    if (!marked.test(i) && c2->m_nBlackCheck == NoSquare) continue;
    TMove replies[MaxMoves];
    const uint8_t k = LegalReplies(c2, replies);
    bool covers;
    if (k == 0) {
      covers = c2->m_nBlackCheck != NoSquare;
    } else if (k <= 2) {
      covers = true;
      for (int j = 0; j < k && covers; ++j) {
        TChessboard* g2 = ChildOf(c2);
        const uint8_t made = MakeBlackMove(g2, replies[j], 0);
        covers = made != BlackMoveNoMate && (made == BlackMoveRefused || IsMateInOne(g2));
      }
    } else {
      covers = marked.test(i) && CountBlackKingFlightSquares(c2) <= 1 && IsBlackMatedAfterEveryReply(c2);
    }
    if (covers) return true;
  }
  return false;
}

// The replies of c (White's move made) in list order, with the quiet-refutation rule.
TMoveVerdict JudgeReplies(TChessboard* c, TMove* replies, int count, TProbe probe) {
  bool legal = false, open = false;
  for (int j = 0; j < count; ++j) {
    TChessboard* g = ChildOf(c);
    const uint8_t made = MakeBlackMove(g, replies[j], 0);
    if (made == BlackMoveRefused) continue;
    legal = true;
    if (made == BlackMoveNoMate) return TMoveVerdict::Fails;
    if (IsMateInOne(g)) continue;
    if (probe == TProbe::Cached5 && IsReplyCoveredDeeper(g)) continue;
    if (IsHardRefutation(c, g, replies[j])) return TMoveVerdict::Fails;
    open = true;
  }
  if (open) return TMoveVerdict::Open;
  return legal || c->m_nBlackCheck != NoSquare ? TMoveVerdict::Mates : TMoveVerdict::Fails;
}

// Edge distance of a file or rank.
constexpr uint8_t EdgeDistance[8] = {0, 1, 2, 3, 3, 2, 1, 0};

// The single legal reply leaves too much room to follow: a king move off the corners or a
// capture, while Black is in check or has more than one flight.
bool IsSingleReplyPassedOver(TChessboard* c, const TMove& reply) {
  const bool kingMove = reply.from == c->BlackKingSquare() && !reply.IsPass();
  const bool corner = EdgeDistance[FileOf(reply.to)] == 0 && EdgeDistance[RankOf(reply.to)] == 0;
  const bool capture = !reply.IsPass() && c->m_aBoard[reply.to] != Empty;
  if (!((kingMove && !corner) || capture)) return false;
  return c->m_nBlackCheck != NoSquare || CountBlackKingFlightSquares(c) > 1;
}

template <TProbe Kind>
uint8_t Probe(TChessboard* p) {
  constexpr uint16_t cap = Kind == TProbe::Cached5 ? 5 : 3;
  // The probes run on copies of 3 or 5 plies; fewer than 2 leave no room for their children.
  if (!HasBoardStack(p) || p->m_shPliesLeft < 2) return ShallowOpen;
  const uint16_t n = p->m_shPliesLeft;
  const TSolverWorkArea* area = p->m_pWorkArea;
  const bool quicker = area->m_nQuickerMateNesting != 0 && area->m_shQuickerMateSlack != 0;
  if (p->m_shPliesAtRoot > 9 && (n >= 3 || quicker)) {
    const uint16_t bound = std::min(n, cap);
    if (ProbeSmallDepthRegister(p, bound, bound) == SmallDepthMate) return ShallowMate;
  }

  TMove moves[MaxMoves];
  const uint8_t count = Kind == TProbe::Single3 ? GenerateWhiteCheckingMoves(p, moves) : WhiteMovesOrEvasions(p, moves);
  bool open = false;
  for (int i = 0; i < count; ++i) {
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    TMove replies[MaxMoves];
    int k;
    if constexpr (Kind == TProbe::Single3) {
      if (c->m_nBlackCheck == NoSquare) continue;
      k = LegalReplies(c, replies);
      if (k > 1 || (k == 1 && IsSingleReplyPassedOver(c, replies[0]))) continue;
    } else {
      k = BlackRepliesOrEvasions(c, replies);
    }
    switch (JudgeReplies(c, replies, k, Kind)) {
      case TMoveVerdict::Mates: return ShallowMate;
      case TMoveVerdict::Open: open = true; break;
      case TMoveVerdict::Fails: break;
    }
  }
  if (open) return ShallowOpen;
  if constexpr (Kind != TProbe::Single3) StoreSmallDepthResult(p, 3, false);
  return ShallowNoMate;
}

}  // namespace

uint8_t FindMateWithin3PliesCached(TChessboard* position) { return Probe<TProbe::Cached3>(position); }
uint8_t FindMateWithin3PliesCached2(TChessboard* position) { return Probe<TProbe::Single3>(position); }
uint8_t FindMateWithin5PliesCached(TChessboard* position) { return Probe<TProbe::Cached5>(position); }

#include "search/solvers/SingleReplyProbes.h"

#include <algorithm>

#include "board/Attacks.h"
#include "board/BoardTables.h"
#include "board/Evasions.h"
#include "board/FirstAttackers.h"
#include "board/KingFlight.h"
#include "board/Legality.h"
#include "board/MoveGen.h"
#include "search/PositionProbes.h"
#include "search/moves/MakeMove.h"
#include "search/moves/MateInOne.h"
#include "search/moves/Trials.h"
#include "search/solvers/SolverMoves.h"
#include "search/solvers/ThreePlyProbes.h"

namespace {

using solvers::BlackRepliesOrEvasions;
using solvers::ChildOf;
using solvers::HasBoardStack;

enum class TProbeKind { Safe, Sacrifice, Plain };

// The white slider uncovered on the black king by moving the piece off its line; 255 none.
uint8_t DiscoveredChecker(TChessboard* p, const TMove& m) {
  const PieceCode mover = p->m_aBoard[m.from];
  if (KindOf(mover) == KindPawn && FileOf(m.from) != FileOf(m.to) && p->m_aBoard[m.to] == Empty)
    return FindDiscoveredCheckerAfterPawnMove(p, m);
  const uint8_t bk = p->BlackKingSquare();
  if (bk >= 64) return NoSquare;
  const int df = FileOf(m.from) - FileOf(bk), dr = RankOf(m.from) - RankOf(bk);
  if ((df != 0 && dr != 0 && std::abs(df) != std::abs(dr)) || (df == 0 && dr == 0)) return NoSquare;
  const int sf = Sign(df), sr = Sign(dr);
  for (int f = FileOf(bk) + sf, r = RankOf(bk) + sr; SquareOf(f, r) != m.from; f += sf, r += sr)
    if (p->At(f, r) != Empty) return NoSquare;
  // The move stays on the line when it steps toward the king or straight away from it.
  const int mf = FileOf(m.to) - FileOf(m.from), mr = RankOf(m.to) - RankOf(m.from);
  if (KindOf(mover) != KindKnight && (mf == 0 || mr == 0 || std::abs(mf) == std::abs(mr))) {
    const int uf = Sign(mf), ur = Sign(mr);
    if ((uf == sf && ur == sr) || (uf == -sf && ur == -sr)) return NoSquare;
  }
  const bool diagonal = sf != 0 && sr != 0;
  for (int f = FileOf(m.from) + sf, r = RankOf(m.from) + sr; IsOnBoard(f, r); f += sf, r += sr) {
    const PieceCode c = p->At(f, r);
    if (c == Empty) continue;
    if (!IsWhitePiece(c)) return NoSquare;
    return (diagonal ? IsWhiteDiagonalMover(c) : IsWhiteLineMover(c)) ? SquareOf(f, r) : NoSquare;
  }
  return NoSquare;
}

// Black's one escaping reply after the white move made on c: 0 the move fails (more than one
// flight, a reply after which White cannot mate, two escapes, stalemate), 1 one escape (in
// *escape), 2 none. An interposition against a check after which White mates in one does not
// escape.
uint8_t SingleEscape(TChessboard* c, TMove* escape) {
  if (CountBlackKingFlightSquares(c) > 1) return 0;
  TMove replies[MaxMoves];
  const uint8_t n = BlackRepliesOrEvasions(c, replies);
  const bool check = c->m_nBlackCheck != NoSquare;
  const uint8_t bk = c->BlackKingSquare();
  bool legal = false;
  int escapes = 0;
  for (int i = 0; i < n; ++i) {
    TChessboard* g = ChildOf(c);
    const uint8_t made = MakeBlackMove(g, replies[i], 0);
    if (made == BlackMoveRefused) continue;
    if (made != BlackMoveMade) return 0;
    legal = true;
    const bool interposes = check && replies[i].from != bk && replies[i].to != c->m_nBlackCheck;
    if (interposes && IsMateInOne(g)) continue;
    if (++escapes > 1) return 0;
    *escape = replies[i];
  }
  if (escapes == 1) return 1;
  return legal || check ? 2 : 0;
}

bool CanBeSacrificed(const TChessboard* p, const TMove& m, uint8_t flightsBefore) {
  const uint8_t queens = p->m_aCounts[CntWhiteQueens];
  if (queens == 0 || p->m_aBoard[m.to] == Empty) return false;
  if (KindOf(p->m_aBoard[m.from]) == KindQueen && queens < 2) return false;
  return flightsBefore <= 1;
}

template <TProbeKind Kind>
bool Probe(TChessboard* p, uint16_t depth, bool entry) {
  if (!entry && IsMateInOne(p)) return true;
  const uint16_t d = std::min<uint16_t>(p->m_shPliesLeft, depth);
  if (d <= 1 || !HasBoardStack(p) || p->m_shPliesLeft < 2) return false;
  TMove moves[MaxMoves];
  uint8_t n = GenerateWhiteMoves(p, moves);
  n = FilterLegalWhiteMoves(p, moves, n);
  const uint8_t flights = Kind == TProbeKind::Sacrifice ? CountBlackKingFlightSquares(p) : 0;
  for (int i = 0; i < n; ++i) {
    bool sacrifice = false;
    if constexpr (Kind != TProbeKind::Plain) {
      if (!IsSafeWhiteProbeMove(p, moves[i])) {
        if (Kind != TProbeKind::Sacrifice || !CanBeSacrificed(p, moves[i], flights)) continue;
        sacrifice = true;
      }
    }
    TChessboard* c = ChildOf(p);
    if (!MakeWhiteMove(c, moves[i])) continue;
    TMove escape{};
    const uint8_t answer = SingleEscape(c, &escape);
    if (answer == 0) continue;
    if (answer == 2) return true;
    if (escape.to == moves[i].to && Kind != TProbeKind::Plain && !sacrifice) continue;
    TChessboard* g = ChildOf(c);
    if (MakeBlackMove(g, escape, 0) != BlackMoveMade) continue;
    if (IsLineRepetition(g)) continue;
    if (Probe<Kind>(g, static_cast<uint16_t>(d - 2), false)) return true;
  }
  return false;
}

}  // namespace

bool IsSafeWhiteProbeMove(TChessboard* p, const TMove& m) {
  const uint8_t checker = DiscoveredChecker(p, m);
  if (checker < 64) return !IsSquareAttackedByBlackPiecesAfterMove(p, FileOf(checker), RankOf(checker), m);
  TChessboard lifted = *p;
  lifted.m_aBoard[m.from] = Empty;
  lifted.m_aTracked[TrkValid] = 0;
  uint8_t attacker = 0;
  if (FindUnpinnedBlackPieceAttacker(&lifted, FileOf(m.to), RankOf(m.to), &attacker)) return false;
  const uint8_t bk = p->BlackKingSquare();
  if (bk < 64 && KingDistance(bk, m.to) == 1) {
    lifted.m_aBoard[bk] = Empty;
    const uint8_t wk = p->WhiteKingSquare();
    const bool byKing = KindOf(p->m_aBoard[m.from]) != KindKing && wk < 64 && KingDistance(wk, m.to) == 1;
    if (!byKing && !FindUnpinnedWhitePieceAttacker(&lifted, FileOf(m.to), RankOf(m.to), &attacker)) return false;
  }
  return true;
}

bool HasSafeSingleReplyMate(TChessboard* p) { return Probe<TProbeKind::Safe>(p, 7, true); }
bool HasSafeSingleReplyMateAtDepth(TChessboard* p, uint16_t depth) { return Probe<TProbeKind::Safe>(p, depth, false); }
bool HasSingleReplyMateWithSacrifices(TChessboard* p) { return Probe<TProbeKind::Sacrifice>(p, 7, true); }
bool HasSingleReplyMateWithSacrificesAtDepth(TChessboard* p, uint16_t depth) {
  return Probe<TProbeKind::Sacrifice>(p, depth, false);
}
bool HasSingleReplyMate(TChessboard* p) { return Probe<TProbeKind::Plain>(p, 5, true); }
bool HasSingleReplyMateAtDepth(TChessboard* p, uint16_t depth) { return Probe<TProbeKind::Plain>(p, depth, false); }
